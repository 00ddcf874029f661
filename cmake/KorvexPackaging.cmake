# Debian packages by CPack, one per install component (`make deb`):
#   runtime -> libkorvex3-3, dev -> libkorvex3-dev, tools -> korvex3-tools, python -> python3-korvex3.
# A component gets its package once something installs into it (python/ does so when present).
set(KORVEX3_DEB_REVISION 1)
set(KORVEX3_DEB_VERSION ${PROJECT_VERSION}-${KORVEX3_DEB_REVISION})
set(KORVEX3_RUNTIME_PACKAGE libkorvex3-${PROJECT_VERSION_MAJOR})
set(KORVEX3_PACKAGES runtime ${KORVEX3_RUNTIME_PACKAGE} dev libkorvex3-dev tools korvex3-tools)
if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/python/CMakeLists.txt)
  list(APPEND KORVEX3_PACKAGES python python3-korvex3)
endif()

# Every package carries its own copyright file and changelog, as Debian policy asks.
set(KORVEX3_DEB_CHANGELOG ${CMAKE_CURRENT_BINARY_DIR}/changelog.Debian.gz)
add_custom_command(OUTPUT ${KORVEX3_DEB_CHANGELOG}
  COMMAND ${KORVEX3_GZIP} -9n -c ${CMAKE_CURRENT_SOURCE_DIR}/packaging/debian/changelog > ${KORVEX3_DEB_CHANGELOG}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/packaging/debian/changelog VERBATIM)
add_custom_target(deb_changelog ALL DEPENDS ${KORVEX3_DEB_CHANGELOG})
while(KORVEX3_PACKAGES)
  list(POP_FRONT KORVEX3_PACKAGES component package)
  string(TOUPPER ${component} COMPONENT)
  set(CPACK_DEBIAN_${COMPONENT}_PACKAGE_NAME ${package})
  install(FILES packaging/debian/copyright ${KORVEX3_DEB_CHANGELOG}
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package} COMPONENT ${component})
endwhile()

set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_PACKAGE_NAME libkorvex3)
set(CPACK_PACKAGE_VENDOR "Korvex Engineering")
set(CPACK_PACKAGE_CONTACT "Korvex Engineering <libkorvex3@korvex-engineering.com>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/packages)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${KORVEX3_DEB_REVISION})
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://korvex-engineering.com/libkorvex3")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The tools link the library that the runtime package holds: dpkg-shlibdeps finds it in the build.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_CURRENT_BINARY_DIR})
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS OFF)

set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
# Descriptions: the first line is the synopsis; CPack indents the rest, an empty line parts them.
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION "client library for Korvex fiscal cash registers
libkorvex3 drives a Korvex fiscal cash register over the local network:
receipts, shifts, reports, marking-code checks, fiscal documents, goods and
registration, through plain C functions that take and give JSON texts.

This package holds the shared library.")
# Only the runtime package holds a shared library, so only it gets a shlibs file.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_SOURCE_DIR}/packaging/debian/triggers)

set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "${KORVEX3_RUNTIME_PACKAGE} (= ${KORVEX3_DEB_VERSION})")
set(CPACK_COMPONENT_DEV_DESCRIPTION "client library for Korvex fiscal cash registers (development files)
libkorvex3 drives a Korvex fiscal cash register over the local network.

This package holds the C and C++ header, the CMake package (korvex3::korvex3),
the pkg-config file, the integrator's guide and one reference page per
function.")

set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_TOOLS_PACKAGE_DEPENDS "${KORVEX3_RUNTIME_PACKAGE} (= ${KORVEX3_DEB_VERSION})")
set(CPACK_COMPONENT_TOOLS_DESCRIPTION "command-line tool and simulator for Korvex fiscal cash registers
korvex3 calls any function of libkorvex3 from the shell and runs whole
receipts; korvex3-sim is a simulated register on the loopback interface for
developing and testing cash-desk software without the hardware.")

set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
set(CPACK_DEBIAN_PYTHON_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_PYTHON_PACKAGE_SHLIBDEPS OFF)
set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS "python3, ${KORVEX3_RUNTIME_PACKAGE} (>= ${KORVEX3_DEB_VERSION})")
set(CPACK_COMPONENT_PYTHON_DESCRIPTION "Python bindings for libkorvex3
Drive a Korvex fiscal cash register from Python through libkorvex3.")

include(CPack)
