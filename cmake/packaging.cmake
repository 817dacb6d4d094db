# Installation and the Debian package.
#
# The version number lives only in project(... VERSION ...): the program's
# --version, the manual page, the changelogs and the package take it from
# there. Everything generated here lands in the build folder:
#   gvl2db.1, gvl2db.1.gz          the manual page with the version filled in
#   doc/changelog.gz                CHANGELOG.md, as Debian names an upstream changelog
#   doc/copyright                   machine-readable copyright: LICENSE and EPICS-LICENSE
#   doc/changelog.Debian            the package's own changelog, compressed into
#   deb/usr/share/doc/gvl2db/       the tree added to the package only, with
#   deb/usr/share/lintian/overrides the lintian tag overridden (cmake/lintian-overrides)
include(GNUInstallDirs)

find_program(GVL2DB_GZIP gzip REQUIRED)

set(GVL2DB_CONTACT "gvl2db maintainers <maintainers@users.noreply.example>")
set(GVL2DB_DEB_RELEASE 1)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The files of the package only, laid out as they are installed; made anew
# at each configuration, so that nothing left from an earlier one is packaged.
set(GVL2DB_DEB_ROOT ${CMAKE_CURRENT_BINARY_DIR}/deb)
file(REMOVE_RECURSE ${GVL2DB_DEB_ROOT})
set(GVL2DB_DEB_SHARE ${GVL2DB_DEB_ROOT}${CPACK_PACKAGING_INSTALL_PREFIX}/${CMAKE_INSTALL_DATAROOTDIR})

# A license file as the text of a copyright file's License paragraph: each
# line indented by one blank, an empty line written as " .".
function(gvl2db_license_paragraph file out_var)
  file(READ "${file}" text)
  string(REGEX REPLACE "\n+$" "" text "${text}")
  string(REPLACE "\n" "\n " text " ${text}")
  string(REGEX REPLACE "\n +\n" "\n .\n" text "${text}")
  string(REGEX REPLACE "\n +\n" "\n .\n" text "${text}")
  set(${out_var} "${text}" PARENT_SCOPE)
endfunction()

gvl2db_license_paragraph("${PROJECT_SOURCE_DIR}/LICENSE" GVL2DB_LICENSE_TEXT)
gvl2db_license_paragraph("${PROJECT_SOURCE_DIR}/src/epics/EPICS-LICENSE" GVL2DB_EPICS_LICENSE_TEXT)
configure_file(cmake/copyright.in doc/copyright @ONLY)

configure_file(docs/gvl2db.1.in gvl2db.1 @ONLY)
configure_file(CHANGELOG.md doc/changelog COPYONLY)

# The entry's date: the build's, or SOURCE_DATE_EPOCH's for a reproducible package.
string(TIMESTAMP GVL2DB_DEB_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(cmake/changelog.Debian.in doc/changelog.Debian @ONLY)
configure_file(cmake/lintian-overrides
  ${GVL2DB_DEB_SHARE}/lintian/overrides/${PROJECT_NAME} COPYONLY
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

# Compressed as Debian wants them: gzip -9, without name or time stamp.
set(GVL2DB_DEB_DOC ${GVL2DB_DEB_SHARE}/doc/${PROJECT_NAME})
file(MAKE_DIRECTORY ${GVL2DB_DEB_DOC})
# The package takes these folders with their modes: 0755 whatever the umask.
file(CHMOD_RECURSE ${GVL2DB_DEB_ROOT} DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(GVL2DB_COMPRESSED)
foreach(pair IN ITEMS
    "gvl2db.1|gvl2db.1.gz"
    "doc/changelog|doc/changelog.gz"
    "doc/changelog.Debian|${GVL2DB_DEB_DOC}/changelog.Debian.gz")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 plain)
  list(GET pair 1 compressed)
  cmake_path(ABSOLUTE_PATH plain BASE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  cmake_path(ABSOLUTE_PATH compressed BASE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  add_custom_command(OUTPUT "${compressed}"
    COMMAND ${CMAKE_COMMAND} -DGZIP=${GVL2DB_GZIP} -DIN=${plain} -DOUT=${compressed}
      -P ${PROJECT_SOURCE_DIR}/cmake/gzip.cmake
    DEPENDS "${plain}" ${PROJECT_SOURCE_DIR}/cmake/gzip.cmake
    VERBATIM)
  list(APPEND GVL2DB_COMPRESSED "${compressed}")
endforeach()
add_custom_target(gvl2db_docs ALL DEPENDS ${GVL2DB_COMPRESSED})

install(TARGETS gvl2db RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/gvl2db.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/doc/copyright ${CMAKE_CURRENT_BINARY_DIR}/doc/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The manual page, --version and CHANGELOG.md agree with the project version.
if(BUILD_TESTING)
  add_test(NAME release_files_carry_the_project_version
    COMMAND ${CMAKE_COMMAND}
      -DVERSION=${PROJECT_VERSION}
      -DBINARY=$<TARGET_FILE:gvl2db>
      -DMANPAGE_SOURCE=${PROJECT_SOURCE_DIR}/docs/gvl2db.1.in
      -DMANPAGE=${CMAKE_CURRENT_BINARY_DIR}/gvl2db.1
      -DCHANGELOG=${PROJECT_SOURCE_DIR}/CHANGELOG.md
      -P ${PROJECT_SOURCE_DIR}/cmake/check-release-files.cmake)
endif()

set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${GVL2DB_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "EPICS database generator for TwinCAT global variables")
set(CPACK_PACKAGE_DESCRIPTION
"gvl2db reads one TwinCAT global variables file (IEC 61131-3 VAR_GLOBAL
text) and writes an EPICS database with one record for every variable that
an OPC attribute comment publishes through the TwinCAT OPC server. Each
record's link names the OPC item, so that an EPICS IOC with OPC device
support serves the PLC variable as a channel. Record attribute comments in
the PLC source add or override record fields and add records.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${GVL2DB_DEB_RELEASE})
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The folders that the install rules create: 0755 whatever the umask.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# The tree of the package's own files, beside what the install rules put in.
set(CPACK_INSTALLED_DIRECTORIES "${GVL2DB_DEB_ROOT};.")
include(CPack)
