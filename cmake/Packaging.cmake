# Installation layout and the Debian package.
#
# The program file and its guide live together in lib/torvane/ so that the help command,
# which looks beside the real program file, finds the guide; bin/torvane is a link to it.

set(TORVANE_PKGDIR lib/torvane)

install(TARGETS torvane RUNTIME DESTINATION ${TORVANE_PKGDIR})
install(FILES ${CMAKE_SOURCE_DIR}/resources/Readme.txt DESTINATION ${TORVANE_PKGDIR})
install(CODE [[
  set(bindir "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/bin")
  file(MAKE_DIRECTORY "${bindir}")
  file(REMOVE "${bindir}/torvane")
  file(CREATE_LINK "../lib/torvane/torvane" "${bindir}/torvane" SYMBOLIC)
  message(STATUS "Installing: ${bindir}/torvane -> ../lib/torvane/torvane")
]])
install(FILES ${CMAKE_SOURCE_DIR}/resources/torvane.desktop DESTINATION share/applications)
install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/torvane.svg
        DESTINATION share/icons/hicolor/scalable/apps)
foreach(size 16 24 32 48 64 128 256)
  install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/torvane-${size}.png
          DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME torvane.png)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME torvane)
set(CPACK_PACKAGE_VENDOR "The Torvane developers")
set(CPACK_PACKAGE_CONTACT "Torvane developers <torvane@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "List the full path of every file and folder below a folder")
set(CPACK_PACKAGE_DESCRIPTION
    "Torvane fills an editable plain-text window with the full path of every file and\n subfolder below a folder, found recursively, and lets you sort, copy, search,\n replace and save the list. Japanese user interface.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY torvane)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Without a Japanese font every character of the interface is drawn as a box.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic | fonts-japanese-gothic")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, xdg-utils, qt6-gtk-platformtheme")
set(CPACK_STRIP_FILES ON)
include(CPack)
