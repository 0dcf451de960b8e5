# The browser's build: the program as hamlet.js + hamlet.wasm, the content packed into
# hamlet.data, and the page around them, all in BUILD/site (scripts/web serves it).
set(HAMLET_SITE_DIR ${CMAKE_BINARY_DIR}/site CACHE PATH "Where the web build's site is made")
set(HAMLET_WEB_DIR ${PROJECT_SOURCE_DIR}/web)

# The font, from Debian's fonts-dejavu-core, goes in beside the content, cut down to the
# characters the game draws (Latin-1, without hinting, which the game's rasteriser does not
# read): some 30 KB instead of 740.
set(HAMLET_FONT_FILE /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf CACHE FILEPATH
    "The font packed into the web build")
if(NOT EXISTS ${HAMLET_FONT_FILE})
  message(FATAL_ERROR "no font at ${HAMLET_FONT_FILE} (install fonts-dejavu-core)")
endif()
find_program(PYFTSUBSET pyftsubset REQUIRED)
set(HAMLET_WEB_FONT ${CMAKE_BINARY_DIR}/web-font/DejaVuSans.ttf)
add_custom_command(OUTPUT ${HAMLET_WEB_FONT}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/web-font
  COMMAND ${PYFTSUBSET} ${HAMLET_FONT_FILE} --unicodes=U+0020-007E,U+00A0-00FF
          --no-hinting --layout-features= --output-file=${HAMLET_WEB_FONT}
  DEPENDS ${HAMLET_FONT_FILE}
  COMMENT "Cutting the font down to the game's characters"
  VERBATIM)
add_custom_target(hamlet_web_font DEPENDS ${HAMLET_WEB_FONT})
add_dependencies(hamlet hamlet_web_font)

# What the program asks of emscripten's runtime: SDL's sound resumes the audio context on the
# first touch, and calls back through dynCall.
file(WRITE ${CMAKE_BINARY_DIR}/web-library-functions.json
     "[\"$autoResumeAudioContext\", \"$dynCall\"]")

set_target_properties(hamlet PROPERTIES SUFFIX ".js"
                      RUNTIME_OUTPUT_DIRECTORY ${HAMLET_SITE_DIR})
target_link_options(hamlet PRIVATE
  -fwasm-exceptions
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=16MB
  -sEXIT_RUNTIME=0
  -sENVIRONMENT=web
  -sFORCE_FILESYSTEM=1 -lidbfs.js
  -sEXPORTED_RUNTIME_METHODS=FS,UTF8ToString,addRunDependency,removeRunDependency
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/web-library-functions.json
  "SHELL:--js-library ${HAMLET_WEB_DIR}/library.js"
  # The content as the game reads it: its SVG sources stay behind (the icons come rasterised
  # from content-generated),
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/content@/content"
  "SHELL:--preload-file ${CMAKE_BINARY_DIR}/content-generated@/content-generated"
  "SHELL:--exclude-file *.svg"
  # and without the scenes for trying things out on the desktop (the page starts the game's).
  "SHELL:--exclude-file */scenes/*Showcase*"
  "SHELL:--exclude-file */scenes/Crowd200.json"
  "SHELL:--exclude-file */scenes/SquadRun.json"
  "SHELL:--exclude-file */scenes/EnemyFight.json"
  "SHELL:--exclude-file */scenes/FarmerAtWork.json"
  "SHELL:--exclude-file */scenes/FrameworkTest.json"
  "SHELL:--preload-file ${HAMLET_WEB_FONT}@/content/fonts/DejaVuSans.ttf")
# Function names kept in the program, for a profile of the page (larger, otherwise the same).
option(HAMLET_WEB_PROFILING "Keep function names in the web build for profiles" OFF)
if(HAMLET_WEB_PROFILING)
  target_link_options(hamlet PRIVATE --profiling-funcs)
endif()
set_property(TARGET hamlet APPEND PROPERTY LINK_DEPENDS ${HAMLET_WEB_DIR}/library.js
                                                        ${HAMLET_WEB_FONT})

# The page: its files, the icons for a home screen, the list of the build's files with their
# sizes (the page's progress bar, the offline cache) and the offline worker named after it.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
file(GLOB HAMLET_PAGE_FILES CONFIGURE_DEPENDS ${HAMLET_WEB_DIR}/page/*)
add_custom_target(hamlet_site ALL
  COMMAND ${CMAKE_COMMAND} -DPAGE=${HAMLET_WEB_DIR}/page -DSITE=${HAMLET_SITE_DIR}
          -DRSVG_CONVERT=${RSVG_CONVERT} -P ${PROJECT_SOURCE_DIR}/cmake/web_site_files.cmake
  DEPENDS hamlet ${HAMLET_PAGE_FILES} ${PROJECT_SOURCE_DIR}/cmake/web_site_files.cmake
  COMMENT "Making the site in ${HAMLET_SITE_DIR}"
  VERBATIM)
