# korvex3_install_man_page(PAGE COMPONENT): installs the roff page PAGE (name.section) into its
# man section, compressed the way Debian wants it (gzip -9n: no name or time in the header).
# A page names the installed documents as @KORVEX3_DOC_DIR@, the folder under this build's prefix.
find_program(KORVEX3_GZIP gzip REQUIRED)
set(KORVEX3_DEV_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/libkorvex3-dev)
set(KORVEX3_DOC_DIR ${CMAKE_INSTALL_PREFIX}/${KORVEX3_DEV_DOC_DIR})

function(korvex3_install_man_page page component)
  get_filename_component(name ${page} NAME)
  string(REGEX MATCH "[0-9]$" section ${name})
  set(configured ${CMAKE_CURRENT_BINARY_DIR}/${name})
  configure_file(${page} ${configured} @ONLY)
  set(compressed ${configured}.gz)
  add_custom_command(OUTPUT ${compressed}
    COMMAND ${KORVEX3_GZIP} -9n -c ${configured} > ${compressed}
    DEPENDS ${configured} VERBATIM)
  add_custom_target(man_${name} ALL DEPENDS ${compressed})
  install(FILES ${compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section} COMPONENT ${component})
endfunction()
