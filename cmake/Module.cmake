# game_precompiled_headers(TARGET [HEADERS...]): the headers nearly every source of the engine and
# the game reads (the standard containers, the JSON reader, glm, the component registry), and any
# further ones, parsed once for the target instead of once per source. Building them costs about
# as much as four sources save, so small targets go without. Only the two builds CI makes use
# them: the sanitized one and the browser's (g++ 12 at -O3 misreports string code read from a
# precompiled header as out of bounds).
function(game_precompiled_headers target)
  if(NOT GAME_SANITIZE AND NOT EMSCRIPTEN)
    return()
  endif()
  target_precompile_headers(${target} PRIVATE <functional> <map> <memory> <string> <vector>
                            <nlohmann/json.hpp> <glm/glm.hpp> [["engine/core/Registry.h"]] ${ARGN})
endfunction()

# engine_module(NAME DEPS...): a static library of every .cpp in the calling folder.
function(engine_module name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARGN})
  list(LENGTH sources count)
  if(count GREATER_EQUAL 8)
    game_precompiled_headers(${name})
  endif()
endfunction()

# test_suite(NAME DEPS...): one gtest executable of every .cpp in the calling folder.
# A folder that holds no tests yet declares no executable.
function(test_suite name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    GAME_CONTENT_DIR="${GAME_CONTENT_DIR}" GAME_GENERATED_DIR="${GAME_GENERATED_DIR}")
  list(LENGTH sources count)
  if(count GREATER_EQUAL 4)
    game_precompiled_headers(${name} <gtest/gtest.h> <gmock/gmock.h>)
  endif()
  # A folder of long tests sets GAME_TEST_COST: ctest -j starts the costlier ones first, so no
  # long one is left running alone at the end (a clean build has no timings of earlier runs).
  # COST goes first: the discovery writes the ENVIRONMENT list as two values, and would read
  # anything after it as a property's name.
  set(cost)
  if(GAME_TEST_COST)
    set(cost COST ${GAME_TEST_COST})
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ${cost} ENVIRONMENT "GAME_CONTENT_DIR=${GAME_CONTENT_DIR};GAME_GENERATED_DIR=${GAME_GENERATED_DIR}")
endfunction()
