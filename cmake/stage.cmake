# Stages the playable folder build/game/ after every build: the binary, the
# generated and hand-written data, packed into game.dat where the game reads
# through the file layer, plain where it must stay plain.
set(GD_GAME_DIR ${CMAKE_BINARY_DIR}/game)
set(GD_STAGE_DEPS gleamdeep)
set(GD_STAGE_ARGS)
if(TARGET gdassets)
  list(APPEND GD_STAGE_DEPS gdassets)
  list(APPEND GD_STAGE_ARGS -DGDASSETS=$<TARGET_FILE:gdassets>)
endif()
if(TARGET gdpack)
  list(APPEND GD_STAGE_DEPS gdpack)
  list(APPEND GD_STAGE_ARGS -DGDPACK=$<TARGET_FILE:gdpack>)
endif()
if(TARGET gleamdeep-editor)
  list(APPEND GD_STAGE_DEPS gleamdeep-editor gdplay)
  list(APPEND GD_STAGE_ARGS -DEDITOR=$<TARGET_FILE:gleamdeep-editor> -DGDPLAY=$<TARGET_FILE:gdplay>)
endif()
add_custom_target(stage ALL
  COMMAND ${CMAKE_COMMAND}
    -DSRC=${CMAKE_SOURCE_DIR} -DBIN=${CMAKE_BINARY_DIR} -DGAME=${GD_GAME_DIR}
    -DEXE=$<TARGET_FILE:gleamdeep> ${GD_STAGE_ARGS}
    -P ${CMAKE_SOURCE_DIR}/cmake/stage_game.cmake
  DEPENDS ${GD_STAGE_DEPS}
  COMMENT "Staging build/game"
  VERBATIM)
