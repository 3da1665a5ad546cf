# Extra test folders that do not follow the one-program-per-folder rule.
# The fuzz targets need clang's libFuzzer.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  include(${CMAKE_CURRENT_LIST_DIR}/fuzz/CMakeLists.txt)
endif()
