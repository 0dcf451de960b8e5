# The web build's third-party libraries (emscripten), in place of cmake/dependencies.cmake
# and with the same target: `hamlet_deps` carries every library.
#
# SDL 2, Bullet, Recast/Detour and SQLite come built from third_party/ by scripts/web-deps,
# installed under HAMLET_WEB_DEPS. The header-only libraries (GLM, nlohmann-json, tweeny,
# stb) and OpenGL's core header are Debian's, reached through a folder of links in the
# build tree: /usr/include itself must stay off the include path, since glibc's headers
# there would take the place of emscripten's C library.
if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "cmake/web_dependencies.cmake is for the web build (emcmake cmake ...)")
endif()

set(HAMLET_WEB_DEPS "${PROJECT_SOURCE_DIR}/build/web/deps" CACHE PATH
    "Where scripts/web-deps installed the web build's libraries")
if(NOT EXISTS "${HAMLET_WEB_DEPS}/include/sqlite3.h" OR NOT EXISTS "${HAMLET_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "No web libraries in ${HAMLET_WEB_DEPS}: run scripts/web-deps first")
endif()

# One imported static library per archive, its headers as system headers (imported
# targets' include folders are), so that their warnings stay theirs.
function(hamlet_web_library target include_dir)
  add_library(${target} INTERFACE IMPORTED)
  foreach(lib IN LISTS ARGN)
    set(file "${HAMLET_WEB_DEPS}/lib/lib${lib}.a")
    if(NOT EXISTS "${file}")
      message(FATAL_ERROR "${file} is missing: run scripts/web-deps")
    endif()
    target_link_libraries(${target} INTERFACE "${file}")
  endforeach()
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${include_dir}")
endfunction()

# SDL's headers are included as <SDL.h>, as Debian's sdl2-config has it.
hamlet_web_library(hamlet_web_sdl2 "${HAMLET_WEB_DEPS}/include/SDL2" SDL2)
# emcc otherwise puts the headers of its built-in SDL 1 on every compile's include path,
# ahead of ours, and its SDL 1 JavaScript library in the link.
target_compile_options(hamlet_web_sdl2 INTERFACE -sUSE_SDL=0)
target_link_options(hamlet_web_sdl2 INTERFACE -sUSE_SDL=0)
# BulletCollision needs LinearMath after it.
hamlet_web_library(hamlet_web_bullet "${HAMLET_WEB_DEPS}/include/bullet" BulletCollision LinearMath)
# The tile cache and the crowd need Detour after them.
hamlet_web_library(hamlet_web_recast "${HAMLET_WEB_DEPS}/include/recastnavigation"
                   DetourTileCache DetourCrowd Detour Recast)
hamlet_web_library(hamlet_web_sqlite3 "${HAMLET_WEB_DEPS}/include" sqlite3)

# The header-only libraries, each a link to Debian's folder. GL/ is a real folder holding
# only glcorearb.h, so that emscripten's own GL headers are still found beside it.
set(HAMLET_WEB_HEADERS "${CMAKE_BINARY_DIR}/web-headers")
file(MAKE_DIRECTORY "${HAMLET_WEB_HEADERS}/GL")
foreach(link glm nlohmann tweeny stb GL/glcorearb.h)
  if(NOT EXISTS "/usr/include/${link}")
    message(FATAL_ERROR "/usr/include/${link} is missing: run scripts/setup")
  endif()
  file(CREATE_LINK "/usr/include/${link}" "${HAMLET_WEB_HEADERS}/${link}" SYMBOLIC)
endforeach()
add_library(hamlet_web_headers INTERFACE)
# tweeny's folder too, as cmake/dependencies.cmake puts it on the desktop's path.
target_include_directories(hamlet_web_headers SYSTEM INTERFACE
  "${HAMLET_WEB_HEADERS}" "${HAMLET_WEB_HEADERS}/tweeny")

# Debian's libstb holds stb's implementations for the desktop; the web build compiles the
# ones the game uses (fonts, and PNG in and out) from the same headers.
file(WRITE "${CMAKE_BINARY_DIR}/web-stb.c" [[
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
]])
add_library(hamlet_web_stb STATIC "${CMAKE_BINARY_DIR}/web-stb.c")
target_compile_options(hamlet_web_stb PRIVATE -O3)
target_link_libraries(hamlet_web_stb PUBLIC hamlet_web_headers)

add_library(hamlet_deps INTERFACE)
target_link_libraries(hamlet_deps INTERFACE
  hamlet_web_sqlite3 hamlet_web_sdl2 hamlet_web_bullet hamlet_web_recast hamlet_web_headers
  hamlet_web_stb)
# The game throws and catches with wasm's exception instructions; it draws with WebGL 2
# (OpenGL ES 3.0) only. Every browser with those exceptions (Chrome 95, Firefox 100, Safari
# 15.2) also has the instructions that turn a float into an integer without trapping (without
# them each conversion is a test and a branch around the trapping one), copy and fill memory
# in one instruction (instead of a loop, or a call out to JavaScript for a large copy) and
# extend a sign: the game and its libraries are built with them.
set(HAMLET_WEB_INSTRUCTIONS -mnontrapping-fptoint -mbulk-memory -msign-ext)
target_compile_options(hamlet_deps INTERFACE -fwasm-exceptions ${HAMLET_WEB_INSTRUCTIONS})
target_link_options(hamlet_deps INTERFACE
  -fwasm-exceptions ${HAMLET_WEB_INSTRUCTIONS} -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)
