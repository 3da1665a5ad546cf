# The browser game: included after the libraries exist.
set(GD_WEB_SITE ${CMAKE_BINARY_DIR}/site)
if(NOT EXISTS ${GD_WEB_GAME}/game.dat)
  message(FATAL_ERROR "GD_WEB_GAME must name a staged native game folder (build/game)")
endif()
add_executable(gleamdeep ${CMAKE_SOURCE_DIR}/web/main.cpp)
target_link_libraries(gleamdeep PRIVATE gd_app)
set_target_properties(gleamdeep PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${GD_WEB_SITE} SUFFIX .js)
# What the game reads from its folder, without the desktop binary, the songs
# (the page streams rendered ones) and the documents (opened as pages).
set(GD_WEB_DATA ${CMAKE_BINARY_DIR}/data)
add_custom_target(web_data
  COMMAND ${CMAKE_COMMAND} -DGAME=${GD_WEB_GAME} -DDATA=${GD_WEB_DATA} -DSITE=${GD_WEB_SITE}
    -DPAGE=${CMAKE_SOURCE_DIR}/web -DSDL_SRC=${GD_WEB_SDL_SOURCE} -DLZO_SRC=${GD_LZO_SOURCE} -P ${CMAKE_SOURCE_DIR}/web/stage_web.cmake
  VERBATIM)
add_dependencies(gleamdeep web_data)
target_link_options(gleamdeep PRIVATE
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sEXIT_RUNTIME=1 -sFORCE_FILESYSTEM=1 -sENVIRONMENT=web
  "-sEXPORTED_RUNTIME_METHODS=['FS','IDBFS','UTF8ToString','stringToUTF8','lengthBytesUTF8']"
  "-sEXPORTED_FUNCTIONS=['_main','_malloc','_free','_gdFeedKeys']"
  -lidbfs.js -lopenal
  --preload-file ${GD_WEB_DATA}@/game)
