# Installing Глазолад as desktop software, and its Debian package.
#
#   cmake --install BUILD --prefix PREFIX   puts into PREFIX:
#     bin/glazolad, bin/glazolad-cli
#     libexec/glazolad/glazolad-guardian (the program finds it there, or
#       beside itself in a build tree)
#     share/applications/APP_ID.desktop, share/metainfo/APP_ID.metainfo.xml
#       (APP_ID: the cache variable GLAZOLAD_APP_ID)
#     share/icons/hicolor/scalable/apps/glazolad.svg and
#       share/icons/hicolor/NxN/apps/glazolad.png at 16..256 px
#     share/man/man1/glazolad.1.gz, share/man/man1/glazolad-cli.1.gz
#     share/doc/glazolad/README.md, copyright, changelog.gz
#   cpack -G DEB (in BUILD)                 makes glazolad_VERSION_ARCH.deb
#
# Where an installed program keeps its settings: core/settings_location.h.

include(GNUInstallDirs)

set(GLAZOLAD_ICON_SIZES 16 22 24 32 48 64 128 256)
set(GLAZOLAD_ICON_SVG ${PROJECT_SOURCE_DIR}/toolkit/qt/icons/glazolad.svg)
set(GLAZOLAD_PACKAGING_OUT ${PROJECT_BINARY_DIR}/packaging)

# The icon theme's PNGs, drawn from the SVG by the same renderer the program
# draws its window icon with.
add_executable(glazolad-render-icon ${PROJECT_SOURCE_DIR}/packaging/render_icon.cpp)
target_link_libraries(glazolad-render-icon PRIVATE Qt6::Svg Qt6::Gui)
set_target_properties(glazolad-render-icon PROPERTIES AUTOMOC OFF)

set(glazolad_icon_pngs)
foreach(size IN LISTS GLAZOLAD_ICON_SIZES)
  list(APPEND glazolad_icon_pngs ${GLAZOLAD_PACKAGING_OUT}/icons/${size}x${size}/glazolad.png)
endforeach()
add_custom_command(
  OUTPUT ${glazolad_icon_pngs}
  COMMAND glazolad-render-icon ${GLAZOLAD_ICON_SVG} ${GLAZOLAD_PACKAGING_OUT}/icons
          ${GLAZOLAD_ICON_SIZES}
  DEPENDS glazolad-render-icon ${GLAZOLAD_ICON_SVG}
  COMMENT "Drawing the icon theme's PNGs"
  VERBATIM)

# The man pages and the changelog, compressed as Debian keeps them (-n: no
# name or time stamp in the archive, so the same text gives the same bytes).
find_program(GLAZOLAD_GZIP gzip REQUIRED)
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${GLAZOLAD_PACKAGING_OUT}/changelog.text @ONLY)
set(glazolad_compressed)
foreach(pair IN ITEMS "glazolad.1|${PROJECT_SOURCE_DIR}/packaging/glazolad.1"
                      "glazolad-cli.1|${PROJECT_SOURCE_DIR}/packaging/glazolad-cli.1"
                      "changelog|${GLAZOLAD_PACKAGING_OUT}/changelog.text")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 name)
  list(GET pair 1 source)
  add_custom_command(
    OUTPUT ${GLAZOLAD_PACKAGING_OUT}/${name}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${GLAZOLAD_PACKAGING_OUT}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${GLAZOLAD_PACKAGING_OUT}/${name}
    COMMAND ${GLAZOLAD_GZIP} -9 -n -f ${GLAZOLAD_PACKAGING_OUT}/${name}
    DEPENDS ${source}
    COMMENT "Compressing ${name}"
    VERBATIM)
  list(APPEND glazolad_compressed ${GLAZOLAD_PACKAGING_OUT}/${name}.gz)
endforeach()

# What software centres show: the id and the addresses are build settings.
configure_file(${PROJECT_SOURCE_DIR}/packaging/glazolad.metainfo.xml.in
               ${GLAZOLAD_PACKAGING_OUT}/${GLAZOLAD_APP_ID}.metainfo.xml @ONLY)

add_custom_target(glazolad_install_files ALL DEPENDS ${glazolad_icon_pngs} ${glazolad_compressed})

install(TARGETS glazolad glazolad-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# No user runs the guardian: it lives with the program's own helpers.
if(TARGET glazolad-guardian)
  install(TARGETS glazolad-guardian RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/glazolad)
endif()

# The compiler's version stamp has no use in an installed program (Debian's
# own packages drop it when they strip theirs).
if(CMAKE_OBJCOPY)
  install(CODE "
    foreach(program ${CMAKE_INSTALL_BINDIR}/glazolad ${CMAKE_INSTALL_BINDIR}/glazolad-cli
                    ${CMAKE_INSTALL_LIBEXECDIR}/glazolad/glazolad-guardian)
      set(file \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${program}\")
      if(EXISTS \"\${file}\")
        execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment \"\${file}\"
                        COMMAND_ERROR_IS_FATAL ANY)
      endif()
    endforeach()")
endif()

install(FILES ${PROJECT_SOURCE_DIR}/data/glazolad.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications RENAME ${GLAZOLAD_APP_ID}.desktop)
install(FILES ${GLAZOLAD_PACKAGING_OUT}/${GLAZOLAD_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${GLAZOLAD_ICON_SVG}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size IN LISTS GLAZOLAD_ICON_SIZES)
  install(FILES ${GLAZOLAD_PACKAGING_OUT}/icons/${size}x${size}/glazolad.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${GLAZOLAD_PACKAGING_OUT}/glazolad.1.gz ${GLAZOLAD_PACKAGING_OUT}/glazolad-cli.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/packaging/copyright
              ${GLAZOLAD_PACKAGING_OUT}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# ---- The Debian package ----

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME glazolad)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Глазолад")
set(CPACK_PACKAGE_CONTACT "Глазолад <${GLAZOLAD_URL_MAIL}>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Глазолад <${GLAZOLAD_URL_MAIL}>")
# Control files as dpkg-deb makes them (0644, scripts 0755).
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${GLAZOLAD_URL_SITE}")
# The first line is the short description; CPack indents the rest as dpkg
# wants it, an empty line making a new paragraph.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "screen brightness and contrast by gamma ramp, from the tray
Глазолад changes the brightness and contrast of the whole screen in
software: it turns two percentages into a gamma ramp and loads it on every
CRTC through X11 RandR. By hand with two sliders, or through the day from
the sunrise and sunset of the user's place, the room's lighting and the
monitor. ESC + D gives the neutral screen back from anywhere, and every exit
puts it back. The interface is in Russian.

glazolad-cli loads, resets and shows the ramp from a terminal.")
# The libraries come from dpkg-shlibdeps; Qt's X11 platform plugin and Qt's
# Russian texts are loaded at run time, so no library link names them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n")
# xdg-open opens the web pages and the mail address; Qt draws no text
# without a font.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, fonts-dejavu-core")

include(CPack)
