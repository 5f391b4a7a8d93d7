# The browser build (emscripten): dependencies built from Debian's source packages by scripts/web
# into build/web-deps/prefix (the preset's find root), header-only ones copied there, OpenAL
# from emscripten itself.
find_package(SDL2 REQUIRED)
# SDL2_image decodes PNG and JPEG with its built-in stb backend, yet its package file still asks
# for libpng and libjpeg; empty targets answer that.
foreach(lib PNG::PNG JPEG::JPEG)
  add_library(${lib} INTERFACE IMPORTED)
endforeach()
find_package(SDL2_image REQUIRED)
find_package(SDL2_ttf REQUIRED)
find_package(box2d REQUIRED)

# Static-only builds name their targets "-static"; the modules link the plain names.
foreach(lib SDL2 SDL2_image SDL2_ttf)
  if(NOT TARGET ${lib}::${lib})
    add_library(${lib}::${lib} INTERFACE IMPORTED)
    target_link_libraries(${lib}::${lib} INTERFACE ${lib}::${lib}-static)
  endif()
endforeach()

# The browser build runs on one thread and has no network client (its requests fail at once).
foreach(lib glm::glm nlohmann_json::nlohmann_json OpenAL::OpenAL Threads::Threads CURL::libcurl)
  add_library(${lib} INTERFACE IMPORTED)
endforeach()
list(GET CMAKE_FIND_ROOT_PATH 0 web_deps_prefix)
target_include_directories(glm::glm INTERFACE ${web_deps_prefix}/include)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE ${web_deps_prefix}/include)
target_link_libraries(OpenAL::OpenAL INTERFACE openal)

# The game reports bad content through exceptions of the JSON reader. The routines use the only
# coroutine header this libc++ has, the experimental one, which clang 14 calls deprecated.
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)

# web_page(TARGET): TARGET becomes game.js, game.wasm and game.data (the content, packed), beside
# the page index.html that loads them.
# (SHELL: keeps CMake from merging the repeated --preload-file.) The fonts stay at the paths the engine opens them by.
function(web_page target)
  set(fonts)
  foreach(font DejaVuSans DejaVuSans-Bold DejaVuSansMono)
    set(file /usr/share/fonts/truetype/dejavu/${font}.ttf)
    list(APPEND fonts "SHELL:--preload-file ${file}@${file}")
  endforeach()
  file(GLOB_RECURSE packed CONFIGURE_DEPENDS ${GAME_CONTENT_DIR}/* ${GAME_GENERATED_DIR}/*)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME game SUFFIX .js)
  target_link_options(${target} PRIVATE
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sFORCE_FILESYSTEM=1 -lidbfs.js
    "-sEXPORTED_RUNTIME_METHODS=['FS','addRunDependency','removeRunDependency']"
    "SHELL:--preload-file ${GAME_CONTENT_DIR}@${GAME_RUNTIME_CONTENT_DIR}"
    "SHELL:--preload-file ${GAME_GENERATED_DIR}@${GAME_RUNTIME_GENERATED_DIR}" ${fonts})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${packed})
  configure_file(${CMAKE_SOURCE_DIR}/app/web/index.html ${CMAKE_BINARY_DIR}/index.html COPYONLY)
endfunction()
