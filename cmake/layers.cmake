# One library target per layer, so that the build itself is the architecture.
#
# A layer's headers are reached as "<name>/file.h" (core/node.h, room/room.h), and
# only through the include root of its own target: ${ER_INCLUDE_ROOT}/<target>
# holds one link, <name> -> the layer's folder. A target sees the headers of the
# layers it links and of nothing else, so an include that the architecture
# forbids (a game file including a backend header, the platform including a game
# header) does not compile. No target has the project root on its include path.

set(ER_INCLUDE_ROOT ${CMAKE_BINARY_DIR}/include)

# er_layer(TARGET NAME DIR [HEADER_ONLY] [SOURCES ...] [DEPS ...] [PRIVATE_DEPS ...])
# A layer without sources (yet) is an interface target.
#   TARGET        the library target, e.g. er_core
#   NAME          the folder name its headers are included by, e.g. core
#   DIR           the source folder
#   SOURCES       its sources (default: every .cpp in DIR)
#   DEPS          layers and libraries its headers need (linked PUBLIC)
#   PRIVATE_DEPS  libraries only its sources need
function(er_layer target name dir)
  cmake_parse_arguments(L "HEADER_ONLY" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  set(root ${ER_INCLUDE_ROOT}/${target})
  file(MAKE_DIRECTORY ${root})
  if(NOT EXISTS ${root}/${name})
    file(CREATE_LINK ${dir} ${root}/${name} SYMBOLIC)
  endif()
  if(NOT L_SOURCES AND NOT L_HEADER_ONLY)
    file(GLOB L_SOURCES CONFIGURE_DEPENDS ${dir}/*.cpp)
  endif()
  if(L_HEADER_ONLY OR NOT L_SOURCES)
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${root})
    target_link_libraries(${target} INTERFACE ${L_DEPS})
  else()
    add_library(${target} STATIC ${L_SOURCES})
    target_include_directories(${target} PUBLIC ${root})
    target_link_libraries(${target} PUBLIC ${L_DEPS} PRIVATE ${L_PRIVATE_DEPS} er_warnings)
  endif()
  set_property(GLOBAL APPEND PROPERTY ER_LAYERS ${target})
endfunction()

# er_layer_probe(NAME TARGET INCLUDE EXPECT): a test that compiles one line,
# `#include "INCLUDE"`, as a source of a library linking TARGET. EXPECT is PASS
# or FAIL. The probes build through the build tool, one at a time.
function(er_layer_probe name target include expect)
  set(src ${CMAKE_BINARY_DIR}/layer_probes/${name}.cpp)
  file(WRITE ${src} "// Does a ${target} source see this header?\n#include \"${include}\"\n")
  add_library(probe_${name} OBJECT EXCLUDE_FROM_ALL ${src})
  target_link_libraries(probe_${name} PRIVATE ${target})
  add_test(NAME layers.${name} COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target probe_${name})
  set_tests_properties(layers.${name} PROPERTIES RESOURCE_LOCK build_tool LABELS layers)
  if(expect STREQUAL "FAIL")
    set_tests_properties(layers.${name} PROPERTIES WILL_FAIL TRUE)
  endif()
endfunction()
