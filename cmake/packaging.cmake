# Debian packages made by CPack (scripts/package): "pyx-tui", the terminal program with the
# files both programs share, installable without any window library; and "pyx", the program
# with the window, its desktop entry and icon, which depends on "pyx-tui" for the shared files.
# The libraries each program links become its dependencies through dpkg-shlibdeps.

# The package version: the date and hash of the last commit, as the programs print them.
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env TZ=UTC git -C ${CMAKE_SOURCE_DIR} log -1 --abbrev=7
          --date=format-local:%Y%m%d --format=%cd+%h
  OUTPUT_VARIABLE PYX_PACKAGE_VERSION RESULT_VARIABLE rc ERROR_QUIET
  OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT rc EQUAL 0 OR PYX_PACKAGE_VERSION STREQUAL "")
  set(PYX_PACKAGE_VERSION "0")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pyx)
set(CPACK_PACKAGE_VERSION ${PYX_PACKAGE_VERSION})
set(CPACK_PACKAGE_VENDOR "the pyx developers")
set(CPACK_PACKAGE_CONTACT "pyx developers <pyx@localhost>")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL tui gui)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_LICENSE GPL-3+)

set(CPACK_DEBIAN_TUI_PACKAGE_NAME pyx-tui)
set(CPACK_DEBIAN_TUI_DESCRIPTION "Markdown reader for the terminal\n\
pyx-tui shows Markdown documents in a full-screen terminal viewer with search, a\n\
document list and links, prints them as styled terminal text, and exports them as one\n\
self-contained HTML page. It links no graphics library.")
set(CPACK_DEBIAN_GUI_PACKAGE_NAME pyx)
set(CPACK_DEBIAN_GUI_PACKAGE_SECTION x11)
# Not linked, so not computed: the shared files, a font and an OpenGL driver.
set(CPACK_DEBIAN_GUI_PACKAGE_DEPENDS
    "pyx-tui (= ${PYX_PACKAGE_VERSION}), fonts-dejavu-core, libgl1-mesa-dri")
set(CPACK_DEBIAN_GUI_PACKAGE_RECOMMENDS "fonts-dejavu-extra, xdg-utils")
set(CPACK_DEBIAN_GUI_DESCRIPTION "Markdown reader for the terminal and a native window\n\
pyx shows Markdown documents in a desktop window with a table of contents, search,\n\
light and dark themes and live reload, besides everything pyx-tui does.")

include(CPack)
