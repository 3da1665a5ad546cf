set(GD_TEST_LIBS gd_world gdplay_program)
set(GD_TEST_LABELS levels)
