# Each layer of the game is one static library built from every source under src/<layer>.
# Globbing keeps CMake out of the way when files are added; CONFIGURE_DEPENDS re-globs on build.
function(stockroom_layer name)
    cmake_parse_arguments(ARG "" "" "PUBLIC_DEPS;PRIVATE_DEPS;EXCLUDE" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    foreach(excluded ${ARG_EXCLUDE})
        list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
    endforeach()
    add_library(${name} STATIC ${sources})
    set_property(GLOBAL APPEND PROPERTY STOCKROOM_LAYERS ${name})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# One GoogleTest program per layer, built from every test source under tests/<layer>.
function(stockroom_layer_tests layer)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${layer}/*.cpp)
    if(NOT sources)
        return()
    endif()
    add_executable(${layer}_tests ${sources})
    target_link_libraries(${layer}_tests PRIVATE ${layer} ${ARG_DEPS} GTest::gtest_main GTest::gmock)
    stockroom_link_all_layers(${layer}_tests)
    target_include_directories(${layer}_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
    target_compile_definitions(${layer}_tests PRIVATE
        STOCKROOM_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
        STOCKROOM_FIXTURES_DIR="${CMAKE_CURRENT_SOURCE_DIR}/fixtures"
        STOCKROOM_ASSETS_DIR="${PROJECT_SOURCE_DIR}/assets")
    gtest_discover_tests(${layer}_tests DISCOVERY_MODE PRE_TEST
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
        PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
endfunction()

# Components register their class information from static initialisers; a class that only prefabs
# name is referenced by no code, so a plain static link would drop it. Programs that load prefabs
# link every layer whole.
function(stockroom_link_all_layers target)
    get_property(layers GLOBAL PROPERTY STOCKROOM_LAYERS)
    set(whole "")
    foreach(layer ${layers})
        list(APPEND whole "$<TARGET_FILE:${layer}>")
        add_dependencies(${target} ${layer})
    endforeach()
    # Link options come before every library on the command line, so these whole archives are read
    # first and the ordinary links of the same libraries later add nothing twice.
    target_link_options(${target} PRIVATE "LINKER:--whole-archive" ${whole} "LINKER:--no-whole-archive")
    target_link_libraries(${target} PRIVATE ${layers})
endfunction()
