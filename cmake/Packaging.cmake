# Installation layout and the Debian package.
#
# The program file, its window module (in window/) and its guide live together in lib/torvane/ so that
# the program finds its window and the help command its guide beside the real program file;
# bin/torvane is a link to it.

set(TORVANE_PKGDIR lib/torvane)

install(TARGETS torvane RUNTIME DESTINATION ${TORVANE_PKGDIR})
# A module that is loaded, not run, carries no execute bits.
install(TARGETS torvane_window_module LIBRARY DESTINATION ${TORVANE_PKGDIR}/window
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
install(FILES ${CMAKE_SOURCE_DIR}/resources/Readme.txt ${CMAKE_SOURCE_DIR}/resources/Readme.en.txt
        DESTINATION ${TORVANE_PKGDIR})
install(CODE [[
  set(bindir "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/bin")
  file(MAKE_DIRECTORY "${bindir}")
  file(REMOVE "${bindir}/torvane")
  file(CREATE_LINK "../lib/torvane/torvane" "${bindir}/torvane" SYMBOLIC)
  message(STATUS "Installing: ${bindir}/torvane -> ../lib/torvane/torvane")
]])

# The manual page and the changelog are installed compressed, as Debian wants them.
set(TORVANE_PAGE ${CMAKE_BINARY_DIR}/torvane.1)
configure_file(${CMAKE_SOURCE_DIR}/resources/torvane.1.in ${TORVANE_PAGE} @ONLY)
add_custom_command(OUTPUT ${TORVANE_PAGE}.gz
  COMMAND sh -c "gzip -9n < \"$0\" > \"$1\"" ${TORVANE_PAGE} ${TORVANE_PAGE}.gz
  DEPENDS ${TORVANE_PAGE} VERBATIM)
set(TORVANE_CHANGELOG ${CMAKE_SOURCE_DIR}/packaging/changelog)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/changelog.gz
  COMMAND sh -c "gzip -9n < \"$0\" > \"$1\"" ${TORVANE_CHANGELOG} ${CMAKE_BINARY_DIR}/changelog.gz
  DEPENDS ${TORVANE_CHANGELOG} VERBATIM)
add_custom_target(torvane_docs ALL DEPENDS ${TORVANE_PAGE}.gz ${CMAKE_BINARY_DIR}/changelog.gz)
install(FILES ${TORVANE_PAGE}.gz DESTINATION share/man/man1)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright ${CMAKE_BINARY_DIR}/changelog.gz
        DESTINATION share/doc/torvane)

# Completions where the shells look for them: bash-completion loads them on demand; zsh reads
# Debian's vendor folder under /usr and its own site folder elsewhere.
install(FILES ${CMAKE_SOURCE_DIR}/resources/completions/torvane.bash
        DESTINATION share/bash-completion/completions RENAME torvane)
install(CODE "
  if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
    set(zshdir share/zsh/vendor-completions)
  else()
    set(zshdir share/zsh/site-functions)
  endif()
  file(INSTALL \"${CMAKE_SOURCE_DIR}/resources/completions/_torvane\"
       DESTINATION \"\${CMAKE_INSTALL_PREFIX}/\${zshdir}\")
")

# The desktop entry and the software-centre metadata are named by the program's id, which
# the metadata names again as its launchable.
set(TORVANE_APP_ID com.example.torvane)
install(FILES ${CMAKE_SOURCE_DIR}/resources/${TORVANE_APP_ID}.desktop DESTINATION share/applications)
configure_file(${CMAKE_SOURCE_DIR}/resources/${TORVANE_APP_ID}.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/${TORVANE_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/${TORVANE_APP_ID}.metainfo.xml DESTINATION share/metainfo)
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
# Each line of the long description stays within 80 columns once dpkg indents it.
set(CPACK_PACKAGE_DESCRIPTION
    "Torvane fills an editable plain-text window with the full path of every\nfile and subfolder below a folder, found recursively, and lets you sort,\ncopy, search, replace and save the list. English and Japanese interface.\n.\nWithout a window (--print) it writes the same list to standard output, for\nterminals and scripts.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY torvane)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Without a Japanese font every character of the interface is drawn as a box. The collation
# library is loaded, not linked, so the scan of the linked libraries does not see it.
find_package(ICU REQUIRED COMPONENTS i18n)
string(REGEX MATCH "^[0-9]+" TORVANE_ICU_MAJOR "${ICU_VERSION}")
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libicu${TORVANE_ICU_MAJOR}, fonts-ipafont-gothic | fonts-japanese-gothic")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, xdg-utils, qt6-gtk-platformtheme")
set(CPACK_STRIP_FILES ON)
include(CPack)
