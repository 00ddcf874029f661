# The web console: the files under gateway/console/ built into korvex3d as byte arrays
# (console_files.cpp), served by console.cpp. Included from gateway/CMakeLists.txt once
# korvex3d_core exists.
file(GLOB_RECURSE korvex3d_console_files CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/console/*)
set(korvex3d_console_source ${CMAKE_CURRENT_BINARY_DIR}/console_files.cpp)
add_custom_command(
  OUTPUT ${korvex3d_console_source}
  COMMAND ${CMAKE_COMMAND} -DROOT=${CMAKE_CURRENT_LIST_DIR}/console -DOUT=${korvex3d_console_source}
          -P ${CMAKE_CURRENT_LIST_DIR}/embed_console.cmake
  DEPENDS ${korvex3d_console_files} ${CMAKE_CURRENT_LIST_DIR}/embed_console.cmake
  COMMENT "Building the web console into korvex3d")
target_sources(korvex3d_core PRIVATE ${korvex3d_console_source})

# Under the prefix for staged installs; `make deb` sets /lib/systemd/system, where Debian's
# systemd looks for packaged units. The unit is written at install time, so that it starts the
# program where this install put it, whatever prefix `cmake --install --prefix` was given.
set(KORVEX3_SYSTEMD_UNIT_DIR lib/systemd/system CACHE STRING "Where korvex3d.service is installed")
install(CODE "
  set(KORVEX3D_PROGRAM \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/korvex3d\")
  configure_file(\"${CMAKE_CURRENT_LIST_DIR}/korvex3d.service.in\" \"${CMAKE_CURRENT_BINARY_DIR}/korvex3d.service\" @ONLY)"
  COMPONENT tools)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/korvex3d.service DESTINATION ${KORVEX3_SYSTEMD_UNIT_DIR} COMPONENT tools)
