# Fuzzing the save text and the content files (templates, assets such as clips, scenes).
#
# With clang and HAMLET_FUZZ=ON: a libFuzzer target `save_text_fuzz` (ASan + UBSan), and a
# short run of it as a test. Other compilers have no libFuzzer: the same entry point is
# built with a driver that replays the seeds in tests/fuzz/corpus and a fixed sequence of
# mutated and random texts; in a sanitizer build (CMAKE_CXX_FLAGS has -fsanitize) a run of
# it is a test.

if(NOT HAMLET_BUILD_TESTS)
  return()
endif()

set(HAMLET_FUZZ_DIR ${PROJECT_SOURCE_DIR}/tests/fuzz)
set(HAMLET_FUZZ_SEEDS ${HAMLET_FUZZ_DIR}/corpus)
set(HAMLET_CONTENT_FUZZ_SEEDS ${HAMLET_FUZZ_DIR}/content_corpus)

if(HAMLET_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(HAMLET_FUZZ_FLAGS -fsanitize=fuzzer,address,undefined -fno-omit-frame-pointer)
  # Coverage for the code under test, without libFuzzer's main in the libraries.
  get_property(HAMLET_LAYER_LIBRARIES GLOBAL PROPERTY HAMLET_LAYER_LIBRARIES)
  foreach(library ${HAMLET_LAYER_LIBRARIES})
    target_compile_options(${library} PRIVATE -fsanitize=fuzzer-no-link)
  endforeach()
  add_executable(save_text_fuzz ${HAMLET_FUZZ_DIR}/save_text_fuzz.cpp)
  target_compile_options(save_text_fuzz PRIVATE ${HAMLET_WARNINGS} ${HAMLET_FUZZ_FLAGS})
  target_link_options(save_text_fuzz PRIVATE ${HAMLET_FUZZ_FLAGS})
  target_link_libraries(save_text_fuzz PRIVATE hamlet_game)
  # libFuzzer writes what it finds into the first folder: a scratch one, not the seeds.
  set(HAMLET_FUZZ_SCRATCH ${CMAKE_BINARY_DIR}/fuzz_corpus)
  file(MAKE_DIRECTORY ${HAMLET_FUZZ_SCRATCH})
  add_test(NAME save_text_fuzz
           COMMAND save_text_fuzz -runs=20000 -max_len=4096 ${HAMLET_FUZZ_SCRATCH} ${HAMLET_FUZZ_SEEDS})
  set_tests_properties(save_text_fuzz PROPERTIES LABELS fuzz)
  add_executable(content_text_fuzz ${HAMLET_FUZZ_DIR}/content_text_fuzz.cpp)
  target_compile_options(content_text_fuzz PRIVATE ${HAMLET_WARNINGS} ${HAMLET_FUZZ_FLAGS})
  target_link_options(content_text_fuzz PRIVATE ${HAMLET_FUZZ_FLAGS})
  target_link_libraries(content_text_fuzz PRIVATE hamlet_game)
  set(HAMLET_CONTENT_FUZZ_SCRATCH ${CMAKE_BINARY_DIR}/content_fuzz_corpus)
  file(MAKE_DIRECTORY ${HAMLET_CONTENT_FUZZ_SCRATCH})
  add_test(NAME content_text_fuzz
           COMMAND content_text_fuzz -runs=5000 -max_len=8192 ${HAMLET_CONTENT_FUZZ_SCRATCH}
                   ${HAMLET_CONTENT_FUZZ_SEEDS})
  set_tests_properties(content_text_fuzz PROPERTIES LABELS fuzz)
else()
  add_executable(save_text_fuzz_replay ${HAMLET_FUZZ_DIR}/save_text_fuzz.cpp
                                       ${HAMLET_FUZZ_DIR}/replay_main.cpp)
  target_compile_options(save_text_fuzz_replay PRIVATE ${HAMLET_WARNINGS})
  target_link_libraries(save_text_fuzz_replay PRIVATE hamlet_game)
  if(CMAKE_CXX_FLAGS MATCHES "-fsanitize")
    add_test(NAME save_text_fuzz_replay
             COMMAND save_text_fuzz_replay --mutations 3000 ${HAMLET_FUZZ_SEEDS})
    set_tests_properties(save_text_fuzz_replay PROPERTIES LABELS fuzz)
  endif()
  add_executable(content_text_fuzz_replay ${HAMLET_FUZZ_DIR}/content_text_fuzz.cpp
                                          ${HAMLET_FUZZ_DIR}/replay_main.cpp)
  target_compile_options(content_text_fuzz_replay PRIVATE ${HAMLET_WARNINGS})
  target_link_libraries(content_text_fuzz_replay PRIVATE hamlet_game)
  if(CMAKE_CXX_FLAGS MATCHES "-fsanitize")
    add_test(NAME content_text_fuzz_replay
             COMMAND content_text_fuzz_replay --mutations 1000 ${HAMLET_CONTENT_FUZZ_SEEDS})
    set_tests_properties(content_text_fuzz_replay PROPERTIES LABELS fuzz)
  endif()
endif()
