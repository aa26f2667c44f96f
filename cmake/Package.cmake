# Documentation installed with the programs, and the Debian package
# photoloom-tools that CPack makes of everything installed.
set(PL_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/photoloom-tools)
set(PL_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(PL_PACKAGE_MAINTAINER "Photoloom tools maintainers <maintainers@photoloom.example>" CACHE STRING
    "The package's maintainer, as Debian's Maintainer field and the changelog name it")

# Manual pages (roff sources in docs/man) and the changelog get the version
# filled in and are compressed as Debian wants them: best compression, no
# name or time stamp in the header, so the same sources give the same bytes.
find_program(PL_GZIP gzip REQUIRED)
set(pl_man_pages lunadesk reelwright photoloom-host lunarcal)
set(pl_compressed_docs)
function(pl_compress_text source output)
  set(plain ${CMAKE_CURRENT_BINARY_DIR}/docs/${output})
  configure_file(${source} ${plain} @ONLY)
  add_custom_command(OUTPUT ${plain}.gz
    COMMAND ${PL_GZIP} -9nkf ${plain}
    DEPENDS ${plain}
    VERBATIM)
  set(pl_compressed_docs ${pl_compressed_docs} ${plain}.gz PARENT_SCOPE)
endfunction()
foreach(page ${pl_man_pages})
  pl_compress_text(${PROJECT_SOURCE_DIR}/docs/man/${page}.1 ${page}.1)
  list(APPEND pl_man_files ${CMAKE_CURRENT_BINARY_DIR}/docs/${page}.1.gz)
endforeach()
pl_compress_text(${PL_PACKAGING_DIR}/changelog changelog)
add_custom_target(pl_docs ALL DEPENDS ${pl_compressed_docs})

install(FILES ${pl_man_files} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT doc)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PL_PACKAGING_DIR}/copyright
              ${CMAKE_CURRENT_BINARY_DIR}/docs/changelog.gz
        DESTINATION ${PL_DOC_DIR} COMPONENT doc)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME photoloom-tools)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${PL_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Lunadesk lunar desk calendar and Reelwright video export runner")
set(CPACK_PACKAGE_DESCRIPTION "The desktop tools of the Photoloom photo and video product.
Lunadesk is a small skinned desk calendar that shows a month with its
Chinese lunar dates, the stem-branch year, the zodiac animal and the solar
terms, with today's date and a clock. lunarcal prints the same calendar on
the terminal and writes iCalendar files of lunar days, solar terms and
festivals for 1901 to 2050.
Reelwright renders a video export job (clips, pictures, sound and lyric
pictures) to a VCD, SVCD, DVD or AVI file and reports its progress to the
host's windows; photoloom-host exports a project described by a JSON
manifest through it from the terminal.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/package)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the programs link come from dpkg-shlibdeps (libmlt7 among
# them, whose mlt-7 folder holds the modules the video component loads); what
# the programs open by path it cannot see: the two Chinese fonts, and Xvfb,
# with which the host gives Reelwright a display when there is none. Debian
# wants X font packages recommended, not depended on; apt installs what a
# package recommends.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-arphic-uming")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xfonts-wqy, xvfb")
include(CPack)
# CPack installs before it packs; the programs are built by then (the build
# of all, or scripts/package.sh), so its install step builds nothing more.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

# The package made from this build tree, checked and run from an extracted
# copy (not installed).
find_program(PL_DPKG_DEB dpkg-deb)
if(PL_DPKG_DEB)
  add_test(NAME photoloom_tools_package
           COMMAND bash ${PL_PACKAGING_DIR}/tests/package_test.sh ${CMAKE_CPACK_COMMAND} ${PROJECT_BINARY_DIR}/CPackConfig.cmake
                   ${PROJECT_VERSION} ${PL_PACKAGING_DIR}/tests/check_lunadesk_picture.py)
  # Reelwright runs MLT, whose lasting allocations the video component's
  # suppressions cover.
  set_tests_properties(photoloom_tools_package PROPERTIES LABELS unit TIMEOUT 300
    ENVIRONMENT "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/videoedit/tests/lsan.supp:print_suppressions=0")
endif()
