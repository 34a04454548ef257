# zorvel_add_module(NAME [SOURCES ...] DESCRIPTOR file [LIBRARIES ...]
#                   [DEFINITIONS ...] [OUTPUT_DIRECTORY dir] [OUTPUT_NAME name])
#
# A deliverable is built twice from the same objects:
#   <NAME>_core  a static library the tests link to call its functions directly;
#   <NAME>       the loadable module: a shared object with hidden visibility whose
#                only exported symbol is the module descriptor
#                (platform/console/module.h).
# Without SOURCES (small test modules) only the module is built, from the
# descriptor's file. Modules go to the staged root's usr/lib/zorvel unless
# OUTPUT_DIRECTORY says otherwise.
# Modules link the platform library (the console's OS) normally and never link
# another module by symbol name: they import it by library name and NID.
function(zorvel_add_module NAME)
  cmake_parse_arguments(ARG "" "OUTPUT_DIRECTORY;OUTPUT_NAME" "SOURCES;DESCRIPTOR;LIBRARIES;DEFINITIONS" ${ARGN})
  if(NOT ARG_OUTPUT_DIRECTORY)
    set(ARG_OUTPUT_DIRECTORY ${ZORVEL_STAGED_ROOT}/usr/lib/zorvel)
  endif()
  if(NOT ARG_OUTPUT_NAME)
    set(ARG_OUTPUT_NAME ${NAME})
  endif()
  add_library(${NAME} MODULE ${ARG_DESCRIPTOR})
  add_dependencies(${NAME} zorvel_deliverable_includes)
  if(ARG_SOURCES)
    add_library(${NAME}_core STATIC ${ARG_SOURCES})
    add_dependencies(${NAME}_core zorvel_deliverable_includes)
    target_include_directories(${NAME}_core PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${NAME}_core PUBLIC zorvel_platform ${ARG_LIBRARIES})
    target_compile_definitions(${NAME}_core PUBLIC ${ARG_DEFINITIONS})
    set_target_properties(${NAME}_core PROPERTIES CXX_VISIBILITY_PRESET hidden
                                                  VISIBILITY_INLINES_HIDDEN ON)
    target_link_libraries(${NAME} PRIVATE ${NAME}_core)
  else()
    target_include_directories(${NAME} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${NAME} PRIVATE zorvel_platform ${ARG_LIBRARIES})
    target_compile_definitions(${NAME} PRIVATE ${ARG_DEFINITIONS})
  endif()
  set_target_properties(${NAME} PROPERTIES PREFIX "" OUTPUT_NAME ${ARG_OUTPUT_NAME}
                                           CXX_VISIBILITY_PRESET hidden
                                           VISIBILITY_INLINES_HIDDEN ON
                                           LIBRARY_OUTPUT_DIRECTORY ${ARG_OUTPUT_DIRECTORY})
  if(NOT ZORVEL_SANITIZE AND NOT ZORVEL_TSAN)
    # Every symbol a module needs must come from the platform or its own objects.
    target_link_options(${NAME} PRIVATE -Wl,--no-undefined)
  endif()
endfunction()
