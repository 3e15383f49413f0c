# The Debian package of the program: the same program files as the setup program lays out, under
# /opt/Norvane Lumetra, with the menu launcher in /usr/share/applications. `scripts/package` (or
# `cpack -G DEB` in the build folder) writes lumetra_<version>_<arch>.deb; Depends comes from the
# shared libraries the program and its plugin use (dpkg-shlibdeps).
set(deb_folder "/opt/Norvane Lumetra")
install(TARGETS Lumetra lumetra-render RUNTIME DESTINATION "${deb_folder}")
install(PROGRAMS ${LUMETRA_SUBMIT_PROGRAM} DESTINATION "${deb_folder}")
install(TARGETS lumetra_media LIBRARY DESTINATION "${deb_folder}/Data")
install(FILES ${LUMETRA_DATA_DIR}/OldFilm.Dat DESTINATION "${deb_folder}/Data")
install(FILES
    ${LUMETRA_PROGRAM_DIR}/Help.html
    ${LUMETRA_PROGRAM_DIR}/Complete.wav
    ${LUMETRA_PROGRAM_DIR}/Lumetra.png
    ${CMAKE_BINARY_DIR}/installer/Setup.ini
    ${PROJECT_SOURCE_DIR}/installer/Updata.dat
    DESTINATION "${deb_folder}")
install(DIRECTORY ${LUMETRA_PROGRAM_DIR}/Example DESTINATION "${deb_folder}" OPTIONAL)
# The package carries no updater: this marker tells the program's update check that the package
# manager updates this copy, so it only says that a newer version exists.
set(deb_marker ${CMAKE_BINARY_DIR}/installer/InstalledByPackage)
file(WRITE ${deb_marker} "Installed by the Debian package lumetra; the package manager updates this copy.\n")
install(FILES ${deb_marker} DESTINATION "${deb_folder}/Data")

set(deb_launcher ${CMAKE_BINARY_DIR}/installer/lumetra.desktop)
file(WRITE ${deb_launcher}
    "[Desktop Entry]\n"
    "Version=1.0\n"
    "Type=Application\n"
    "Name=Norvane Lumetra\n"
    "Comment=Put watermarks on videos\n"
    "Exec=\"${deb_folder}/Lumetra\"\n"
    "Path=${deb_folder}\n"
    "Icon=${deb_folder}/Lumetra.png\n"
    "Terminal=false\n"
    "Categories=AudioVideo;Video;\n")
install(FILES ${deb_launcher} DESTINATION share/applications)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lumetra)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Norvane Soft")
set(CPACK_PACKAGE_CONTACT "Norvane Soft <${LUMETRA_SUPPORT_MAIL}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Norvane Lumetra, a video watermarker")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${LUMETRA_HOME_PAGE})
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)
# Burnt-in text in every script, with emoji in colour: Qt falls back to these fonts per character.
set(deb_font_depends "fonts-noto-core, fonts-noto-cjk, fonts-noto-color-emoji")
if(CPACK_DEBIAN_PACKAGE_DEPENDS)
    string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", ${deb_font_depends}")
else()
    set(CPACK_DEBIAN_PACKAGE_DEPENDS ${deb_font_depends})
endif()
include(CPack)

# The headless renderer and the submit script on every user's path: links to the installed files
# (the renderer finds its plugin, the script the renderer, beside their real paths).
foreach(command lumetra-render lumetra-submit)
    file(CREATE_LINK "${deb_folder}/${command}" ${CMAKE_CURRENT_BINARY_DIR}/${command}-link SYMBOLIC)
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${command}-link DESTINATION bin RENAME ${command})
endforeach()
