# The web console: the files under gateway/console/ built into korvex3d as byte arrays
# (console_files.cpp), served by console.cpp. Included from gateway/CMakeLists.txt once
# korvex3d_http exists.
set(korvex3d_console_root ${CMAKE_CURRENT_LIST_DIR}/../console)
file(GLOB_RECURSE korvex3d_console_files CONFIGURE_DEPENDS ${korvex3d_console_root}/*)
set(korvex3d_console_source ${CMAKE_CURRENT_BINARY_DIR}/console_files.cpp)
add_custom_command(
  OUTPUT ${korvex3d_console_source}
  COMMAND ${CMAKE_COMMAND} -DROOT=${korvex3d_console_root} -DOUT=${korvex3d_console_source}
          -P ${CMAKE_CURRENT_LIST_DIR}/embed_console.cmake
  DEPENDS ${korvex3d_console_files} ${CMAKE_CURRENT_LIST_DIR}/embed_console.cmake
  COMMENT "Building the web console into korvex3d")
target_sources(korvex3d_http PRIVATE ${korvex3d_console_source})
