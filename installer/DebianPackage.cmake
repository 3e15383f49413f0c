# The Debian package of the program: the same program files as the setup program lays out, under
# /opt/Norvane Lumetra, with the menu launcher in /usr/share/applications. `scripts/package` (or
# `cpack -G DEB` in the build folder) writes lumetra_<version>_<arch>.deb; Depends comes from the
# shared libraries the program and its plugin use (dpkg-shlibdeps).
set(deb_folder "/opt/Norvane Lumetra")
if(LUMETRA_SUPPORT_MAIL)
    set(deb_maintainer "Norvane Soft <${LUMETRA_SUPPORT_MAIL}>")
else()
    set(deb_maintainer "Norvane Soft <packages@norvane.invalid>")
endif()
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

# What Debian asks of every package: the copyright and licence, a changelog and a manual page for
# each command on the path, all under /usr/share, compressed as the policy says (gzip -9n, so the
# files are the same at every build).
set(deb_docs ${CMAKE_BINARY_DIR}/installer/deb)
file(READ ${PROJECT_SOURCE_DIR}/installer/Updata.dat deb_licence)
file(WRITE ${deb_docs}/copyright
    "Norvane Lumetra ${PROJECT_VERSION}\n\nCopyright (C) 2026 ${LUMETRA_PUBLISHER}\n\n${deb_licence}")
file(WRITE ${deb_docs}/changelog
    "lumetra (${PROJECT_VERSION}) stable; urgency=medium\n\n"
    "  * Norvane Lumetra ${PROJECT_VERSION}.\n\n"
    " -- ${deb_maintainer}  Mon, 14 Dec 2026 00:00:00 +0000\n")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/installer/Updata.dat)
execute_process(COMMAND gzip -9nc ${deb_docs}/changelog OUTPUT_FILE ${deb_docs}/changelog.gz COMMAND_ERROR_IS_FATAL ANY)
install(FILES ${deb_docs}/copyright ${deb_docs}/changelog.gz DESTINATION share/doc/lumetra)
# The program is one folder under /opt, as its own installer lays it out (it finds its plugin and
# data beside itself); its commands are linked from /usr/bin.
file(WRITE ${deb_docs}/lintian-overrides
    "# One folder under /opt, laid out as the setup program lays it out.\n"
    "lumetra: dir-or-file-in-opt\n")
install(FILES ${deb_docs}/lintian-overrides DESTINATION share/lintian/overrides RENAME lumetra)
foreach(command lumetra-render lumetra-submit)
    configure_file(${PROJECT_SOURCE_DIR}/installer/man/${command}.1.in ${deb_docs}/${command}.1 @ONLY)
    execute_process(COMMAND gzip -9nc ${deb_docs}/${command}.1 OUTPUT_FILE ${deb_docs}/${command}.1.gz
                    COMMAND_ERROR_IS_FATAL ANY)
    install(FILES ${deb_docs}/${command}.1.gz DESTINATION share/man/man1)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lumetra)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Norvane Soft")
set(CPACK_PACKAGE_CONTACT "${deb_maintainer}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Norvane Lumetra, a video watermarker")
# Lines under 80 columns, as Debian's tools show them.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Norvane Lumetra puts text, picture and shape watermarks and whole-frame\n"
    "effects on videos. The watermarks are placed over a live preview, move along\n"
    "key frames and are burnt into every frame of each video of a list, converted\n"
    "to the chosen output format.\n"
    "The package also carries lumetra-render, which converts videos with a saved\n"
    "watermark project without a display, and lumetra-submit, which runs it as a\n"
    "Slurm job array.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
if(LUMETRA_HOME_PAGE)
    set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${LUMETRA_HOME_PAGE})
endif()
# Besides the libraries found by dpkg-shlibdeps: python3 runs lumetra-submit, and burnt-in text in
# every script, with emoji in colour, needs these fonts (Qt falls back to them per character).
list(APPEND deb_depends python3 fonts-noto-core fonts-noto-cjk fonts-noto-color-emoji)
list(JOIN deb_depends ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/installer/DebWithoutOpt.cmake)
include(CPack)

# The headless renderer and the submit script on every user's path: links to the installed files
# (the renderer finds its plugin, the script the renderer, beside their real paths).
foreach(command lumetra-render lumetra-submit)
    file(CREATE_LINK "${deb_folder}/${command}" ${CMAKE_CURRENT_BINARY_DIR}/${command}-link SYMBOLIC)
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${command}-link DESTINATION bin RENAME ${command})
endforeach()
