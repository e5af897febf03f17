# Every install rule and the Debian package. The layout follows the Filesystem Hierarchy
# Standard, the same under any prefix and in the package (prefix /usr):
#   lib/hillmesh/           the seven viewers and texture.bmp, which they read from their own
#                           folder (resolved through links)
#   bin/                    links to the viewers, and the two tools
#   share/applications/, share/icons/hicolor/scalable/apps/, share/metainfo/, share/man/man1/,
#   share/doc/hillmesh/     menu entry, icon, AppStream metadata, manual pages, documentation
# Included after every target is defined: install(TARGETS) names targets of other folders.
# Run `cpack -G DEB` in the build tree for the package.

# The version is the project's (project() in the top list file); the date is that release's,
# for the change log, the metadata and the manual pages: change both together.
set(HILLMESH_RELEASE_DATE "2026-12-22")
# The project has no published home yet; .invalid never resolves, so nothing is fetched from a
# stranger's server until this names where the README's pictures are served.
set(HILLMESH_HOMEPAGE_URL "https://hillmesh.invalid/" CACHE STRING
    "The project's home page, for the AppStream metadata")
set(HILLMESH_SCREENSHOT_URL "https://hillmesh.invalid/screenshots" CACHE STRING
    "Web folder that serves packaging/screenshots/, for the AppStream metadata")
set(HILLMESH_MAINTAINER "the hillmesh developers <hillmesh@users.invalid>")
# The viewer the menu entry starts; the others are its actions.
set(HILLMESH_DEFAULT_VIEWER hillmesh-d3)

set(HILLMESH_INSTALL_PROGRAMDIR lib/hillmesh)
set(HILLMESH_INSTALL_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/hillmesh)
set(HILLMESH_INSTALL_MANDIR ${CMAKE_INSTALL_MANDIR}/man1)
# Folders 0755 whatever the umask, as Debian requires.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(_packaging_src ${PROJECT_SOURCE_DIR}/packaging)
set(_packaging_out ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${_packaging_out}/bin ${_packaging_out}/man)

# The viewers' list file hands its list up; a tree that builds them without handing it here
# would lose them from the package without a word.
if(NOT HILLMESH_PROGRAMS AND TARGET hillmesh-d3)
  message(FATAL_ERROR "HILLMESH_PROGRAMS does not reach the top list file; set it with PARENT_SCOPE "
                      "up to there from the viewers' CMakeLists.txt")
endif()
if(NOT HILLMESH_PROGRAMS OR NOT TARGET hillmesh-export OR NOT TARGET hillmesh-cost
   OR NOT TARGET hillmesh_texture)
  message(STATUS "Install rules skipped: the viewers or the tools are not built in this tree")
  return()
endif()
if(NOT HILLMESH_DEFAULT_VIEWER IN_LIST HILLMESH_PROGRAMS)
  message(FATAL_ERROR "${HILLMESH_DEFAULT_VIEWER} is not one of the viewers: ${HILLMESH_PROGRAMS}")
endif()

# Programs, texture and the links to the viewers.
install(TARGETS ${HILLMESH_PROGRAMS} RUNTIME DESTINATION ${HILLMESH_INSTALL_PROGRAMDIR})
install(FILES ${CMAKE_BINARY_DIR}/bin/texture.bmp DESTINATION ${HILLMESH_INSTALL_PROGRAMDIR})
install(TARGETS hillmesh-export hillmesh-cost RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Relative, so that the installed tree can be moved or unpacked anywhere.
file(RELATIVE_PATH _to_programs /${CMAKE_INSTALL_BINDIR} /${HILLMESH_INSTALL_PROGRAMDIR})
set(_viewer_links "")
set(_man_links "")
foreach(program ${HILLMESH_PROGRAMS})
  file(CREATE_LINK ${_to_programs}/${program} ${_packaging_out}/bin/${program} SYMBOLIC)
  list(APPEND _viewer_links ${_packaging_out}/bin/${program})
  file(CREATE_LINK hillmesh.1.gz ${_packaging_out}/man/${program}.1.gz SYMBOLIC)
  list(APPEND _man_links ${_packaging_out}/man/${program}.1.gz)
endforeach()
install(FILES ${_viewer_links} DESTINATION ${CMAKE_INSTALL_BINDIR})

# Text that names every viewer: the menu entry's actions, the manual page's names and synopsis,
# the metadata's binaries.
set(HILLMESH_DESKTOP_ACTION_IDS "")
set(HILLMESH_DESKTOP_ACTIONS "")
set(HILLMESH_MAN_NAMES "")
set(HILLMESH_MAN_SYNOPSIS "")
set(HILLMESH_METAINFO_BINARIES "")
foreach(program ${HILLMESH_PROGRAMS})
  string(REGEX REPLACE "^hillmesh-d" "" degree ${program})
  string(APPEND HILLMESH_DESKTOP_ACTION_IDS "degree${degree};")
  string(APPEND HILLMESH_DESKTOP_ACTIONS
         "\n[Desktop Action degree${degree}]\nName=Degree ${degree} Patch\nExec=${program}\n")
  string(REPLACE "-" "\\-" roff_name ${program})
  list(APPEND HILLMESH_MAN_NAMES ${roff_name})
  string(APPEND HILLMESH_MAN_SYNOPSIS
         ".B ${roff_name}\n.RB [ \\-\\-help \" | \" \\-\\-version ]\n.br\n")
  string(APPEND HILLMESH_METAINFO_BINARIES "    <binary>${program}</binary>\n")
endforeach()
list(JOIN HILLMESH_MAN_NAMES ", " HILLMESH_MAN_NAMES)
string(REGEX REPLACE "\n\\.br\n$" "" HILLMESH_MAN_SYNOPSIS "${HILLMESH_MAN_SYNOPSIS}")
foreach(tool hillmesh-export hillmesh-cost)
  string(APPEND HILLMESH_METAINFO_BINARIES "    <binary>${tool}</binary>\n")
endforeach()

# Who makes the program, in the form the release's AppStream knows: 1.0 (Debian 13) has a
# developer element and calls the older developer_name deprecated; 0.16 (Debian 12) knows only
# developer_name.
set(HILLMESH_METAINFO_DEVELOPER
    "<developer id=\"invalid.hillmesh\">\n    <name>The hillmesh developers</name>\n  </developer>")
find_program(HILLMESH_APPSTREAMCLI appstreamcli)
if(HILLMESH_APPSTREAMCLI)
  execute_process(COMMAND ${HILLMESH_APPSTREAMCLI} --version OUTPUT_VARIABLE _appstream_version
                  ERROR_QUIET)
  if(_appstream_version MATCHES "version: 0\\.")
    set(HILLMESH_METAINFO_DEVELOPER "<developer_name>The hillmesh developers</developer_name>")
  endif()
endif()

# Menu entry, icon, metadata.
configure_file(${_packaging_src}/hillmesh.desktop.in ${_packaging_out}/${HILLMESH_APP_ID}.desktop
               @ONLY)
configure_file(${_packaging_src}/hillmesh.metainfo.xml.in
               ${_packaging_out}/${HILLMESH_APP_ID}.metainfo.xml @ONLY)
install(FILES ${_packaging_out}/${HILLMESH_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
install(FILES ${_packaging_src}/hillmesh.svg
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/scalable/apps)
install(FILES ${_packaging_out}/${HILLMESH_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)

# Manual pages and the change log, compressed as Debian expects: gzip -9, without the name and
# time stamp that would make the bytes differ from build to build.
execute_process(COMMAND date -u -R -d "${HILLMESH_RELEASE_DATE}"
                OUTPUT_VARIABLE HILLMESH_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE _date_status)
if(NOT _date_status EQUAL 0)
  message(FATAL_ERROR "HILLMESH_RELEASE_DATE '${HILLMESH_RELEASE_DATE}' is not a date")
endif()
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${HILLMESH_MAINTAINER}")
set(_compressed "")
foreach(page hillmesh hillmesh-export hillmesh-cost)
  configure_file(${_packaging_src}/man/${page}.1.in ${_packaging_out}/man/${page}.1 @ONLY)
  list(APPEND _compressed man/${page}.1)
endforeach()
configure_file(${_packaging_src}/changelog.in ${_packaging_out}/changelog @ONLY)
list(APPEND _compressed changelog)
set(_compressed_outputs "")
foreach(file ${_compressed})
  add_custom_command(OUTPUT ${_packaging_out}/${file}.gz
                     COMMAND sh -c "gzip -9n -c \"$1\" > \"$1.gz\"" sh ${_packaging_out}/${file}
                     DEPENDS ${_packaging_out}/${file}
                     COMMENT "Compressing ${file}" VERBATIM)
  list(APPEND _compressed_outputs ${_packaging_out}/${file}.gz)
endforeach()
add_custom_target(hillmesh_packaging_files ALL DEPENDS ${_compressed_outputs})
install(FILES ${_packaging_out}/man/hillmesh.1.gz ${_packaging_out}/man/hillmesh-export.1.gz
              ${_packaging_out}/man/hillmesh-cost.1.gz ${_man_links}
        DESTINATION ${HILLMESH_INSTALL_MANDIR})
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${_packaging_src}/copyright
              ${_packaging_out}/changelog.gz
        DESTINATION ${HILLMESH_INSTALL_DOCDIR})

# The Debian package. Its dependencies are those of the binaries (dpkg-shlibdeps), plus what
# they load by name at run time, which no scan can see.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME hillmesh)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "the hillmesh developers")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# SDL opens the OpenGL library by name when it makes the window's context: libGL (GLX) on X11,
# libEGL on Wayland; each also brings Mesa's drivers, with software rendering where there is no
# GPU.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1, libegl1")
# The overlay asks fontconfig for a face that Debian does not ship; fontconfig gives DejaVu
# Sans in its place. libfontconfig1 already brings some scalable font, so this only recommends.
# A Wayland compositor that leaves decorations to the client draws no title bar or close button
# without a libdecor plugin; X11 and compositors that decorate need none. On Wayland without an
# X server, SDL shows a message box through zenity; without it the box cannot be shown.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core, libdecor-0-plugin-1-cairo, zenity")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "real-time viewer of a Bezier terrain patch
Seven viewers, one per patch degree (2, 3, 4, 5, 10, 20 and 50), each spin one
terrain-like Bezier surface patch in a window drawn with OpenGL. Keys pause the
spin, switch between wireframe and a solid, lit surface, turn a texture on and
off, and raise or lower the level of detail from 0 to 100; an overlay shows the
frame rate, the level, the triangle count and how long the last rebuild took.
.
Two command-line tools come with them: hillmesh-export writes the surface a
viewer draws as a raw vertex buffer, PLY or OBJ at any level of detail, and
hillmesh-cost measures how long the rebuilds take.")
include(CPack)
