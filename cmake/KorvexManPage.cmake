# korvex3_install_man_page(PAGE COMPONENT): installs the roff page PAGE (name.section) into its
# man section, compressed the way Debian wants it (gzip -9n: no name or time in the header).
find_program(KORVEX3_GZIP gzip REQUIRED)

function(korvex3_install_man_page page component)
  get_filename_component(name ${page} NAME)
  string(REGEX MATCH "[0-9]$" section ${name})
  set(compressed ${CMAKE_CURRENT_BINARY_DIR}/${name}.gz)
  add_custom_command(OUTPUT ${compressed}
    COMMAND ${KORVEX3_GZIP} -9n -c ${page} > ${compressed}
    DEPENDS ${page} VERBATIM)
  add_custom_target(man_${name} ALL DEPENDS ${compressed})
  install(FILES ${compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section} COMPONENT ${component})
endfunction()
