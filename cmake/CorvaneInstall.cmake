# Installing the suite (cmake --install, and the Debian package of ./x package).
#
#   bin/                       the programs
#   lib/corvane/               the modules programs load by their DOS names,
#                              and the platform's shared libraries
#   share/corvane/sample/      the sample workstations' scans
#   share/doc/corvane/         the README
#
# The programs find the modules beside them without CORVANE_MODULE_DIR: the
# kernel looks in ../lib/corvane from the program's own folder first.

set(corvane_programs corvane corvane-collect corvane-seed mibview netbios_tool nbresident)
set(corvane_libraries win16_kernel win16_gdi win16_display win16_user kvcomreq utils export
    mgmtlink bwcc commdlg vbrowse tbctl popinfo utilw mibdb invmaint import)

foreach(target IN LISTS corvane_programs)
  if(TARGET ${target})
    install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()
foreach(target IN LISTS corvane_libraries)
  if(TARGET ${target})
    install(TARGETS ${target} LIBRARY DESTINATION ${CORVANE_INSTALL_MODULEDIR})
  endif()
endforeach()
if(TARGET sample_scans)
  install(DIRECTORY ${CMAKE_BINARY_DIR}/share/corvane/sample/
          DESTINATION ${CMAKE_INSTALL_DATADIR}/corvane/sample
          FILES_MATCHING PATTERN "*.kvd" PATTERN "tree" EXCLUDE)
endif()
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian package: cpack -G DEB in the build folder (./x package).
set(CPACK_PACKAGE_NAME corvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Corvane on Linux developers <corvane@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Corvane desktop-management suite: software inventory console and tools")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION admin)
# The libraries' packages by dpkg-shlibdeps; the face the windows draw with
# is a font, which no library names.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS
    ${CMAKE_BINARY_DIR}/_CPack_Packages/Linux/DEB/${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-Linux/usr/${CORVANE_INSTALL_MODULEDIR})
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_GENERATOR DEB)
include(CPack)
