# The file layer and the archive writer alone; gdpack_program builds the
# gdpack program for the test that runs it.
set(GD_TEST_LIBS gd_pack gd_packwriter gdpack_program)
