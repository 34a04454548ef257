# The staged installation tree ${ZORVEL_STAGED_ROOT}: a copy of data/root with
# the fonts added (DejaVu Sans as the tree's default font and the login skin's;
# DejaVu Sans Condensed as the default theme's, whose panel clock needs the
# narrower face). The modules are built straight into its usr/lib/zorvel.
# Each entry: a path of the tree, then the font file copied there.
set(zorvel_font_copies
  usr/share/fonts/default.ttf ${ZORVEL_DEJAVU_SANS}
  skin/themes/default/font.ttf ${ZORVEL_DEJAVU_SANS_CONDENSED}
  skin/logon/default/font.ttf ${ZORVEL_DEJAVU_SANS})

set(zorvel_stage_commands)
file(GLOB_RECURSE zorvel_root_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/root/*)
if(EXISTS ${CMAKE_SOURCE_DIR}/data/root)
  list(APPEND zorvel_stage_commands
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/data/root ${ZORVEL_STAGED_ROOT})
endif()
set(zorvel_font_files)
while(zorvel_font_copies)
  list(POP_FRONT zorvel_font_copies copy font)
  list(APPEND zorvel_font_files ${font})
  get_filename_component(directory ${ZORVEL_STAGED_ROOT}/${copy} DIRECTORY)
  list(APPEND zorvel_stage_commands
    COMMAND ${CMAKE_COMMAND} -E make_directory ${directory}
    COMMAND ${CMAKE_COMMAND} -E copy ${font} ${ZORVEL_STAGED_ROOT}/${copy})
endwhile()

set(zorvel_stage_stamp ${CMAKE_BINARY_DIR}/staged-root.stamp)
add_custom_command(OUTPUT ${zorvel_stage_stamp}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ZORVEL_STAGED_ROOT}/usr/lib/zorvel
  ${zorvel_stage_commands}
  COMMAND ${CMAKE_COMMAND} -E touch ${zorvel_stage_stamp}
  DEPENDS ${zorvel_root_files} ${zorvel_font_files}
  COMMENT "Staging the installation tree in ${ZORVEL_STAGED_ROOT}"
  VERBATIM)
add_custom_target(zorvel_staged_root ALL DEPENDS ${zorvel_stage_stamp})
