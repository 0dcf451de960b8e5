# An installed game runs from anywhere: installs the build into a fresh prefix, then runs the
# installed program from an unrelated folder, checking the content it finds and a headless run.
#   cmake -DBUILD_DIR=... -DWORK_DIR=... -P installed_game.cmake
file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)
set(elsewhere ${WORK_DIR}/elsewhere)
file(MAKE_DIRECTORY ${elsewhere})

execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()
foreach(file bin/hamlet share/hamlet/content/scenes/Game.json
             share/hamlet/content-generated/icons/coin.png)
  if(NOT EXISTS ${prefix}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()

execute_process(COMMAND ${prefix}/bin/hamlet --check-content
                WORKING_DIRECTORY ${elsewhere} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "no errors in ${prefix}/share/hamlet/content")
  message(FATAL_ERROR "the installed content is not found or not clean (${rc}): ${out}${err}")
endif()

execute_process(COMMAND ${prefix}/bin/hamlet --headless --frames 60 --report
                        --data-dir ${WORK_DIR}/data
                WORKING_DIRECTORY ${elsewhere} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "\"errors\":0")
  message(FATAL_ERROR "the installed game did not run cleanly (${rc}): ${out}${err}")
endif()
file(REMOVE_RECURSE ${WORK_DIR})
