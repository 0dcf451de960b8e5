# The test programs of the web build: WebAssembly run by node. They read and write the
# machine's real files (the test data, the content, temporary folders) through node, exit
# with GoogleTest's result, and link what the game's libraries ask of emscripten's runtime
# (SDL's sound resumes the audio context and calls back through dynCall: the list
# cmake/web_site.cmake writes for the page's program).
#
# ctest (and the listing of a program's tests after its link) runs them through the
# program's emulator: node without its built-in fetch, with which emscripten's loader would
# fetch the .wasm file instead of reading it (scripts/emscripten-env's HAMLET_WEB_EMULATOR).
# Set here, whatever emcmake gave CMAKE_CROSSCOMPILING_EMULATOR: its default's flag is one
# node 20 refuses.
find_program(HAMLET_NODE node REQUIRED)
function(hamlet_web_test_program target)
  target_link_options(${target} PRIVATE
    -fwasm-exceptions
    -sENVIRONMENT=node
    -sNODERAWFS=1
    -sALLOW_MEMORY_GROWTH=1
    -sEXIT_RUNTIME=1
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/web-library-functions.json)
  set_target_properties(${target} PROPERTIES
    CROSSCOMPILING_EMULATOR "${HAMLET_NODE};--no-experimental-fetch")
endfunction()
