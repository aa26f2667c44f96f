# What is installed beside the programs: the manual pages (the version filled
# in), Lunadesk's AppStream metainfo, and the test of the Debian packages that
# debian/ builds (scripts/package.sh). Compression and the documentation
# folders are debhelper's work.
set(PL_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)

# pl_install_man_page(<page> COMPONENT <component>): docs/man/<page>.1 into
# man1, with @PROJECT_VERSION@ replaced.
function(pl_install_man_page page)
  cmake_parse_arguments(P "" "COMPONENT" "" ${ARGN})
  set(configured ${PROJECT_BINARY_DIR}/docs/man/${page}.1)
  configure_file(${PROJECT_SOURCE_DIR}/docs/man/${page}.1 ${configured} @ONLY)
  install(FILES ${configured} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT ${P_COMPONENT})
endfunction()
pl_install_man_page(lunadesk COMPONENT lunadesk)
pl_install_man_page(lunarcal COMPONENT lunarcal)
pl_install_man_page(reelwright COMPONENT reelwright)
pl_install_man_page(photoloom-host COMPONENT host)

install(FILES ${PL_PACKAGING_DIR}/lunadesk/com.photoloom.lunadesk.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT lunadesk)

# The programs are built by the time anything is installed (the build of
# all, or the package build of the programs alone).
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

# The three Debian packages built from a copy of this tree with
# dpkg-buildpackage and checked (never installed). It builds the programs
# once more, so it runs in the normal build only, and apart from the unit
# tests (label package).
find_program(PL_DPKG_BUILDPACKAGE dpkg-buildpackage)
if(PL_DPKG_BUILDPACKAGE AND NOT PL_SANITIZE AND NOT PL_FUZZ)
  add_test(NAME debian_package
           COMMAND bash ${PL_PACKAGING_DIR}/tests/package_test.sh ${PROJECT_SOURCE_DIR}
                   ${PROJECT_BINARY_DIR}/debian-package ${PROJECT_VERSION}
                   ${PL_PACKAGING_DIR}/tests/check_lunadesk_picture.py)
  # The package build compiles on both cores.
  set_tests_properties(debian_package PROPERTIES LABELS package TIMEOUT 2400 PROCESSORS 2)
endif()

# The changelog and the project are one version.
add_test(NAME debian_changelog_version
         COMMAND bash -c "head -1 \"$0/debian/changelog\" | grep -qF \"photoloom-tools ($1)\""
                 ${PROJECT_SOURCE_DIR} ${PROJECT_VERSION})
set_tests_properties(debian_changelog_version PROPERTIES LABELS unit)
