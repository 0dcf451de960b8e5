# Every third-party library, wrapped in one interface target `hamlet_deps`.
# Their headers are included as system headers so their warnings stay theirs.
find_package(PkgConfig REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(nlohmann_json 3.11 REQUIRED)
find_package(glm REQUIRED)
find_package(Threads REQUIRED)

add_library(hamlet_deps INTERFACE)
target_link_libraries(hamlet_deps INTERFACE SQLite::SQLite3 nlohmann_json::nlohmann_json glm::glm
  Threads::Threads)


# Optional facilities join here as their folders appear (contacts, navigation, window).
include(${CMAKE_CURRENT_LIST_DIR}/dependencies_extra.cmake OPTIONAL)
