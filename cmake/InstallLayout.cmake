# The installed layout, shared by `cmake --install` and the Debian packages:
# each program in a folder of its own under libexec/photoloom-tools (programs
# that people run through their command, not by that path), a command of
# the same name in bin linking to it, and the data it wants beside itself
# under share, linked into its folder. The programs find their neighbours
# from their own path (/proc/self/exe), which sees through the links.
include(GNUInstallDirs)
set(PL_INSTALL_HOME ${CMAKE_INSTALL_LIBEXECDIR}/photoloom-tools)

# pl_install_link(<link> <target> COMPONENT <component>): the relative
# symbolic link <link> (a path under the prefix) to <target> (likewise).
function(pl_install_link link target)
  cmake_parse_arguments(P "" "COMPONENT" "" ${ARGN})
  get_filename_component(link_dir ${link} DIRECTORY)
  file(RELATIVE_PATH relative /prefix/${link_dir} /prefix/${target})
  install(CODE "
    set(pl_link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${link}\")
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${link_dir}\")
    file(CREATE_LINK ${relative} \"\${pl_link}\" SYMBOLIC)
    message(STATUS \"Installing: \${pl_link}\")"
    COMPONENT ${P_COMPONENT})
endfunction()

# pl_install_program(<target> COMPONENT <component>): the program into
# PL_INSTALL_HOME/<target>/ and the link bin/<target> to it.
function(pl_install_program target)
  cmake_parse_arguments(P "" "COMPONENT" "" ${ARGN})
  set(home ${PL_INSTALL_HOME}/${target})
  install(TARGETS ${target} RUNTIME DESTINATION ${home} COMPONENT ${P_COMPONENT})
  pl_install_link(${CMAKE_INSTALL_BINDIR}/${target} ${home}/${target} COMPONENT ${P_COMPONENT})
endfunction()

# pl_install_data_beside(<target> <folder> COMPONENT <component>): the folder
# into share/<target>/ (data belongs under share), and a link of the same
# name beside the program, where it looks for it.
function(pl_install_data_beside target folder)
  cmake_parse_arguments(P "" "COMPONENT" "" ${ARGN})
  get_filename_component(name ${folder} NAME)
  install(DIRECTORY ${folder} DESTINATION ${CMAKE_INSTALL_DATADIR}/${target} COMPONENT ${P_COMPONENT})
  pl_install_link(${PL_INSTALL_HOME}/${target}/${name} ${CMAKE_INSTALL_DATADIR}/${target}/${name}
                  COMPONENT ${P_COMPONENT})
endfunction()
