# Run by the stage target. Inputs: SRC, BIN, GAME, EXE, optional GDASSETS, GDPACK.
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

# 3. What must stay plain: level lists (progress is written back), music (read
#    with standard I/O), documents, the icon. Everything else is packed.
file(GLOB_RECURSE all RELATIVE ${TREE} ${TREE}/*)
set(plain)
set(packed)
foreach(f ${all})
  if(f MATCHES "^data/levels_[^/]*\\.txt$" OR f MATCHES "^data/music/" OR f MATCHES "^doc/"
     OR f STREQUAL "gd_icon.bmp")
    list(APPEND plain ${f})
  else()
    list(APPEND packed ${f})
  endif()
endforeach()

foreach(f ${plain})
  get_filename_component(dir ${GAME}/${f} DIRECTORY)
  file(MAKE_DIRECTORY ${dir})
  if(f MATCHES "^data/levels_" AND EXISTS ${GAME}/${f})
    # The player's progress lives in the staged list: never overwrite it.
    continue()
  endif()
  file(COPY_FILE ${TREE}/${f} ${GAME}/${f} ONLY_IF_DIFFERENT)
endforeach()

if(GDPACK AND packed)
  execute_process(COMMAND ${GDPACK} ${GAME}/game.dat ${TREE} ${packed} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "gdpack failed: ${rc}")
  endif()
else()
  foreach(f ${packed})
    get_filename_component(dir ${GAME}/${f} DIRECTORY)
    file(MAKE_DIRECTORY ${dir})
    file(COPY_FILE ${TREE}/${f} ${GAME}/${f} ONLY_IF_DIFFERENT)
  endforeach()
endif()

file(COPY_FILE ${EXE} ${GAME}/gleamdeep ONLY_IF_DIFFERENT)
