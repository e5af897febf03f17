# A real X server (Xvfb) with a real window manager (openbox) for the tests that drive real
# windows. One fixture starts it, one stops it; tests that need it call hillmesh_x_test().
# Each build tree can pick its own display so that trees can test side by side.
# A second server, at 144 dpi, is there for the few tests of how sizes follow the resolution.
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
endif()

# Environment for every test that talks to the X server. Every such test carries the label
# x11, so that a tree can run the rest alone (ctest -LE x11).
set(HILLMESH_X_ENV "DISPLAY=${HILLMESH_X_DISPLAY}")
set(HILLMESH_X_HIDPI_ENV "DISPLAY=${HILLMESH_X_HIDPI_DISPLAY}")

# For tests added with add_test().
function(hillmesh_x_test)
  set_tests_properties(${ARGN} PROPERTIES FIXTURES_REQUIRED XServer RESOURCE_LOCK XServer
                                          ENVIRONMENT "${HILLMESH_X_ENV}" LABELS x11)
endfunction()

# For a gtest binary whose every test needs the X server.
function(hillmesh_discover_x_tests target)
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST
    PROPERTIES FIXTURES_REQUIRED XServer RESOURCE_LOCK XServer ENVIRONMENT "${HILLMESH_X_ENV}"
               TIMEOUT 120 LABELS x11)
endfunction()

# For a gtest binary whose every test needs the 144-dpi server.
function(hillmesh_discover_x_hidpi_tests target)
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST
    PROPERTIES FIXTURES_REQUIRED XServerHiDpi RESOURCE_LOCK XServerHiDpi
               ENVIRONMENT "${HILLMESH_X_HIDPI_ENV}" TIMEOUT 120 LABELS x11)
endfunction()
