# Installation and the Debian package.
#   cmake --install build --prefix /usr          installs Corvane
#   (cd build && cpack -G DEB)                    builds corvane_<version>_<arch>.deb
include(GNUInstallDirs)

# Reverse domain name of example.org, which is reserved for examples and so can never name a real site.
set(CORVANE_APP_ID org.example.corvane)

install(TARGETS corvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The preview's browser engine, where the program looks for it: lib/corvane/ of its prefix.
install(TARGETS corvane_webpreview LIBRARY DESTINATION lib/corvane)
# The manual page and the package's changelog, compressed as Debian has them (-n: no time stamp, so
# that two builds give the same bytes).
foreach(doc corvane.1 changelog)
    add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/packaging/${doc}.gz
        COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/packaging
        COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/packaging/${doc} > ${PROJECT_BINARY_DIR}/packaging/${doc}.gz
        DEPENDS ${PROJECT_SOURCE_DIR}/packaging/${doc} VERBATIM)
endforeach()
add_custom_target(corvane_docs ALL DEPENDS
    ${PROJECT_BINARY_DIR}/packaging/corvane.1.gz ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
install(FILES ${PROJECT_BINARY_DIR}/packaging/corvane.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES packaging/copyright ${PROJECT_BINARY_DIR}/packaging/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/corvane)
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
# Lines of at most 80 characters, as Debian's tools show them.
set(CPACK_PACKAGE_DESCRIPTION
    "Corvane edits the source of HTML pages as plain text, one window per page\n\
inside a main window. Menu commands put tags at the caret or around the\n\
selection, and a page wizard builds whole pages.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps finds the Qt libraries the program links. What Qt loads at run time needs no entry of
# its own: the X11 platform plugin ships in libqt6gui6, and PNG pictures are read by QtGui itself.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# GIO is loaded when a page first goes to the web browser, so dpkg-shlibdeps does not see it: its package
# is named here, from the version its functions that Corvane calls first came in. The preview's plugin
# is in the package, so dpkg-shlibdeps names QtWebEngine's libraries from it; Qt's SVG picture plugin
# (libqt6svg6), which Qt loads for a page's SVG pictures, is named here.
# Enchant, which checks the spelling, is loaded in the same way as GIO, when spelling is first needed; an
# English dictionary is recommended so that it has one to check with.
# The memo reads the text control's caret state through Qt's private headers (platform/typedcaret.cpp),
# whose layout holds for the Qt it was built with alone: Debian's Qt base packages provide
# qt6-base-abi at their exact version for programs that do so.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libglib2.0-0 (>= 2.24.0), libqt6svg6 (>= 6.4), libenchant-2-2, qt6-base-abi (= ${Qt6_VERSION})")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "hunspell-en-us")
include(CPack)

if(BUILD_TESTING)
    add_subdirectory(tests/packaging)
endif()
