# Installation and the Debian package.
#   cmake --install build --prefix /usr          installs Corvane
#   (cd build && cpack -G DEB)                    builds corvane_<version>_<arch>.deb
include(GNUInstallDirs)

# Reverse domain name of example.org, which is reserved for examples and so can never name a real site.
set(CORVANE_APP_ID org.example.corvane)

install(TARGETS corvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES packaging/corvane.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/${CORVANE_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES packaging/icons/scalable/corvane.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 32 48 64 128 256)
    install(FILES packaging/icons/${size}x${size}/corvane.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME corvane)
set(CPACK_PACKAGE_VENDOR "The Corvane developers")
set(CPACK_PACKAGE_CONTACT "The Corvane developers <developers@corvane.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor for writing HTML pages by hand")
set(CPACK_PACKAGE_DESCRIPTION
    "Corvane edits the source of HTML pages as plain text, one window per page inside a main window.\n\
Menu commands put tags at the caret or around the selection, and a page wizard builds whole pages.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps finds the Qt libraries the program links. What Qt loads at run time needs no entry of
# its own: the X11 platform plugin ships in libqt6gui6, and PNG pictures are read by QtGui itself.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# GIO is loaded when a page first goes to the web browser, so dpkg-shlibdeps does not see it: its package
# is named here, from the version its functions that Corvane calls first came in.
# Enchant, which checks the spelling, is loaded in the same way, when spelling is first needed; an
# English dictionary is recommended so that it has one to check with.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libglib2.0-0 (>= 2.24.0), libenchant-2-2")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "hunspell-en-us")
include(CPack)

if(BUILD_TESTING)
    add_subdirectory(tests/packaging)
endif()
