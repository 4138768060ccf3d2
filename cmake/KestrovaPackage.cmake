# `cmake --build <dir> --target package` makes a Debian package of what `cmake --install` puts
# under /usr. The shared-library dependencies come from dpkg-shlibdeps; Debian's own triggers
# refresh the MIME, desktop and icon caches, so the package has no maintainer scripts.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kestrova)
set(CPACK_PACKAGE_VENDOR "Kestrova")
set(CPACK_PACKAGE_CONTACT "Kestrova <${KESTROVA_EMAIL}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Teleprompter for the desktop, with a remote companion")
set(CPACK_PACKAGE_DESCRIPTION
  "Kestrova is a teleprompter. Write or import a document of one or more scripts and run the\n\
prompter: a full-window view that scrolls the script at one of nineteen speeds, optionally\n\
mirrored, driven by keys, mouse, touch, media keys or another device on the local network.\n\
\n\
The package holds both editions, kestrova and kestrova-remote, and the command-line\n\
companion kestrova-tool.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${KESTROVA_BUILD_NUMBER})
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Plugins the programs load at run time, which dpkg-shlibdeps cannot see.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
include(CPack)
