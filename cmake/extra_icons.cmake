# Icons: SVG sources in content/icons, rasterised at build time into
# BUILD/content-generated/icons/NAME.png, where Resources finds them as a second content root.
find_program(RSVG_CONVERT rsvg-convert)
# The game finds that folder beside its `content` folder, in the build tree and installed.
set(HAMLET_GENERATED_CONTENT_DIR ${CMAKE_BINARY_DIR}/content-generated)

file(GLOB HAMLET_ICON_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/content/icons/*.svg)
set(HAMLET_ICON_SIZE 128 CACHE STRING "Edge of the rasterised icons [px]")
set(HAMLET_ICON_PNGS)
if(RSVG_CONVERT)
  foreach(svg ${HAMLET_ICON_SOURCES})
    get_filename_component(name ${svg} NAME_WE)
    set(png ${HAMLET_GENERATED_CONTENT_DIR}/icons/${name}.png)
    add_custom_command(
      OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${HAMLET_GENERATED_CONTENT_DIR}/icons
      COMMAND ${RSVG_CONVERT} --width ${HAMLET_ICON_SIZE} --height ${HAMLET_ICON_SIZE}
              --keep-aspect-ratio --format png --output ${png} ${svg}
      DEPENDS ${svg}
      COMMENT "Rasterising icon ${name}"
      VERBATIM)
    list(APPEND HAMLET_ICON_PNGS ${png})
  endforeach()
else()
  message(WARNING "rsvg-convert not found: icons stay SVG only (install librsvg2-bin)")
endif()
add_custom_target(hamlet_icons ALL DEPENDS ${HAMLET_ICON_PNGS})
add_dependencies(hamlet hamlet_icons)
install(DIRECTORY ${HAMLET_GENERATED_CONTENT_DIR}/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/hamlet/content-generated OPTIONAL)
