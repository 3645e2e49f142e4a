# The browser build: the libraries come from tools/web/build_deps's prefix (STOCKROOM_WEB_DEPS) as
# static archives, linked in whole, since the browser has no shared libraries to open at run time.
if(NOT STOCKROOM_WEB_DEPS OR NOT EXISTS "${STOCKROOM_WEB_DEPS}/lib/libSDL2.a")
    message(FATAL_ERROR "STOCKROOM_WEB_DEPS must name the prefix tools/web/build_deps printed (scripts/web sets it)")
endif()
set(web_lib "${STOCKROOM_WEB_DEPS}/lib")
set(web_include "${STOCKROOM_WEB_DEPS}/include")

# GLM and nlohmann-json are headers only: Debian's copies serve, seen through a folder of their own
# so that the host's other headers stay out of the compiler's way.
set(host_headers "${CMAKE_BINARY_DIR}/host-headers")
file(MAKE_DIRECTORY "${host_headers}")
foreach(dir glm nlohmann)
    if(NOT EXISTS "${host_headers}/${dir}")
        file(CREATE_LINK "/usr/include/${dir}" "${host_headers}/${dir}" SYMBOLIC)
    endif()
endforeach()

function(stockroom_web_library name)
    cmake_parse_arguments(ARG "" "" "LIBS;INCLUDES;DEPS" ${ARGN})
    add_library(${name} INTERFACE IMPORTED GLOBAL)
    set(files "")
    foreach(lib ${ARG_LIBS})
        list(APPEND files "${web_lib}/${lib}")
    endforeach()
    target_link_libraries(${name} INTERFACE ${files} ${ARG_DEPS})
    target_include_directories(${name} SYSTEM INTERFACE ${ARG_INCLUDES})
endfunction()

stockroom_web_library(glm::glm INCLUDES "${host_headers}")
stockroom_web_library(nlohmann_json::nlohmann_json INCLUDES "${host_headers}")
stockroom_web_library(web::zlib LIBS libz.a INCLUDES "${web_include}")
stockroom_web_library(web::png LIBS libpng16.a INCLUDES "${web_include}/libpng16" DEPS web::zlib)
stockroom_web_library(web::sqlite LIBS libsqlite3.a INCLUDES "${web_include}")
stockroom_web_library(web::vorbisfile LIBS libvorbisfile.a libvorbis.a libogg.a INCLUDES "${web_include}")
stockroom_web_library(web::sdl2 LIBS libSDL2.a INCLUDES "${web_include}/SDL2" "${web_include}")
stockroom_web_library(web::sdl2_ttf LIBS libSDL2_ttf.a libfreetype.a INCLUDES "${web_include}/SDL2"
    DEPS web::sdl2 web::zlib)
stockroom_web_library(web::sdl2_image LIBS libSDL2_image.a INCLUDES "${web_include}/SDL2" DEPS web::sdl2)
stockroom_web_library(web::sdl2_mixer LIBS libSDL2_mixer.a INCLUDES "${web_include}/SDL2"
    DEPS web::sdl2 web::vorbisfile)

# A first visit downloads the code: it is built for size (-Oz, and wasm-opt's -Oz at the link).
# Link-time optimisation drops what the game's own code never reaches across its libraries.
set(CMAKE_C_FLAGS_MINSIZEREL "-Oz -flto -DNDEBUG" CACHE STRING "" FORCE)
set(CMAKE_CXX_FLAGS_MINSIZEREL "-Oz -flto -DNDEBUG" CACHE STRING "" FORCE)
set(CMAKE_EXE_LINKER_FLAGS_MINSIZEREL "-Oz -flto" CACHE STRING "" FORCE)

# Exceptions carry the game's failures as on the desktop; emscripten turns them off by default.
# Its libc++ has the coroutine support of the coroutines TS, which clang's C++20 coroutines use.
add_compile_options(-fexceptions $<$<COMPILE_LANGUAGE:CXX>:-fcoroutines-ts>
    $<$<COMPILE_LANGUAGE:CXX>:-Wno-deprecated-experimental-coroutine>)
add_link_options(-fexceptions)
