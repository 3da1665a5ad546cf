# The game itself, and the archive writer to build damaged patch archives.
set(GD_TEST_LIBS gd_app gd_packwriter)
