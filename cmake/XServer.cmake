# A real X server (Xvfb) with a real window manager (openbox) for the tests that drive real
# windows. One fixture starts it, one stops it; tests that need it call hillmesh_x_test().
# Each build tree can pick its own display so that trees can test side by side.
# A second server, at 144 dpi, is there for the few tests of how sizes follow the resolution,
# and a third, without GLX, for the program on a display that has no OpenGL.
set(HILLMESH_X_DISPLAY ":73" CACHE STRING "X display the X-server tests start and use")
if(NOT HILLMESH_X_DISPLAY MATCHES "^:[0-9]+$")
  message(FATAL_ERROR "HILLMESH_X_DISPLAY must be a local display such as :73, not '${HILLMESH_X_DISPLAY}'")
endif()
# -DHILLMESH_X_HIDPI_DISPLAY=:N picks it; otherwise it is 100 above the main display.
if(NOT HILLMESH_X_HIDPI_DISPLAY)
  string(SUBSTRING "${HILLMESH_X_DISPLAY}" 1 -1 _hillmesh_x_number)
  math(EXPR _hillmesh_x_hidpi_number "${_hillmesh_x_number} + 100")
  set(HILLMESH_X_HIDPI_DISPLAY ":${_hillmesh_x_hidpi_number}")
endif()
# -DHILLMESH_X_NO_GLX_DISPLAY=:N picks it; otherwise it is 200 above the main display.
if(NOT HILLMESH_X_NO_GLX_DISPLAY)
  string(SUBSTRING "${HILLMESH_X_DISPLAY}" 1 -1 _hillmesh_x_number)
  math(EXPR _hillmesh_x_no_glx_number "${_hillmesh_x_number} + 200")
  set(HILLMESH_X_NO_GLX_DISPLAY ":${_hillmesh_x_no_glx_number}")
endif()

if(NOT TEST x_server_start)
  add_test(NAME x_server_start
           COMMAND ${PROJECT_SOURCE_DIR}/tests/x_server/start_x.sh ${HILLMESH_X_DISPLAY}
                   ${CMAKE_BINARY_DIR}/x_server)
  set_tests_properties(x_server_start PROPERTIES FIXTURES_SETUP XServer TIMEOUT 60 LABELS x11)
  add_test(NAME x_server_stop
           COMMAND ${PROJECT_SOURCE_DIR}/tests/x_server/stop_x.sh ${HILLMESH_X_DISPLAY}
                   ${CMAKE_BINARY_DIR}/x_server)
  set_tests_properties(x_server_stop PROPERTIES FIXTURES_CLEANUP XServer LABELS x11)

  add_test(NAME x_server_hidpi_start
           COMMAND ${PROJECT_SOURCE_DIR}/tests/x_server/start_x.sh ${HILLMESH_X_HIDPI_DISPLAY}
                   ${CMAKE_BINARY_DIR}/x_server_hidpi 144)
  set_tests_properties(x_server_hidpi_start PROPERTIES FIXTURES_SETUP XServerHiDpi TIMEOUT 60 LABELS x11)
  add_test(NAME x_server_hidpi_stop
           COMMAND ${PROJECT_SOURCE_DIR}/tests/x_server/stop_x.sh ${HILLMESH_X_HIDPI_DISPLAY}
                   ${CMAKE_BINARY_DIR}/x_server_hidpi)
  set_tests_properties(x_server_hidpi_stop PROPERTIES FIXTURES_CLEANUP XServerHiDpi LABELS x11)

  add_test(NAME x_server_no_glx_start
           COMMAND ${PROJECT_SOURCE_DIR}/tests/x_server/start_x.sh ${HILLMESH_X_NO_GLX_DISPLAY}
                   ${CMAKE_BINARY_DIR}/x_server_no_glx 96 GLX)
  set_tests_properties(x_server_no_glx_start PROPERTIES FIXTURES_SETUP XServerNoGlx TIMEOUT 60 LABELS x11)
  add_test(NAME x_server_no_glx_stop
           COMMAND ${PROJECT_SOURCE_DIR}/tests/x_server/stop_x.sh ${HILLMESH_X_NO_GLX_DISPLAY}
                   ${CMAKE_BINARY_DIR}/x_server_no_glx)
  set_tests_properties(x_server_no_glx_stop PROPERTIES FIXTURES_CLEANUP XServerNoGlx LABELS x11)
endif()

# Environment for every test that talks to the X server. Every such test carries the label
# x11, so that a tree can run the rest alone (ctest -LE x11).
set(HILLMESH_X_ENV "DISPLAY=${HILLMESH_X_DISPLAY}")
set(HILLMESH_X_HIDPI_ENV "DISPLAY=${HILLMESH_X_HIDPI_DISPLAY}")
set(HILLMESH_X_NO_GLX_ENV "DISPLAY=${HILLMESH_X_NO_GLX_DISPLAY}")

# In the sanitizer tree the X-server tests run with Mesa's software driver loaded from the
# start (see the launcher), so that the leak check at exit still sees the driver's own pointers
# and names its module. The launcher is the targets' emulator, which test discovery and
# add_test() both put before the test binary, and which the programs a test starts inherit.
if(HILLMESH_SANITIZE)
  find_file(HILLMESH_GL_DRIVER swrast_dri.so
            PATHS /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/dri /usr/lib64/dri /usr/lib/dri
            NO_DEFAULT_PATH)
  if(NOT HILLMESH_GL_DRIVER)
    message(FATAL_ERROR "Mesa's software driver swrast_dri.so is not installed (libgl1-mesa-dri)")
  endif()
endif()
function(hillmesh_x_test_binary target)
  if(HILLMESH_SANITIZE)
    set_property(TARGET ${target} PROPERTY CROSSCOMPILING_EMULATOR
                 ${PROJECT_SOURCE_DIR}/tests/x_server/with_gl_driver_loaded.sh
                 ${HILLMESH_GL_DRIVER})
  endif()
endfunction()

# For tests added with add_test(); their binaries go through hillmesh_x_test_binary().
function(hillmesh_x_test)
  set_tests_properties(${ARGN} PROPERTIES FIXTURES_REQUIRED XServer RESOURCE_LOCK XServer
                                          ENVIRONMENT "${HILLMESH_X_ENV}" LABELS x11)
endfunction()

# For a gtest binary whose every test needs the X server.
function(hillmesh_discover_x_tests target)
  hillmesh_x_test_binary(${target})
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST
    PROPERTIES FIXTURES_REQUIRED XServer RESOURCE_LOCK XServer ENVIRONMENT "${HILLMESH_X_ENV}"
               TIMEOUT 120 LABELS x11)
endfunction()

# For a gtest binary whose every test needs the 144-dpi server.
function(hillmesh_discover_x_hidpi_tests target)
  hillmesh_x_test_binary(${target})
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST
    PROPERTIES FIXTURES_REQUIRED XServerHiDpi RESOURCE_LOCK XServerHiDpi
               ENVIRONMENT "${HILLMESH_X_HIDPI_ENV}" TIMEOUT 120 LABELS x11)
endfunction()

# For a gtest binary whose every test needs the server without GLX.
function(hillmesh_discover_x_no_glx_tests target)
  hillmesh_x_test_binary(${target})
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST
    PROPERTIES FIXTURES_REQUIRED XServerNoGlx RESOURCE_LOCK XServerNoGlx
               ENVIRONMENT "${HILLMESH_X_NO_GLX_ENV}" TIMEOUT 120 LABELS x11)
endfunction()
