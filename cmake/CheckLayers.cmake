# Checks that every include runs down the layers, never up:
#
#   0  platform/                     the console's OS (its API headers in platform/console/)
#   1  pixmora/, kernel/kernel.h     the graphics library and the Kernel interface
#   2  orvane/, strovia/, logon/,    the other deliverables, the rules they share
#      tellix/, desktop/, showcase/  and the showcase module
#   3  kernel/ (the rest), tests/,   the start-up program, the Kernel library's
#      bench/, tools/                implementation, tests, benchmarks and tools
#
# A file may include project headers of its own layer or a lower one. Run from
# CTest (test "Layers") or by hand:
#   cmake -DZORVEL_SOURCE_DIR=<repository> -P cmake/CheckLayers.cmake
if(NOT ZORVEL_SOURCE_DIR)
  get_filename_component(ZORVEL_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
endif()

# The layer of a file, by its path relative to the repository; -1 for files
# outside the layers (system and third-party headers are never resolved).
function(zorvel_layer_of relative out)
  if(relative MATCHES "^platform/")
    set(layer 0)
  elseif(relative MATCHES "^pixmora/" OR relative STREQUAL "kernel/kernel.h")
    set(layer 1)
  elseif(relative MATCHES "^(orvane|strovia|logon|tellix|desktop|showcase)/")
    set(layer 2)
  elseif(relative MATCHES "^(kernel|tests|bench|tools)/")
    set(layer 3)
  else()
    set(layer -1)
  endif()
  set(${out} ${layer} PARENT_SCOPE)
endfunction()

# Where a quoted include is looked for: beside the including file, then in the
# include directories the build gives (the repository, tests/, pixmora/).
function(zorvel_resolve_include including header out)
  get_filename_component(directory ${including} DIRECTORY)
  foreach(base ${directory} ${ZORVEL_SOURCE_DIR} ${ZORVEL_SOURCE_DIR}/tests ${ZORVEL_SOURCE_DIR}/pixmora)
    if(EXISTS ${base}/${header} AND NOT IS_DIRECTORY ${base}/${header})
      get_filename_component(found ${base}/${header} ABSOLUTE)
      file(RELATIVE_PATH relative ${ZORVEL_SOURCE_DIR} ${found})
      set(${out} ${relative} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE sources RELATIVE ${ZORVEL_SOURCE_DIR}
  ${ZORVEL_SOURCE_DIR}/platform/*.h ${ZORVEL_SOURCE_DIR}/platform/*.cpp
  ${ZORVEL_SOURCE_DIR}/pixmora/*.h ${ZORVEL_SOURCE_DIR}/pixmora/*.cpp
  ${ZORVEL_SOURCE_DIR}/kernel/*.h ${ZORVEL_SOURCE_DIR}/kernel/*.cpp
  ${ZORVEL_SOURCE_DIR}/orvane/*.h ${ZORVEL_SOURCE_DIR}/orvane/*.cpp
  ${ZORVEL_SOURCE_DIR}/strovia/*.h ${ZORVEL_SOURCE_DIR}/strovia/*.cpp
  ${ZORVEL_SOURCE_DIR}/logon/*.h ${ZORVEL_SOURCE_DIR}/logon/*.cpp
  ${ZORVEL_SOURCE_DIR}/tellix/*.h ${ZORVEL_SOURCE_DIR}/tellix/*.cpp
  ${ZORVEL_SOURCE_DIR}/desktop/*.h ${ZORVEL_SOURCE_DIR}/desktop/*.cpp
  ${ZORVEL_SOURCE_DIR}/showcase/*.h ${ZORVEL_SOURCE_DIR}/showcase/*.cpp)

set(violations "")
foreach(source ${sources})
  zorvel_layer_of(${source} layer)
  file(STRINGS ${ZORVEL_SOURCE_DIR}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line ${includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" header "${line}")
    zorvel_resolve_include(${ZORVEL_SOURCE_DIR}/${source} ${header} target)
    if(target STREQUAL "")
      continue()
    endif()
    zorvel_layer_of(${target} target_layer)
    if(target_layer GREATER layer)
      string(APPEND violations "  ${source} (layer ${layer}) includes ${target} (layer ${target_layer})\n")
    endif()
  endforeach()
endforeach()

if(violations)
  message(FATAL_ERROR "Includes that run up the layers:\n${violations}")
endif()
list(LENGTH sources checked)
message(STATUS "Layers: ${checked} files include only their own layer or lower ones")
