# Lays out the browser build's site: the page, the code and the packed art,
# sounds and font under assets/, and files.json listing each file the page
# fetches with its size and a hash. Run as
#   cmake -DPAGE=<page folder> -DASSETS=<packed asset folder> -DSITE=<site> -P site.cmake
# after the game's code was linked into SITE.

foreach(var PAGE ASSETS SITE)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "site.cmake: ${var} is not set")
  endif()
endforeach()
if(NOT EXISTS ${ASSETS}/atlas.json)
  message(FATAL_ERROR "site.cmake: no packed art in ${ASSETS} (atlas.json is missing)")
endif()

file(COPY ${PAGE}/ DESTINATION ${SITE})

# What the game reads, and nothing of the build's own files in that folder.
file(GLOB_RECURSE wanted RELATIVE ${ASSETS}
  ${ASSETS}/atlas.json ${ASSETS}/atlas@*.png ${ASSETS}/settings.json ${ASSETS}/symbols/*.json
  ${ASSETS}/sounds/*.ogg ${ASSETS}/fonts/*.ttf ${ASSETS}/fonts/*.txt)
list(SORT wanted)
foreach(rel ${wanted})
  # Names reach a JSON string, an address and the page's file system as they are.
  if(NOT rel MATCHES "^[A-Za-z0-9_@./-]+$" OR rel MATCHES "\\.\\.")
    message(FATAL_ERROR "site.cmake: refusing the file name ${rel}")
  endif()
  get_filename_component(dir ${rel} DIRECTORY)
  file(COPY ${ASSETS}/${rel} DESTINATION ${SITE}/assets/${dir})
endforeach()

# A file gone from the art goes from the site too.
file(GLOB_RECURSE present RELATIVE ${SITE}/assets ${SITE}/assets/*)
foreach(rel ${present})
  list(FIND wanted ${rel} at)
  if(at EQUAL -1)
    file(REMOVE ${SITE}/assets/${rel})
  endif()
endforeach()

function(entry path out)
  file(SIZE ${SITE}/${path} bytes)
  file(SHA256 ${SITE}/${path} hash)
  string(SUBSTRING ${hash} 0 16 hash)
  set(${out} "{\"path\": \"${path}\", \"bytes\": ${bytes}, \"hash\": \"${hash}\"}" PARENT_SCOPE)
endfunction()

set(code)
foreach(path escape-room.wasm escape-room.js)
  if(NOT EXISTS ${SITE}/${path})
    message(FATAL_ERROR "site.cmake: ${SITE}/${path} is missing: the game's code was not linked")
  endif()
  entry(${path} e)
  list(APPEND code "${e}")
endforeach()

# Atlas pages of one scale go to screens that need that scale only.
set(common)
set(scale1)
set(scale2)
foreach(rel ${wanted})
  if(rel MATCHES "\\.txt$")
    continue()  # the font's licence travels with it, but the game never reads it
  endif()
  entry(assets/${rel} e)
  if(rel MATCHES "^atlas@([0-9]+)x-")
    list(APPEND scale${CMAKE_MATCH_1} "${e}")
  else()
    list(APPEND common "${e}")
  endif()
endforeach()
if(NOT scale1 AND NOT scale2)
  message(FATAL_ERROR "site.cmake: ${ASSETS} has no atlas pages")
endif()

string(JOIN ",\n    " code ${code})
string(JOIN ",\n    " common ${common})
string(JOIN ",\n      " scale1 ${scale1})
string(JOIN ",\n      " scale2 ${scale2})
set(json "{\n  \"code\": [\n    ${code}\n  ],\n  \"assets\": [\n    ${common}\n  ],\n  \"scales\": {\n")
string(APPEND json "    \"1\": [\n      ${scale1}\n    ],\n    \"2\": [\n      ${scale2}\n    ]\n  }\n}\n")
# Rewritten only when it changes, so an unchanged site keeps its dates.
set(manifest ${SITE}/files.json)
if(EXISTS ${manifest})
  file(READ ${manifest} old)
endif()
if(NOT old STREQUAL json)
  file(WRITE ${manifest} "${json}")
endif()
