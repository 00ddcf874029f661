# Precompiled headers for the targets with many sources: Qt, nlohmann/json, spdlog (and gtest for
# the tests) dominate each file's compile time, and CI builds the tree four times on two cores.
option(KORVEX3_PCH "Precompile the common third-party headers" ON)

set(korvex3_common_headers <QByteArray> <QString> <QDataStream> <QList> <QMap> <nlohmann/json.hpp> <spdlog/spdlog.h>)

function(korvex3_precompile target)
  if(KORVEX3_PCH AND TARGET ${target})
    target_precompile_headers(${target} PRIVATE ${korvex3_common_headers} ${ARGN})
  endif()
endfunction()

function(korvex3_precompile_all)
  foreach(target korvex3_wire_objects korvex3_objects korvex3_sim korvex3_cli korvex3d_core korvex3d_http)
    korvex3_precompile(${target})
  endforeach()
  if(NOT TARGET korvex3_test_support)
    return()
  endif()
  korvex3_precompile(korvex3_test_support <gtest/gtest.h>)
  if(NOT KORVEX3_PCH)
    return()
  endif()
  # One header for all test programs: they are compiled with the support library's flags.
  get_property(tests DIRECTORY ${CMAKE_SOURCE_DIR}/tests PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${tests})
    if(target MATCHES "^test_")
      target_precompile_headers(${target} REUSE_FROM korvex3_test_support)
    endif()
  endforeach()
endfunction()
