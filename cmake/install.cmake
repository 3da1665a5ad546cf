# Install rules: the layout of a Linux game. The binary goes under lib/games,
# a launcher under games/ makes each player's own game folder and runs the
# binary there (the game reads and writes relative to the folder it runs in),
# the read-only data goes under share/games. DESTDIR works as usual.
set(GD_INSTALL_BINDIR games)
set(GD_INSTALL_LIBDIR lib/games/gleamdeep)
set(GD_INSTALL_DATADIR share/games/gleamdeep)
set(GD_INSTALL_DOCDIR share/doc/gleamdeep)

# The date of the newest release is kept with the release notes.
file(STRINGS ${CMAKE_SOURCE_DIR}/dist/io.github.gleamdeep.gleamdeep.metainfo.xml GD_RELEASE_LINE
  REGEX "<release version=" LIMIT_COUNT 1)
string(REGEX REPLACE ".*date=\"([0-9-]+)\".*" "\\1" GD_RELEASE_DATE "${GD_RELEASE_LINE}")

# The launcher finds the installed tree relative to itself, so one script
# works under any prefix and inside a DESTDIR.
file(RELATIVE_PATH GD_LAUNCHER_TO_LIB /${GD_INSTALL_BINDIR} /${GD_INSTALL_LIBDIR})
file(RELATIVE_PATH GD_LAUNCHER_TO_DATA /${GD_INSTALL_BINDIR} /${GD_INSTALL_DATADIR})
set(GD_DATA_PATH ${CMAKE_INSTALL_PREFIX}/${GD_INSTALL_DATADIR})
set(GD_DOC_PATH ${CMAKE_INSTALL_PREFIX}/${GD_INSTALL_DOCDIR})
configure_file(${CMAKE_SOURCE_DIR}/dist/gleamdeep.sh.in ${CMAKE_BINARY_DIR}/dist/gleamdeep @ONLY)
# One manual page per program on the path.
set(GD_MAN_PAGES gleamdeep gleamdeep-editor gleamdeep-play gleamdeep-pack)
foreach(page ${GD_MAN_PAGES})
  configure_file(${CMAKE_SOURCE_DIR}/dist/${page}.6.in ${CMAKE_BINARY_DIR}/dist/${page}.6 @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/dist/${page}.6 DESTINATION share/man/man6)
endforeach()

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
install(FILES ${CMAKE_SOURCE_DIR}/dist/gleamdeep.desktop DESTINATION share/applications)
# The level editor, and beside it the headless player it searches solutions
# with.
gd_install_program(gleamdeep-editor)
install(FILES ${CMAKE_SOURCE_DIR}/dist/gleamdeep-editor.desktop DESTINATION share/applications)
install(FILES ${CMAKE_SOURCE_DIR}/dist/io.github.gleamdeep.gleamdeep.metainfo.xml DESTINATION share/metainfo)

# The level authors' tools: the binaries in the private folder, on the path
# under the game's name (they take file arguments, so they run where they
# are started, not through the launcher).
function(gd_install_tool target name)
  install(TARGETS ${target} RUNTIME DESTINATION ${GD_INSTALL_LIBDIR})
  install(CODE "file(CREATE_LINK ${GD_LAUNCHER_TO_LIB}/${target}
    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${GD_INSTALL_BINDIR}/${name}\" SYMBOLIC)")
endfunction()
gd_install_tool(gdplay gleamdeep-play)
gd_install_tool(gdpack gleamdeep-pack)

# The authors' documents the manual pages point to, and the screenshots the
# AppStream metadata shows.
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/NEWS.md
  ${CMAKE_SOURCE_DIR}/docs/levels.md ${CMAKE_SOURCE_DIR}/docs/keyscripts.md
  ${CMAKE_SOURCE_DIR}/docs/patching.md ${CMAKE_SOURCE_DIR}/docs/archives.md
  DESTINATION ${GD_INSTALL_DOCDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/dist/screenshots DESTINATION ${GD_INSTALL_DOCDIR})
