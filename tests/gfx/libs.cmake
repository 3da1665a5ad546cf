# Graphics alone: the tests need no world, menus or sound.
set(GD_TEST_LIBS gd_gfx)
