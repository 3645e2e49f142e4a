# Installs like a Linux desktop game: the executable in <prefix>/bin, its assets in
# <prefix>/share/stockroom/assets (Directories::AssetsFor finds them from the executable's own
# place, so these two destinations stay fixed), the desktop entry, the AppStream metainfo that
# software centres list it by, the hicolor icons, and the README with our licence, the Debian
# copyright file and the licences of what we ship from others in <prefix>/share/doc/stockroom.
install(TARGETS stockroom RUNTIME DESTINATION bin)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION share/stockroom/assets)
install(FILES ${PROJECT_SOURCE_DIR}/dist/linux/stockroom.desktop DESTINATION share/applications)
install(FILES ${PROJECT_SOURCE_DIR}/dist/linux/stockroom.metainfo.xml DESTINATION share/metainfo
    RENAME com.stockroom.sortgoods.metainfo.xml)
foreach(size 16 24 32 48 64 128 256 512)
    install(FILES ${PROJECT_SOURCE_DIR}/dist/linux/icons/${size}x${size}.png
        DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME stockroom.png)
endforeach()
install(FILES
    ${PROJECT_SOURCE_DIR}/README.md
    ${PROJECT_SOURCE_DIR}/LICENSE
    ${PROJECT_SOURCE_DIR}/dist/linux/copyright
    ${PROJECT_SOURCE_DIR}/assets/page/LICENSE-bootstrap
    ${PROJECT_SOURCE_DIR}/assets/fonts/CherryBomb-OFL.txt
    ${PROJECT_SOURCE_DIR}/assets/fonts/Quicksand-OFL.txt
    DESTINATION share/doc/stockroom)

# `cpack` in a build tree makes the Debian package. dpkg-shlibdeps turns the libraries the
# executable links (the SDL2 family, SQLite, vorbisfile, the C and C++ runtimes) into the
# package's dependencies; the ones it opens at run time are named here. chromium only shows the
# cash-out page, so it is recommended.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME stockroom)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Stockroom developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "casual goods-sorting puzzle game")
set(CPACK_PACKAGE_DESCRIPTION "Shelves of drinks and packaged goods fall into a six-column board; tap a good to move it into the slot bar, where three of a kind burst.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Stockroom developers <dev@stockroom.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcurl4, libsdl2-mixer-2.0-0, libsdl2-image-2.0-0")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS chromium)
include(CPack)
