# Installing and packaging: the GNU layout (bin/tarn, libexec/tarn/recover, share/tarn for the
# data, the man pages, share/doc/tarn), and a Debian package made with CPack from the same
# install. The editor finds its data and the recovery program from its own directory, so the
# paths between the install directories are built in, not the prefix: a tree installed under
# any prefix, or unpacked from the package, works without settings.

set(TARN_DATADIR ${CMAKE_INSTALL_DATADIR}/tarn)
set(TARN_LIBEXECDIR ${CMAKE_INSTALL_LIBEXECDIR}/tarn)
set(TARN_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/tarn)
file(RELATIVE_PATH share_from_bin /p/${CMAKE_INSTALL_BINDIR} /p/${TARN_DATADIR})
file(RELATIVE_PATH lib_from_bin /p/${CMAKE_INSTALL_BINDIR} /p/${TARN_LIBEXECDIR})
target_compile_definitions(tarn_base PUBLIC
  TARN_INSTALLED_SHARE="${share_from_bin}" TARN_INSTALLED_LIB="${lib_from_bin}")

# Man pages, compressed as Debian and most systems keep them.
set(MAN_PAGES tarn.1 tarn-recover.1)
set(MAN_GZ)
foreach(page ${MAN_PAGES})
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/man/${page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND gzip -9n -c ${CMAKE_SOURCE_DIR}/man/${page} > ${CMAKE_BINARY_DIR}/man/${page}.gz
    DEPENDS ${CMAKE_SOURCE_DIR}/man/${page})
  list(APPEND MAN_GZ ${CMAKE_BINARY_DIR}/man/${page}.gz)
endforeach()
add_custom_target(man_pages ALL DEPENDS ${MAN_GZ})

# The editor is a component of its own: an install takes the editor as built, the package
# takes the package's editor and Debian's documents (component package, installed only when
# asked for).
install(TARGETS tarn RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT editor)
install(TARGETS tarn_package_editor RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  COMPONENT package EXCLUDE_FROM_ALL)
install(TARGETS recover RUNTIME DESTINATION ${TARN_LIBEXECDIR})
install(DIRECTORY doc/ DESTINATION ${TARN_DATADIR})
install(FILES ${MAN_GZ} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES README.md DESTINATION ${TARN_DOCDIR})
install(FILES examples/tarn.rc DESTINATION ${TARN_DOCDIR}/examples)

# The Debian package: "cpack -G DEB" in the build directory. The maintainer's address must
# have a real mail domain's form; set your own.
set(TARN_PACKAGE_MAINTAINER "Tarn developers <tarn@example.org>" CACHE STRING
  "Maintainer named in the Debian package and its changelog")
if(TARN_PACKAGE_MAINTAINER STREQUAL "Tarn developers <tarn@localhost>") # an older default, no mail domain
  set_property(CACHE TARN_PACKAGE_MAINTAINER PROPERTY VALUE "Tarn developers <tarn@example.org>")
endif()
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarn)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY ${PROJECT_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${TARN_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGE_DESCRIPTION "Tarn is a full-screen, keyboard-driven text editor in the Emacs tradition.
The text of every buffer lives in a temporary line-store file behind a small
cache, so huge files cost little memory, and a crash leaves every modified
buffer behind for its recovery program (tarn -r).")
set(CPACK_STRIP_FILES ON)
# One package of every component but the editor as built.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL Unspecified package)
# What Debian asks of every package's documentation: the copyright in its machine-readable
# form and the changelog, compressed as dpkg keeps changelogs.
configure_file(${CMAKE_SOURCE_DIR}/cmake/debian/changelog.in ${CMAKE_BINARY_DIR}/debian/changelog @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/debian/changelog.gz
  COMMAND gzip -9n -c ${CMAKE_BINARY_DIR}/debian/changelog > ${CMAKE_BINARY_DIR}/debian/changelog.gz
  DEPENDS ${CMAKE_BINARY_DIR}/debian/changelog)
add_custom_target(package_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/debian/changelog.gz)
install(FILES ${CMAKE_SOURCE_DIR}/cmake/debian/copyright ${CMAKE_BINARY_DIR}/debian/changelog.gz
  DESTINATION ${TARN_DOCDIR} COMPONENT package EXCLUDE_FROM_ALL)
# The maintainer scripts register tarn as an "editor" alternative and remove it again.
set(TARN_PACKAGE_BIN ${CPACK_PACKAGING_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR})
set(TARN_PACKAGE_MAN ${CPACK_PACKAGING_INSTALL_PREFIX}/${CMAKE_INSTALL_MANDIR}/man1)
foreach(script postinst prerm)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/debian/${script}.in
    ${CMAKE_BINARY_DIR}/debian/${script} @ONLY
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)
endforeach()
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
  ${CMAKE_BINARY_DIR}/debian/postinst ${CMAKE_BINARY_DIR}/debian/prerm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
