# The game's layers, lowest first. A layer uses only itself and the layers of lower tiers; layers
# joined by a comma share a tier and may not use each other. tools/check_layers.py holds every
# include to this order, and each layer's test program links only its own layer and those below,
# so a call up the layers fails to link there.
set(STOCKROOM_LAYER_TIERS engine panels services "board,ads,cashout" screens app)

# The engine's own folders, lowest first, in the same form: a folder of src/engine uses only itself
# and the folders of lower tiers (tools/check_layers.py --within engine). The engine is one library,
# so only the include check holds it to this order.
set(STOCKROOM_ENGINE_TIERS util platform prefs async core tween serial assets input render ui "webview,audio,anim")

# The layers of tiers below `layer`'s, into `out`.
function(stockroom_layers_below layer out)
    set(below "")
    foreach(tier ${STOCKROOM_LAYER_TIERS})
        string(REPLACE "," ";" members "${tier}")
        if(layer IN_LIST members)
            set(${out} ${below} PARENT_SCOPE)
            return()
        endif()
        list(APPEND below ${members})
    endforeach()
    message(FATAL_ERROR "${layer} is not in STOCKROOM_LAYER_TIERS (${STOCKROOM_LAYER_TIERS})")
endfunction()

# Each layer of the game is one static library built from every source under src/<layer>, linked
# to every layer below it. Globbing keeps CMake out of the way when files are added;
# CONFIGURE_DEPENDS re-globs on build.
function(stockroom_layer name)
    cmake_parse_arguments(ARG "" "" "PUBLIC_DEPS;PRIVATE_DEPS;EXCLUDE" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    foreach(excluded ${ARG_EXCLUDE})
        list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
    endforeach()
    # What only the browser build has lives in browser/ folders; the desktop leaves them out.
    if(NOT EMSCRIPTEN)
        list(FILTER sources EXCLUDE REGEX "/browser/")
    endif()
    stockroom_layers_below(${name} below)
    add_library(${name} STATIC ${sources})
    set_property(GLOBAL APPEND PROPERTY STOCKROOM_LAYERS ${name})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${below} ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# One GoogleTest program per layer, built from every test source under tests/<layer>. It links
# its own layer and the layers below it, with their test helpers from tests/support/<layer>.
function(stockroom_layer_tests layer)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${layer}/*.cpp)
    if(NOT sources)
        return()
    endif()
    stockroom_layers_below(${layer} below)
    set(linked ${layer} ${below})
    add_executable(${layer}_tests ${sources})
    foreach(used ${linked})
        if(TARGET ${used}_test_support)
            target_link_libraries(${layer}_tests PRIVATE ${used}_test_support)
        endif()
    endforeach()
    target_link_libraries(${layer}_tests PRIVATE ${layer} ${ARG_DEPS} GTest::gtest_main GTest::gmock)
    stockroom_link_whole(${layer}_tests ${linked})
    target_include_directories(${layer}_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
    target_compile_definitions(${layer}_tests PRIVATE
        STOCKROOM_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
        STOCKROOM_FIXTURES_DIR="${CMAKE_CURRENT_SOURCE_DIR}/fixtures"
        STOCKROOM_ASSETS_DIR="${PROJECT_SOURCE_DIR}/assets")
    gtest_discover_tests(${layer}_tests DISCOVERY_MODE PRE_TEST
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
        PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
endfunction()

# The test helpers of one layer, from tests/support/<layer>/*.cpp, as a library its tests and the
# tests of the layers above it link. They use no test framework, so benchmarks link them too.
function(stockroom_test_support layer)
    set(tests ${PROJECT_SOURCE_DIR}/tests)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${tests}/support/${layer}/*.cpp)
    if(NOT sources)
        return()
    endif()
    add_library(${layer}_test_support STATIC ${sources})
    target_include_directories(${layer}_test_support PUBLIC ${tests})
    target_link_libraries(${layer}_test_support PUBLIC ${layer})
endfunction()

# Components register their class information from static initialisers; a class that only prefabs
# name is referenced by no code, so a plain static link would drop it. Programs that load prefabs
# link their layers whole.
function(stockroom_link_whole target)
    set(whole "")
    foreach(layer ${ARGN})
        list(APPEND whole "$<TARGET_FILE:${layer}>")
        add_dependencies(${target} ${layer})
    endforeach()
    # Link options come before every library on the command line, so these whole archives are read
    # first and the ordinary links of the same libraries later add nothing twice.
    target_link_options(${target} PRIVATE "LINKER:--whole-archive" ${whole} "LINKER:--no-whole-archive")
    target_link_libraries(${target} PRIVATE ${ARGN})
endfunction()

# The game itself and the benchmarks link every layer whole.
function(stockroom_link_all_layers target)
    get_property(layers GLOBAL PROPERTY STOCKROOM_LAYERS)
    stockroom_link_whole(${target} ${layers})
endfunction()
