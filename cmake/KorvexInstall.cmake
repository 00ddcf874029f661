# What `cmake --install` puts where: the shared library (runtime), its headers, CMake package,
# pkg-config file, guide and reference pages (dev). The tools install themselves from their
# folders; here they get the search path to the installed library.
include(CMakePackageConfigHelpers)

set(KORVEX3_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/korvex3)

install(TARGETS korvex3 EXPORT korvex3Targets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT dev)
install(DIRECTORY include/korvex3 DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT dev
  FILES_MATCHING PATTERN "*.h")

install(EXPORT korvex3Targets NAMESPACE korvex3:: DESTINATION ${KORVEX3_CMAKE_DIR} COMPONENT dev)
configure_package_config_file(cmake/korvex3Config.cmake.in ${CMAKE_CURRENT_BINARY_DIR}/korvex3Config.cmake
  INSTALL_DESTINATION ${KORVEX3_CMAKE_DIR})
# Any 3.x satisfies a request for 3.y with y at most our minor: the major number is the SONAME's.
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/korvex3ConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/korvex3Config.cmake ${CMAKE_CURRENT_BINARY_DIR}/korvex3ConfigVersion.cmake
  DESTINATION ${KORVEX3_CMAKE_DIR} COMPONENT dev)

# The .pc file finds its prefix from where it lies, so a staged or relocated tree works too.
file(RELATIVE_PATH KORVEX3_PC_TO_PREFIX ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" KORVEX3_PC_TO_PREFIX "${KORVEX3_PC_TO_PREFIX}")
configure_file(cmake/korvex3.pc.in ${CMAKE_CURRENT_BINARY_DIR}/korvex3.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/korvex3.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT dev)

# The documents that the man pages and the reference pages point to travel together.
install(DIRECTORY docs/reference DESTINATION ${KORVEX3_DEV_DOC_DIR} COMPONENT dev)
install(FILES docs/guide.md docs/codes.md docs/gateway.md docs/console.md DESTINATION ${KORVEX3_DEV_DOC_DIR} COMPONENT dev)

# The programs find the library of their own prefix, wherever it was installed or moved to.
# Debian's /usr needs no search path (and lintian refuses one there).
if(NOT CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  file(RELATIVE_PATH KORVEX3_BIN_TO_LIB ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
  foreach(program korvex3_tool korvex3-sim korvex3d)
    if(TARGET ${program})
      set_target_properties(${program} PROPERTIES INSTALL_RPATH "$ORIGIN/${KORVEX3_BIN_TO_LIB}")
    endif()
  endforeach()
endif()
