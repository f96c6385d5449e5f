# The Debian package: what a desktop and a system need besides the two
# programs (whose own install rules sit beside their targets), and CPack's
# settings. Built by scripts/build-package.sh:
#   cmake --preset package (with dpkg-buildflags' flags) && cpack -G DEB
include(GNUInstallDirs)

set(_pkg ${CMAKE_CURRENT_LIST_DIR})

# Manual pages, compressed as Debian keeps them; -n leaves the time stamp out
# so that the same sources give the same package.
set(_man_pages vortak-7.1 vortak7-chatd.8)
set(_man_gz)
foreach(page IN LISTS _man_pages)
  set(_gz ${CMAKE_BINARY_DIR}/packaging/${page}.gz)
  add_custom_command(OUTPUT ${_gz}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
                     COMMAND gzip -9n -c ${_pkg}/${page} > ${_gz}
                     DEPENDS ${_pkg}/${page} VERBATIM)
  list(APPEND _man_gz ${_gz})
  string(REGEX MATCH "[0-9]$" _section ${page})
  install(FILES ${_gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${_section} COMPONENT manual)
endforeach()
add_custom_target(vortak_man_pages ALL DEPENDS ${_man_gz})

# The copyright and licences of what the package holds, in Debian's
# machine-readable format, and the package's changelog, compressed as Debian
# keeps it (a native package's changelog.gz), where Debian keeps every package's.
set(_changelog_gz ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(OUTPUT ${_changelog_gz}
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
                   COMMAND gzip -9n -c ${_pkg}/changelog > ${_changelog_gz}
                   DEPENDS ${_pkg}/changelog VERBATIM)
add_custom_target(vortak_changelog ALL DEPENDS ${_changelog_gz})
install(FILES ${_pkg}/copyright ${_changelog_gz} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vortak7 COMPONENT doc)

install(FILES ${_pkg}/com.vortak7.desktop.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT desktop)

# The chat service: its unit where Debian 12 keeps packaged units, its
# settings as a configuration file that an upgrade does not overwrite.
find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
  pkg_get_variable(_unit_dir systemd systemdsystemunitdir)
endif()
if(NOT _unit_dir)
  set(_unit_dir /lib/systemd/system)
endif()
set(VORTAK_SYSTEMD_UNIT_DIR ${_unit_dir} CACHE PATH "Where the chat service's systemd unit is installed")
install(FILES ${_pkg}/vortak7-chatd.service DESTINATION ${VORTAK_SYSTEMD_UNIT_DIR} COMPONENT server)
install(FILES ${_pkg}/vortak7-chatd.default DESTINATION ${CMAKE_INSTALL_FULL_SYSCONFDIR}/default
        RENAME vortak7-chatd COMPONENT server)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vortak7)
set(CPACK_PACKAGE_VENDOR vortak7)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "VORTAK-7 developers <dev@vortak7.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "VORTAK-7 - Тактический Трекер Задач")
set(CPACK_PACKAGE_DESCRIPTION
    "A desktop task tracker in the look of a tactical console, with an\n\
urgent/important matrix, a kanban board, a month calendar, a day planner,\n\
reminders and a small chat for the people of one local network.\n\
The interface is in Russian.\n\
\n\
The package holds the desktop program (vortak-7) and the headless chat\n\
server (vortak7-chatd) with a systemd unit that is not enabled.")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Depends: from the shared libraries the programs actually link (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The document's Russian text falls back to Liberation Sans and Mono; its
# texts use emoji ("⏰", "📋") that show as empty boxes without a colour emoji font.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation, fonts-noto-color-emoji")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${_pkg}/debian/conffiles ${_pkg}/debian/postinst ${_pkg}/debian/prerm ${_pkg}/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
