# Sound: SDL2_mixer mixes the synthesised clips (engine/audio).
find_package(SDL2_mixer REQUIRED)
target_link_libraries(hamlet_engine_audio PUBLIC SDL2_mixer::SDL2_mixer)
