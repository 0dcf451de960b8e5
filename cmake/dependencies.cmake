# Every third-party library, wrapped in one interface target `hamlet_deps`.
# Imported targets are included as system headers, so their warnings stay theirs.
find_package(PkgConfig REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(nlohmann_json 3.11 REQUIRED)
find_package(glm REQUIRED)
find_package(Threads REQUIRED)
find_package(SDL2 REQUIRED)
find_package(OpenGL REQUIRED)

# Bullet's own CMake config is broken on Debian (relative paths): use pkg-config.
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)

# Recast/Detour ships neither a CMake config nor a pkg-config file.
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
add_library(recast_navigation INTERFACE IMPORTED)
foreach(lib Recast Detour DetourCrowd DetourTileCache)
  find_library(RECAST_${lib}_LIBRARY ${lib} REQUIRED)
  target_link_libraries(recast_navigation INTERFACE ${RECAST_${lib}_LIBRARY})
endforeach()
set_target_properties(recast_navigation PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${RECAST_INCLUDE_DIR})

# tweeny is headers only.
find_path(TWEENY_INCLUDE_DIR tweeny.h PATH_SUFFIXES tweeny)
add_library(tweeny INTERFACE IMPORTED)
if(TWEENY_INCLUDE_DIR)
  set_target_properties(tweeny PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${TWEENY_INCLUDE_DIR})
endif()

# SDL's headers only: the program loads the library when it opens a window or the sound
# (engine/platform/sdl_library.h), so a headless run never maps it. Tests that call SDL
# themselves link it (sdl2_linked).
add_library(sdl2_headers INTERFACE)
target_include_directories(sdl2_headers SYSTEM INTERFACE
  $<TARGET_PROPERTY:SDL2::SDL2,INTERFACE_INCLUDE_DIRECTORIES>)
target_compile_definitions(sdl2_headers INTERFACE
  $<TARGET_PROPERTY:SDL2::SDL2,INTERFACE_COMPILE_DEFINITIONS>)
add_library(sdl2_linked INTERFACE)
target_link_libraries(sdl2_linked INTERFACE SDL2::SDL2)

add_library(hamlet_deps INTERFACE)
target_link_libraries(hamlet_deps INTERFACE
  SQLite::SQLite3 nlohmann_json::nlohmann_json glm::glm Threads::Threads
  sdl2_headers ${CMAKE_DL_LIBS}
  PkgConfig::BULLET PkgConfig::STB recast_navigation tweeny)

# A program maps only the libraries it calls, and the dynamic loader's tables are laid out
# for fast look-ups: fewer libraries to load and relocate at every start.
add_link_options(LINKER:-O1,--as-needed)
