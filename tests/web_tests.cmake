# The test programs of the web build: WebAssembly run by node (ctest runs them through
# CMAKE_CROSSCOMPILING_EMULATOR, which scripts/web-tests sets to node). They read and write
# the machine's real files (the test data, the content, temporary folders) through node,
# exit with GoogleTest's result, and link what the game's libraries ask of emscripten's
# runtime (SDL's sound resumes the audio context and calls back through dynCall: the list
# cmake/web_site.cmake writes for the page's program).
function(hamlet_web_test_program target)
  target_link_options(${target} PRIVATE
    -fwasm-exceptions
    -sENVIRONMENT=node
    -sNODERAWFS=1
    -sALLOW_MEMORY_GROWTH=1
    -sEXIT_RUNTIME=1
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/web-library-functions.json)
endfunction()
