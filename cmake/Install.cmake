# cmake --install: the programs in bin/, the web module in lib/formrun/, the flash player and
# the manual pages under share/. The engine finds the module and the player from its own
# folder, so the tree works wherever it is installed. `make package` builds a .deb of it.
include(GNUInstallDirs)

install(TARGETS formrun formpack RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET formrun_web)
  install(TARGETS formrun_web LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/formrun)
  install(DIRECTORY ${CMAKE_BINARY_DIR}/ruffle/ DESTINATION ${CMAKE_INSTALL_DATADIR}/formrun/ruffle)
endif()

# Manual pages, compressed as Debian installs them.
set(formrun_man_pages)
foreach(page formrun.1 formpack.1)
  set(compressed ${CMAKE_BINARY_DIR}/man/${page}.gz)
  add_custom_command(
    OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND gzip -9 -n -c ${CMAKE_SOURCE_DIR}/man/${page} > ${compressed}
    DEPENDS ${CMAKE_SOURCE_DIR}/man/${page}
    COMMENT "Compressing the manual page ${page}")
  list(APPEND formrun_man_pages ${compressed})
endforeach()
add_custom_target(formrun_man_pages ALL DEPENDS ${formrun_man_pages})
install(FILES ${formrun_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME formrun)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# An address on a domain kept for examples: well formed, as the archive tools want it.
set(CPACK_PACKAGE_CONTACT "formrun developers <formrun@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "runs one-window desktop applications made in a visual builder")
# The extended description as Debian shows it: lines of at most 80 characters.
set(CPACK_PACKAGE_DESCRIPTION "formrun rebuilds an application's window from the project package appended
to an executable and runs the author's actions on events; formpack builds,
unpacks, dumps and checks such packages.")
# A Debian revision: the package is not Debian-native, so its changelog is
# changelog.Debian.gz.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE formrun_deb_arch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(formrun_deb_arch)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${formrun_deb_arch})
endif()
# Qt and WebEngine, libcurl (loaded on the first transfer, so no linker would find it), the
# media player, the fonts of the same metrics as the ones applications name, and a font of
# Chinese, Japanese and Korean letters for fontconfig to fall back to.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "libc6, libstdc++6, libqt6core6, libqt6gui6, libqt6widgets6, libqt6network6, libqt6webenginecore6, libqt6webenginewidgets6, libqt6quick6, libcurl4, mplayer, fonts-wine, fonts-liberation2, fonts-crosextra-carlito, fonts-crosextra-caladea, fonts-wqy-microhei")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, xdg-utils")

# The package's copyright file and its changelog, where Debian has them.
set(formrun_deb_version ${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE})
configure_file(${CMAKE_SOURCE_DIR}/cmake/debian/changelog.in ${CMAKE_BINARY_DIR}/debian/changelog.Debian @ONLY)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/debian/changelog.Debian.gz
  COMMAND gzip -9 -n -f -k ${CMAKE_BINARY_DIR}/debian/changelog.Debian
  DEPENDS ${CMAKE_BINARY_DIR}/debian/changelog.Debian
  COMMENT "Compressing the package's changelog")
add_custom_target(formrun_deb_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/debian/changelog.Debian.gz)
install(FILES ${CMAKE_SOURCE_DIR}/cmake/debian/copyright ${CMAKE_BINARY_DIR}/debian/changelog.Debian.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/formrun)
include(CPack)
