# Install rules: the layout of a Linux game. The binary goes under lib/games,
# a launcher under games/ makes each player's own game folder and runs the
# binary there (the game reads and writes relative to the folder it runs in),
# the read-only data goes under share/games. DESTDIR works as usual.
set(GD_INSTALL_BINDIR games)
set(GD_INSTALL_LIBDIR lib/games/gleamdeep)
set(GD_INSTALL_DATADIR share/games/gleamdeep)

# The date of the newest release is kept with the release notes.
file(STRINGS ${CMAKE_SOURCE_DIR}/dist/io.github.gleamdeep.Gleamdeep.metainfo.xml GD_RELEASE_LINE
  REGEX "<release version=" LIMIT_COUNT 1)
string(REGEX REPLACE ".*date=\"([0-9-]+)\".*" "\\1" GD_RELEASE_DATE "${GD_RELEASE_LINE}")

# The launcher finds the installed tree relative to itself, so one script
# works under any prefix and inside a DESTDIR.
file(RELATIVE_PATH GD_LAUNCHER_TO_LIB /${GD_INSTALL_BINDIR} /${GD_INSTALL_LIBDIR})
file(RELATIVE_PATH GD_LAUNCHER_TO_DATA /${GD_INSTALL_BINDIR} /${GD_INSTALL_DATADIR})
set(GD_DATA_PATH ${CMAKE_INSTALL_PREFIX}/${GD_INSTALL_DATADIR})
configure_file(${CMAKE_SOURCE_DIR}/dist/gleamdeep.sh.in ${CMAKE_BINARY_DIR}/dist/gleamdeep @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/dist/gleamdeep.6.in ${CMAKE_BINARY_DIR}/dist/gleamdeep.6 @ONLY)

# Desktop icons, drawn by the asset generator.
set(GD_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
set(GD_ICON_FILES)
foreach(size 32 48 64 128 256)
  list(APPEND GD_ICON_FILES ${GD_ICON_DIR}/hicolor/${size}x${size}/apps/gleamdeep.png)
endforeach()
add_custom_command(OUTPUT ${GD_ICON_FILES}
  COMMAND gdassets --icons ${GD_ICON_DIR}
  DEPENDS gdassets
  COMMENT "Drawing the desktop icons"
  VERBATIM)
add_custom_target(desktop_icons ALL DEPENDS ${GD_ICON_FILES})

# One program of the game: its binary in the private folder and, for any but
# the game itself, a link to the launcher under the program's name (the
# launcher runs the binary it is called after, in the player's folder).
function(gd_install_program target)
  install(TARGETS ${target} RUNTIME DESTINATION ${GD_INSTALL_LIBDIR})
  if(NOT target STREQUAL "gleamdeep")
    install(CODE "file(CREATE_LINK gleamdeep
      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${GD_INSTALL_BINDIR}/${target}\" SYMBOLIC)")
  endif()
endfunction()

gd_install_program(gleamdeep)
install(PROGRAMS ${CMAKE_BINARY_DIR}/dist/gleamdeep DESTINATION ${GD_INSTALL_BINDIR})
# Staging leaves the read-only tree as shipped in install_tree/: the archive,
# the plain data and the fresh level lists and game.cfg.
install(DIRECTORY ${CMAKE_BINARY_DIR}/install_tree/ DESTINATION ${GD_INSTALL_DATADIR})
install(DIRECTORY ${GD_ICON_DIR}/hicolor DESTINATION share/icons)
# A second program adds its own desktop entry and manual page here.
install(FILES ${CMAKE_SOURCE_DIR}/dist/gleamdeep.desktop DESTINATION share/applications)
# .gdpack files open with the game, which installs them as level packs.
install(FILES ${CMAKE_SOURCE_DIR}/dist/gleamdeep-pack.xml DESTINATION share/mime/packages RENAME gleamdeep.xml)
# The level editor, and beside it (not on the path) the headless player it
# searches solutions with.
gd_install_program(gleamdeep-editor)
install(TARGETS gdplay RUNTIME DESTINATION ${GD_INSTALL_LIBDIR})
install(FILES ${CMAKE_SOURCE_DIR}/dist/gleamdeep-editor.desktop DESTINATION share/applications)
install(FILES ${CMAKE_SOURCE_DIR}/dist/io.github.gleamdeep.Gleamdeep.metainfo.xml DESTINATION share/metainfo)
install(FILES ${CMAKE_BINARY_DIR}/dist/gleamdeep.6 DESTINATION share/man/man6)
