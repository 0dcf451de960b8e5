# Navigation: every level's navigation mesh baked at build time into
# BUILD/content-generated/navigation, where the game reads it at start instead of baking
# (a level changed since, or another content folder, is baked at start as before). The
# files are named by what they were built from, so the step runs again whenever the content
# or the baking program changes.
if(NOT HAMLET_GENERATED_CONTENT_DIR)
  set(HAMLET_GENERATED_CONTENT_DIR ${CMAKE_BINARY_DIR}/content-generated)
endif()
add_executable(hamlet_bake_navigation ${PROJECT_SOURCE_DIR}/app/bake/main.cpp)
set_target_properties(hamlet_bake_navigation PROPERTIES OUTPUT_NAME hamlet-bake-navigation)
target_compile_options(hamlet_bake_navigation PRIVATE ${HAMLET_WARNINGS})
target_link_libraries(hamlet_bake_navigation PRIVATE ${HAMLET_PROGRAM_app})

set(HAMLET_BAKE_RUNNER)
if(EMSCRIPTEN)
  # The web build's levels are baked by the same WebAssembly the page runs (so that the
  # geometry comes out the same to the bit), under node, on the build machine's files; node
  # without its built-in fetch, which emscripten's loader would use to fetch the .wasm file.
  find_program(HAMLET_NODE node REQUIRED)
  target_link_options(hamlet_bake_navigation PRIVATE
    -fwasm-exceptions -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/web-library-functions.json)
  set(HAMLET_BAKE_RUNNER ${HAMLET_NODE} --no-experimental-fetch)
endif()

file(GLOB_RECURSE HAMLET_BAKED_CONTENT CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/content/*.json)
set(HAMLET_NAVIGATION_STAMP ${CMAKE_BINARY_DIR}/navigation-baked.stamp)
add_custom_command(
  OUTPUT ${HAMLET_NAVIGATION_STAMP}
  COMMAND ${HAMLET_BAKE_RUNNER} $<TARGET_FILE:hamlet_bake_navigation>
          ${HAMLET_GENERATED_CONTENT_DIR}/navigation
  COMMAND ${CMAKE_COMMAND} -E touch ${HAMLET_NAVIGATION_STAMP}
  DEPENDS hamlet_bake_navigation ${HAMLET_BAKED_CONTENT}
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  COMMENT "Baking the levels' navigation"
  VERBATIM)
add_custom_target(hamlet_navigation ALL DEPENDS ${HAMLET_NAVIGATION_STAMP})
# The program is made after its levels are baked: the web build packs them into hamlet.data.
add_dependencies(hamlet hamlet_navigation)
