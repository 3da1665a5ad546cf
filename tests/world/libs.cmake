set(GD_TEST_LIBS gd_world)
