# Run by the stage target. Inputs: SRC, BIN, GAME, EXE, optional GDASSETS, GDPACK.
cmake_minimum_required(VERSION 3.16)
set(TREE ${BIN}/stage_tree)
file(REMOVE_RECURSE ${TREE})
file(MAKE_DIRECTORY ${TREE} ${GAME} ${GAME}/data)

# 1. Generated data (pictures, fonts, sounds, music, manual pictures).
if(GDASSETS)
  execute_process(COMMAND ${GDASSETS} ${TREE} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "gdassets failed: ${rc}")
  endif()
endif()
# 2. Hand-written data files.
if(EXISTS ${SRC}/assets/data)
  file(COPY ${SRC}/assets/data DESTINATION ${TREE})
endif()
if(EXISTS ${SRC}/assets/doc)
  file(COPY ${SRC}/assets/doc DESTINATION ${TREE})
endif()
# The stored solutions, for SHOW SOLUTION in the in-game menu (packed).
if(EXISTS ${SRC}/assets/solutions)
  file(GLOB solutions ${SRC}/assets/solutions/*.keys)
  file(COPY ${solutions} DESTINATION ${TREE}/data/solutions)
endif()
# The options a new player starts with (music on); a player's own game.cfg
# is never replaced.
if(EXISTS ${SRC}/assets/game.cfg)
  file(COPY ${SRC}/assets/game.cfg DESTINATION ${TREE})
endif()

# 3. What must stay plain: level lists (progress is written back), the options
#    and the quick save (the player's), music (read with standard I/O),
#    documents, the icon. Everything else is packed.
file(GLOB_RECURSE all RELATIVE ${TREE} ${TREE}/*)
set(plain)
set(packed)
foreach(f ${all})
  if(f MATCHES "^data/levels_[^/]*\\.txt$" OR f MATCHES "^data/music/" OR f MATCHES "^doc/"
     OR f STREQUAL "gd_icon.bmp" OR f STREQUAL "game.cfg" OR f STREQUAL "data/save.dat")
    list(APPEND plain ${f})
  else()
    list(APPEND packed ${f})
  endif()
endforeach()

foreach(f ${plain})
  get_filename_component(dir ${GAME}/${f} DIRECTORY)
  file(MAKE_DIRECTORY ${dir})
  if(EXISTS ${GAME}/${f} AND (f STREQUAL "game.cfg" OR f STREQUAL "data/save.dat"))
    continue()  # the player's own
  elseif(EXISTS ${GAME}/${f} AND f MATCHES "^data/levels_")
    # The player's progress: the game's own list rules bring the new levels
    # in (without the headless player the copy is left as it is).
    if(GDPLAY)
      get_filename_component(name ${f} NAME)
      execute_process(COMMAND ${GDPLAY} merge-list ${TREE}/${f} ${f} --base data/.${name}.installed
        WORKING_DIRECTORY ${GAME} RESULT_VARIABLE rc)
      if(NOT rc EQUAL 0)
        message(WARNING "could not merge ${f} into the staged game")
      endif()
    endif()
  else()
    file(COPY_FILE ${TREE}/${f} ${GAME}/${f} ONLY_IF_DIFFERENT)
    if(f MATCHES "^data/levels_")
      get_filename_component(name ${f} NAME)
      file(COPY_FILE ${TREE}/${f} ${GAME}/data/.${name}.installed ONLY_IF_DIFFERENT)
    endif()
  endif()
endforeach()

# Names packed by the previous staging: their plain copies go as well.
set(manifest ${BIN}/stage_packed.txt)
set(stale)
if(EXISTS ${manifest})
  file(STRINGS ${manifest} stale)
endif()

if(GDPACK)
  if(packed)
    execute_process(COMMAND ${GDPACK} ${GAME}/game.dat ${TREE} ${packed} RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "gdpack failed: ${rc}")
    endif()
  else()
    file(REMOVE ${GAME}/game.dat)
  endif()
  # The game must run from the archive alone: no plain copy of a packed file.
  foreach(f ${packed} ${stale})
    if(NOT f STREQUAL "" AND NOT f IN_LIST plain)
      file(REMOVE ${GAME}/${f})
    endif()
  endforeach()
  string(REPLACE ";" "\n" text "${packed}")
  file(WRITE ${manifest} "${text}\n")
else()
  # Without the writer everything is staged plain; an old archive would hide it.
  file(REMOVE ${GAME}/game.dat ${manifest})
  foreach(f ${packed})
    get_filename_component(dir ${GAME}/${f} DIRECTORY)
    file(MAKE_DIRECTORY ${dir})
    file(COPY_FILE ${TREE}/${f} ${GAME}/${f} ONLY_IF_DIFFERENT)
  endforeach()
endif()

# Folders emptied by the removals above.
file(GLOB_RECURSE dirs LIST_DIRECTORIES true ${GAME}/data/*)
list(SORT dirs ORDER DESCENDING)
foreach(d ${dirs})
  if(IS_DIRECTORY ${d})
    file(GLOB inside LIST_DIRECTORIES true ${d}/*)
    if(NOT inside)
      file(REMOVE_RECURSE ${d})
    endif()
  endif()
endforeach()

file(COPY_FILE ${EXE} ${GAME}/gleamdeep ONLY_IF_DIFFERENT)
# The level editor, and the headless player it searches with.
if(EDITOR)
  file(COPY_FILE ${EDITOR} ${GAME}/gleamdeep-editor ONLY_IF_DIFFERENT)
  file(COPY_FILE ${GDPLAY} ${GAME}/gdplay ONLY_IF_DIFFERENT)
endif()

# 4. What installing copies to the read-only data folder: the game folder as
#    shipped, without the binary and with no player's file in it (fresh level
#    lists and game.cfg, no quick save). Hard links where the file system
#    allows; both trees are rebuilt by every staging.
set(INST ${BIN}/install_tree)
file(REMOVE_RECURSE ${INST})
file(MAKE_DIRECTORY ${INST})
set(shipped ${plain})
if(GDPACK)
  if(packed)
    file(CREATE_LINK ${GAME}/game.dat ${INST}/game.dat COPY_ON_ERROR)
  endif()
else()
  list(APPEND shipped ${packed})
endif()
foreach(f ${shipped})
  if(NOT f STREQUAL "data/save.dat")
    get_filename_component(dir ${INST}/${f} DIRECTORY)
    file(MAKE_DIRECTORY ${dir})
    file(CREATE_LINK ${TREE}/${f} ${INST}/${f} COPY_ON_ERROR)
  endif()
endforeach()
