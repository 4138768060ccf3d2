# What `cmake --install` puts where. The programs carry their fonts and assets as resources,
# so the binaries need nothing else at run time; the font licences travel with them as
# documentation.
install(TARGETS kestrova kestrova-remote kestrova-tool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
file(GLOB font_licence_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/third_party/fonts/*/*_OFL.txt)
install(FILES ${font_licence_files} DESTINATION ${CMAKE_INSTALL_DOCDIR}/fonts)
install(FILES ${PROJECT_SOURCE_DIR}/dist/linux/copyright
  ${PROJECT_SOURCE_DIR}/assets/data/changelog.md ${PROJECT_SOURCE_DIR}/assets/data/changelog-remote.md
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  add_subdirectory(dist/linux)
endif()
