# The browser build, configured with emcmake (-DER_NATIVE=OFF): the game
# compiled to WebAssembly with the browser backend, laid out as a folder of
# static files, ${CMAKE_BINARY_DIR}/site.
#
# The root CMakeLists.txt includes this file in place of looking for the
# host's libraries, and calls er_add_web_app() once the game library exists.
# The art is packed by a host-built packer (ER_PACKER), or taken ready packed
# from a native build's asset folder (ER_WEB_ASSET_DIR).

set(ER_WEB_ASSET_DIR "" CACHE PATH "A native build's packed asset folder to serve, instead of packing again")
set(ER_WEB_SITE ${CMAKE_BINARY_DIR}/site)

# nlohmann-json is header-only: the host's Debian headers serve, but not the
# rest of /usr/include, which would shadow the browser's C library.
if(NOT EXISTS /usr/include/nlohmann/json.hpp)
  message(FATAL_ERROR "nlohmann/json.hpp is missing: install the Debian package nlohmann-json3-dev")
endif()
if(NOT EXISTS /usr/include/stb/stb_image.h)
  message(FATAL_ERROR "stb/stb_image.h is missing: install the Debian package libstb-dev")
endif()
set(er_host_headers ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${er_host_headers})
file(CREATE_LINK /usr/include/nlohmann ${er_host_headers}/nlohmann SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${er_host_headers})

# Loading reports broken art by exception. WebAssembly's own exceptions
# (Chrome 95, Firefox 100, Safari 15.2 on) cost nothing until one is thrown;
# the JavaScript-based kind sent every call that might throw through the page's
# JavaScript (about 15 ms of the start, reading the art). The page tells an
# older browser that it cannot play (index.html).
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)

# pugixml from Debian's source package of the version the native build links
# (scripts/web.sh unpacks it), so both builds read XML with the same parser.
set(ER_PUGIXML_SOURCE "" CACHE PATH "pugixml's source folder (with src/pugixml.cpp)")
if(NOT ER_PUGIXML_SOURCE OR NOT EXISTS ${ER_PUGIXML_SOURCE}/src/pugixml.cpp)
  message(FATAL_ERROR "pugixml's source is missing: set ER_PUGIXML_SOURCE (scripts/web.sh fetches Debian's)")
endif()
add_library(er_pugixml STATIC ${ER_PUGIXML_SOURCE}/src/pugixml.cpp)
target_include_directories(er_pugixml SYSTEM PUBLIC ${ER_PUGIXML_SOURCE}/src)
add_library(pugixml::pugixml ALIAS er_pugixml)

function(er_add_web_app)
  set(web ${PROJECT_SOURCE_DIR}/platform/web)
  file(GLOB web_libraries CONFIGURE_DEPENDS ${web}/*.js)
  if(NOT TARGET er_gl)
    message(FATAL_ERROR "the browser build draws with the GL renderer in platform/gl, which is missing")
  endif()
  er_layer(er_web web ${web} DEPS er_core er_gl er_automation er_components er_assets)
  add_executable(escape-room-web ${PROJECT_SOURCE_DIR}/app/web_main.cpp)
  target_link_libraries(escape-room-web PRIVATE er_app er_web er_warnings)
  set_target_properties(escape-room-web PROPERTIES OUTPUT_NAME escape-room SUFFIX .js
    RUNTIME_OUTPUT_DIRECTORY ${ER_WEB_SITE})
  target_link_options(escape-room-web PRIVATE
    -sENVIRONMENT=web
    -sUSE_WEBGL2=0 -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=1 -sFULL_ES2=0
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
    -sEXPORTED_FUNCTIONS=_main,_malloc,_free
    -sEXPORTED_RUNTIME_METHODS=FS,UTF8ToString,stringToUTF8,lengthBytesUTF8,addRunDependency,removeRunDependency)
  foreach(lib ${web_libraries})
    target_link_options(escape-room-web PRIVATE "--js-library=${lib}")
  endforeach()
  set_property(TARGET escape-room-web APPEND PROPERTY LINK_DEPENDS ${web_libraries})

  if(ER_WEB_ASSET_DIR)
    set(assets ${ER_WEB_ASSET_DIR})
  else()
    set(assets ${ER_ASSET_DIR})
  endif()
  # The installable app's icons are drawn from SVG, as the art is.
  find_program(ER_RSVG_CONVERT rsvg-convert REQUIRED DOC "rsvg-convert (Debian package librsvg2-bin)")
  find_program(ER_NODE node REQUIRED DOC "Node.js (Debian package nodejs)")
  # Runs every build; it copies only what changed. Then the icons and the
  # service worker with the build's version and files.
  add_custom_target(er_web_site ALL
    COMMAND ${ER_NODE} ${web}/site.mjs ${web}/page ${assets} ${ER_WEB_SITE}
    COMMAND ${ER_NODE} ${web}/webapp/webapp.mjs ${ER_RSVG_CONVERT} ${ER_WEB_SITE}
    COMMENT "Laying out the site in ${ER_WEB_SITE}"
    VERBATIM)
  add_dependencies(er_web_site escape-room-web)
  if(TARGET er_packed_art)
    add_dependencies(er_web_site er_packed_art)
  endif()
endfunction()
