# The installed layout, shared by `cmake --install` and the Debian package:
# each program in a folder of its own under lib/photoloom-tools, with what
# must lie beside it, and a command of the same name in bin. The programs
# find their neighbours from their own path (/proc/self/exe), which sees
# through the link.
include(GNUInstallDirs)
set(PL_INSTALL_HOME lib/photoloom-tools)

# pl_install_program(<target> COMPONENT <component>): the program into
# PL_INSTALL_HOME/<target>/ and the relative link bin/<target> to it.
function(pl_install_program target)
  cmake_parse_arguments(P "" "COMPONENT" "" ${ARGN})
  set(home ${PL_INSTALL_HOME}/${target})
  install(TARGETS ${target} RUNTIME DESTINATION ${home} COMPONENT ${P_COMPONENT})
  install(CODE "
    set(pl_link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${target}\")
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(CREATE_LINK ../${home}/${target} \"\${pl_link}\" SYMBOLIC)
    message(STATUS \"Installing: \${pl_link}\")"
    COMPONENT ${P_COMPONENT})
endfunction()
