# The staged installation tree ${ZORVEL_STAGED_ROOT}: a copy of data/root with
# the default font added (DejaVu Sans, as the tree's default font and as the
# font of the default theme and login skin). The modules are built straight
# into its usr/lib/zorvel.
set(zorvel_font_copies
  usr/share/fonts/default.ttf
  skin/themes/default/font.ttf
  skin/logon/default/font.ttf)

set(zorvel_stage_commands)
file(GLOB_RECURSE zorvel_root_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/root/*)
if(EXISTS ${CMAKE_SOURCE_DIR}/data/root)
  list(APPEND zorvel_stage_commands
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/data/root ${ZORVEL_STAGED_ROOT})
endif()
foreach(copy ${zorvel_font_copies})
  get_filename_component(directory ${ZORVEL_STAGED_ROOT}/${copy} DIRECTORY)
  list(APPEND zorvel_stage_commands
    COMMAND ${CMAKE_COMMAND} -E make_directory ${directory}
    COMMAND ${CMAKE_COMMAND} -E copy ${ZORVEL_DEJAVU_SANS} ${ZORVEL_STAGED_ROOT}/${copy})
endforeach()

set(zorvel_stage_stamp ${CMAKE_BINARY_DIR}/staged-root.stamp)
add_custom_command(OUTPUT ${zorvel_stage_stamp}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ZORVEL_STAGED_ROOT}/usr/lib/zorvel
  ${zorvel_stage_commands}
  COMMAND ${CMAKE_COMMAND} -E touch ${zorvel_stage_stamp}
  DEPENDS ${zorvel_root_files} ${ZORVEL_DEJAVU_SANS}
  COMMENT "Staging the installation tree in ${ZORVEL_STAGED_ROOT}"
  VERBATIM)
add_custom_target(zorvel_staged_root ALL DEPENDS ${zorvel_stage_stamp})
