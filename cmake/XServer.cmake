# Real X servers (Xvfb) with a real window manager (openbox) for the tests that drive real
# windows. Each is a fixture: a start test and a stop test around a state folder of its own
# (see tests/x_server/start_x.sh for what the folder holds). The server picks a free display
# itself and records it there; the tests on it read it back through tests/x_server/
# with_display.sh, the launcher of their binaries. No display number is fixed anywhere, so
# trees, clones and other people's servers on one machine never meet.
# The main server; one at 144 dpi for the few tests of how sizes follow the resolution; one
# without GLX for the program on a display that has no OpenGL; one at 192 dpi and one whose
# resource database the overlay tests set Xft.dpi in; one of 320 x 240 pixels, smaller than the
# main window, for where the window goes then.

# hillmesh_x_server(<fixture> <folder> [LABEL label] [dpi [extension left out]]): tests
# <folder>_start and <folder>_stop with that label (x11 when not given), the state in
# ${CMAKE_BINARY_DIR}/<folder>.
function(hillmesh_x_server fixture folder)
  cmake_parse_arguments(PARSE_ARGV 2 server "" LABEL "")
  if(NOT server_LABEL)
    set(server_LABEL x11)
  endif()
  set(state ${CMAKE_BINARY_DIR}/${folder})
  hillmesh_server_state(${fixture} ${state})
  add_test(NAME ${folder}_start
           COMMAND ${PROJECT_SOURCE_DIR}/tests/x_server/start_x.sh ${state}
                   ${server_UNPARSED_ARGUMENTS})
  set_tests_properties(${folder}_start PROPERTIES FIXTURES_SETUP ${fixture} TIMEOUT 60
                                                  LABELS ${server_LABEL})
  add_test(NAME ${folder}_stop COMMAND ${PROJECT_SOURCE_DIR}/tests/x_server/stop_x.sh ${state})
  set_tests_properties(${folder}_stop PROPERTIES FIXTURES_CLEANUP ${fixture} TIMEOUT 60
                                                 LABELS ${server_LABEL})
endfunction()

# hillmesh_server_state(<fixture> <state folder>): where a display server fixture (an X server
# here, a compositor in Wayland.cmake) keeps its record, for the launcher of the binaries on it.
function(hillmesh_server_state fixture state)
  set_property(GLOBAL PROPERTY hillmesh_server_state_${fixture} ${state})
endfunction()

if(NOT TEST x_server_start)
  hillmesh_x_server(XServer x_server)
  hillmesh_x_server(XServerHiDpi x_server_hidpi 144)
  hillmesh_x_server(XServerNoGlx x_server_no_glx 96 GLX)
  # The overlay at 192 dpi, and at resolutions set through a 96-dpi server's resources.
  hillmesh_x_server(XServerDpi192 x_server_dpi192 192)
  hillmesh_x_server(XServerResources x_server_resources 96)
  hillmesh_x_server(XServerSmall x_server_small 96 - 320x240)
endif()

# In the sanitizer tree the X-server tests run with Mesa's software driver loaded from the
# start (see the launcher), so that the leak check at exit still sees the driver's own pointers
# and names its module.
if(HILLMESH_SANITIZE)
  find_file(HILLMESH_GL_DRIVER swrast_dri.so
            PATHS /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/dri /usr/lib64/dri /usr/lib/dri
            NO_DEFAULT_PATH)
  if(NOT HILLMESH_GL_DRIVER)
    message(FATAL_ERROR "Mesa's software driver swrast_dri.so is not installed (libgl1-mesa-dri)")
  endif()
endif()

# hillmesh_x_launcher(<variable> <fixture>): the command that runs a binary on that fixture's
# server (any fixture named to hillmesh_server_state()), for add_test() commands that put it
# before the binary themselves.
function(hillmesh_x_launcher variable fixture)
  get_property(state GLOBAL PROPERTY hillmesh_server_state_${fixture})
  if(NOT state)
    message(FATAL_ERROR "no display server fixture ${fixture} (hillmesh_server_state)")
  endif()
  set(launcher ${PROJECT_SOURCE_DIR}/tests/x_server/with_display.sh ${state})
  if(HILLMESH_SANITIZE)
    list(APPEND launcher ${PROJECT_SOURCE_DIR}/tests/x_server/with_gl_driver_loaded.sh
                         ${HILLMESH_GL_DRIVER})
  endif()
  set(${variable} ${launcher} PARENT_SCOPE)
endfunction()

# hillmesh_x_test_binary(<target> [fixture]): the binary runs on that fixture's server (XServer
# when not given). The launchers are the target's emulator, which test discovery and
# add_test() both put before the binary, and the programs a test starts inherit what they set.
function(hillmesh_x_test_binary target)
  set(fixture XServer)
  if(ARGC GREATER 1)
    set(fixture ${ARGV1})
  endif()
  hillmesh_x_launcher(launcher ${fixture})
  set_property(TARGET ${target} PROPERTY CROSSCOMPILING_EMULATOR ${launcher})
endfunction()

# For tests added with add_test() on the main server; their binaries go through
# hillmesh_x_test_binary(). Every test that talks to an X server carries the label x11, so
# that a tree can run the rest alone (ctest -LE x11).
function(hillmesh_x_test)
  set_tests_properties(${ARGN} PROPERTIES FIXTURES_REQUIRED XServer RESOURCE_LOCK XServer
                                          LABELS x11)
endfunction()

# hillmesh_discover_x_tests(<target> [fixture]): a gtest binary whose every test needs that
# fixture's server (XServer when not given).
function(hillmesh_discover_x_tests target)
  set(fixture XServer)
  if(ARGC GREATER 1)
    set(fixture ${ARGV1})
  endif()
  hillmesh_x_test_binary(${target} ${fixture})
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST
    PROPERTIES FIXTURES_REQUIRED ${fixture} RESOURCE_LOCK ${fixture} TIMEOUT 120 LABELS x11)
endfunction()

# For a gtest binary whose every test needs the 144-dpi server.
function(hillmesh_discover_x_hidpi_tests target)
  hillmesh_discover_x_tests(${target} XServerHiDpi)
endfunction()

# For a gtest binary whose every test needs the server without GLX.
function(hillmesh_discover_x_no_glx_tests target)
  hillmesh_discover_x_tests(${target} XServerNoGlx)
endfunction()
