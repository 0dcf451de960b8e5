# The layers: every engine facility and game subsystem is one folder and one static library,
# with the folders it may include. A folder may only name folders above it in this table, so
# includes point down; scripts/check-layers fails on an include of a folder not reachable
# through these lists. A new .cpp in a folder joins its library; a new folder is one line.
# A folder that does not exist yet (or has only headers) gives an interface target.
#
#   hamlet_layer(FOLDER [DEPENDENCY...])   a library: hamlet_<folder with _ for />
#   hamlet_layer_flat(FOLDER [DEPENDENCY...])  the same, its own files only (no subfolders)
#   hamlet_program(FOLDER [DEPENDENCY...])     the sources of a program (made in CMakeLists.txt)

hamlet_layer(engine/core)
hamlet_layer(engine/signals    engine/core)
hamlet_layer(engine/storage    engine/core)
hamlet_layer(engine/content    engine/core)
hamlet_layer(engine/physics    engine/core)
hamlet_layer(engine/navigation engine/core engine/physics)
hamlet_layer(engine/terrain    engine/core)
hamlet_layer(engine/platform   engine/core engine/content)
hamlet_layer(engine/render     engine/core engine/content engine/platform)
hamlet_layer(engine/ui         engine/core engine/render)
hamlet_layer(engine/tween      engine/core engine/ui)
hamlet_layer(engine/animation  engine/core engine/content)
hamlet_layer(engine/audio      engine/core engine/content engine/platform)

hamlet_layer(game/model        engine/core engine/content engine/signals engine/storage)
hamlet_layer(game/framework    game/model engine/render engine/ui)
hamlet_layer(game/support      game/framework game/model engine/core engine/physics engine/render
                               engine/signals engine/storage engine/terrain engine/tween engine/ui)
hamlet_layer(game/screens      game/framework game/model engine/ui)
hamlet_layer(game/characters   game/framework game/model game/support engine/animation
                               engine/navigation engine/physics engine/signals)
hamlet_layer(game/settings     game/characters game/screens game/framework game/model game/support
                               engine/audio engine/platform engine/storage engine/ui)
hamlet_layer(game/economy      game/characters game/screens game/framework game/model
                               game/support engine/navigation engine/physics engine/tween)
hamlet_layer(game/buildings    game/economy game/screens)
hamlet_layer(game/world        game/buildings game/characters game/economy game/framework
                               game/model game/support engine/content engine/navigation)
hamlet_layer(game/tutorial     game/world game/buildings game/economy game/characters game/screens
                               game/settings)
hamlet_layer_flat(game         game/tutorial game/settings game/world engine/animation
                               engine/terrain engine/audio)
hamlet_layer(game/autoplay     game/tutorial game/buildings game/economy game/characters
                               game/screens game/framework game/model engine/platform engine/render
                               engine/ui engine/content engine/storage engine/navigation
                               engine/physics)
hamlet_program(app          game game/autoplay engine/platform engine/storage)
