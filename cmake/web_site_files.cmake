# Makes the web build's site around the program: cmake -DPAGE=web/page -DSITE=BUILD/site
# -DRSVG_CONVERT=rsvg-convert -P cmake/web_site_files.cmake (after the program is linked).
cmake_minimum_required(VERSION 3.25)

# The page's files as they are, but the offline worker, which is named after the build below.
file(GLOB page_files ${PAGE}/*)
foreach(file ${page_files})
  get_filename_component(name ${file} NAME)
  if(NOT name STREQUAL "sw.js" AND NOT name STREQUAL "icon.svg")
    file(COPY_FILE ${file} ${SITE}/${name} ONLY_IF_DIFFERENT)
  endif()
endforeach()

# The home screen's icons; the maskable one leaves a margin for the shape the phone cuts.
foreach(size 192 512)
  if(NOT EXISTS ${SITE}/icon-${size}.png OR ${PAGE}/icon.svg IS_NEWER_THAN ${SITE}/icon-${size}.png)
    execute_process(COMMAND ${RSVG_CONVERT} --width ${size} --height ${size} --format png
                            --output ${SITE}/icon-${size}.png ${PAGE}/icon.svg
                    COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()
if(NOT EXISTS ${SITE}/icon-maskable-512.png OR ${PAGE}/icon.svg IS_NEWER_THAN ${SITE}/icon-maskable-512.png)
  execute_process(COMMAND ${RSVG_CONVERT} --width 512 --height 512 --page-width 640
                          --page-height 640 --top 64 --left 64 --background-color "#5cb8de"
                          --format png --output ${SITE}/icon-maskable-512.png ${PAGE}/icon.svg
                  RESULT_VARIABLE maskable_result)
  if(NOT maskable_result EQUAL 0)
    file(COPY_FILE ${SITE}/icon-512.png ${SITE}/icon-maskable-512.png)
  endif()
endif()

# Every file the page needs, with its size; the build's version is a digest of them all.
set(served index.html page.js page.css manifest.webmanifest icon-192.png icon-512.png
    icon-maskable-512.png hamlet.js hamlet.wasm hamlet.data)
set(entries "")
set(digests "")
foreach(name ${served})
  if(NOT EXISTS ${SITE}/${name})
    message(FATAL_ERROR "the site lacks ${name}")
  endif()
  file(SIZE ${SITE}/${name} size)
  file(SHA256 ${SITE}/${name} digest)
  string(APPEND digests "${name}:${digest}\n")
  if(entries)
    string(APPEND entries ",\n")
  endif()
  string(APPEND entries "    \"${name}\": ${size}")
endforeach()
file(READ ${PAGE}/sw.js worker)
string(SHA256 version "${digests}${worker}")
string(SUBSTRING ${version} 0 16 version)
file(WRITE ${SITE}/build.json.new "{\n  \"version\": \"${version}\",\n  \"files\": {\n${entries}\n  }\n}\n")
file(COPY_FILE ${SITE}/build.json.new ${SITE}/build.json ONLY_IF_DIFFERENT)
file(REMOVE ${SITE}/build.json.new)
string(REPLACE "@HAMLET_BUILD_VERSION@" "${version}" worker "${worker}")
file(WRITE ${SITE}/sw.js.new "${worker}")
file(COPY_FILE ${SITE}/sw.js.new ${SITE}/sw.js ONLY_IF_DIFFERENT)
file(REMOVE ${SITE}/sw.js.new)
