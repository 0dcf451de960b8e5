# Fuzzing the save text and the content files.
#
# With clang and HAMLET_FUZZ=ON: libFuzzer targets (ASan + UBSan, float-cast-overflow
# included) `save_text_fuzz`, `save_game_fuzz` (the same, each save also played for a few
# frames, a sale and every upgrade) and `content_fuzz_templates`, `content_fuzz_scenes`,
# `content_fuzz_clips`, each with a short run as a test. Other compilers have no
# libFuzzer: the same entry points are built with a driver that replays the seeds in
# tests/fuzz/*corpus and a fixed sequence of mutations of them; under a sanitizer build
# (CI's asan preset) those replays are tests.

# They are tests: a build without tests (the web's site) has none.
if(NOT HAMLET_BUILD_TESTS)
  return()
endif()

set(HAMLET_FUZZ_DIR ${PROJECT_SOURCE_DIR}/tests/fuzz)
set(HAMLET_FUZZ_SEEDS ${HAMLET_FUZZ_DIR}/corpus)
set(HAMLET_CONTENT_FUZZ_KINDS templates scenes clips)

if(HAMLET_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(HAMLET_FUZZ_FLAGS -fsanitize=fuzzer,address,undefined,float-cast-overflow
      -fno-sanitize-recover=undefined,float-cast-overflow -fno-omit-frame-pointer)
  # Coverage and sanitizers for the code under test, without libFuzzer's main in the libraries.
  set(HAMLET_FUZZ_LIB_FLAGS -fsanitize=fuzzer-no-link,address,undefined,float-cast-overflow
      -fno-sanitize-recover=undefined,float-cast-overflow -fno-omit-frame-pointer)
  get_property(HAMLET_LAYER_LIBRARIES GLOBAL PROPERTY HAMLET_LAYER_LIBRARIES)
  foreach(library ${HAMLET_LAYER_LIBRARIES})
    target_compile_options(${library} PRIVATE ${HAMLET_FUZZ_LIB_FLAGS})
  endforeach()
  # libFuzzer writes what it finds into the first folder: a scratch one, not the seeds.
  # The test's short run is 20,000 texts, or as many as a third argument says.
  function(hamlet_fuzz_target name seeds)
    set(runs 20000)
    if(ARGC GREATER 2)
      set(runs ${ARGV2})
    endif()
    target_compile_options(${name} PRIVATE ${HAMLET_WARNINGS} ${HAMLET_FUZZ_FLAGS})
    target_link_options(${name} PRIVATE ${HAMLET_FUZZ_FLAGS})
    target_link_libraries(${name} PRIVATE hamlet_game)
    set(scratch ${CMAKE_BINARY_DIR}/fuzz_corpus/${name})
    file(MAKE_DIRECTORY ${scratch})
    add_test(NAME ${name} COMMAND ${name} -runs=${runs} -max_len=8192 ${scratch} ${seeds})
    set_tests_properties(${name} PROPERTIES LABELS fuzz)
  endfunction()
  add_executable(save_text_fuzz ${HAMLET_FUZZ_DIR}/save_text_fuzz.cpp)
  hamlet_fuzz_target(save_text_fuzz ${HAMLET_FUZZ_SEEDS})
  add_executable(save_game_fuzz ${HAMLET_FUZZ_DIR}/save_text_fuzz.cpp)
  target_compile_definitions(save_game_fuzz PRIVATE HAMLET_FUZZ_GAME_FRAME
                             HAMLET_CONTENT_DIR="${PROJECT_SOURCE_DIR}/content")
  # A save played is a scene's start and a few frames: some 20 a second under the sanitizers.
  hamlet_fuzz_target(save_game_fuzz ${HAMLET_FUZZ_SEEDS} 1000)
  foreach(kind ${HAMLET_CONTENT_FUZZ_KINDS})
    add_executable(content_fuzz_${kind} ${HAMLET_FUZZ_DIR}/content_fuzz.cpp)
    target_compile_definitions(content_fuzz_${kind} PRIVATE HAMLET_FUZZ_CONTENT="${kind}"
                               HAMLET_CONTENT_DIR="${PROJECT_SOURCE_DIR}/content")
    hamlet_fuzz_target(content_fuzz_${kind} ${HAMLET_FUZZ_DIR}/${kind}_corpus)
  endforeach()
else()
  add_executable(save_text_fuzz_replay ${HAMLET_FUZZ_DIR}/save_text_fuzz.cpp
                                       ${HAMLET_FUZZ_DIR}/replay_main.cpp)
  target_compile_options(save_text_fuzz_replay PRIVATE ${HAMLET_WARNINGS})
  target_link_libraries(save_text_fuzz_replay PRIVATE hamlet_game)
  add_executable(save_game_fuzz_replay ${HAMLET_FUZZ_DIR}/save_text_fuzz.cpp
                                       ${HAMLET_FUZZ_DIR}/replay_main.cpp)
  target_compile_definitions(save_game_fuzz_replay PRIVATE HAMLET_FUZZ_GAME_FRAME
                             HAMLET_CONTENT_DIR="${PROJECT_SOURCE_DIR}/content")
  target_compile_options(save_game_fuzz_replay PRIVATE ${HAMLET_WARNINGS})
  target_link_libraries(save_game_fuzz_replay PRIVATE hamlet_game)
  foreach(kind ${HAMLET_CONTENT_FUZZ_KINDS})
    add_executable(content_fuzz_${kind}_replay ${HAMLET_FUZZ_DIR}/content_fuzz.cpp
                                               ${HAMLET_FUZZ_DIR}/replay_main.cpp)
    target_compile_definitions(content_fuzz_${kind}_replay PRIVATE HAMLET_FUZZ_CONTENT="${kind}"
                               HAMLET_CONTENT_DIR="${PROJECT_SOURCE_DIR}/content")
    target_compile_options(content_fuzz_${kind}_replay PRIVATE ${HAMLET_WARNINGS})
    target_link_libraries(content_fuzz_${kind}_replay PRIVATE hamlet_game)
  endforeach()
  if(CMAKE_CXX_FLAGS MATCHES "-fsanitize")
    add_test(NAME save_text_fuzz_replay
             COMMAND save_text_fuzz_replay --mutations 3000 ${HAMLET_FUZZ_SEEDS})
    set_tests_properties(save_text_fuzz_replay PROPERTIES LABELS fuzz)
    add_test(NAME save_game_fuzz_replay
             COMMAND save_game_fuzz_replay --mutations 300 ${HAMLET_FUZZ_SEEDS})
    set_tests_properties(save_game_fuzz_replay PROPERTIES LABELS fuzz)
    foreach(kind ${HAMLET_CONTENT_FUZZ_KINDS})
      add_test(NAME content_fuzz_${kind}_replay
               COMMAND content_fuzz_${kind}_replay --mutations 300 ${HAMLET_FUZZ_DIR}/${kind}_corpus)
      set_tests_properties(content_fuzz_${kind}_replay PROPERTIES LABELS fuzz)
    endforeach()
  endif()
endif()
