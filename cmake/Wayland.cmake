# Real Wayland compositors for the tests that drive the programs on Wayland, each a fixture (a
# start test and a stop test around a state folder; the scripts in tests/wayland/ say what the
# folder holds):
#   Sway    sway headless, the programs on it natively;
#   SwayTwoOutputs  the same with two outputs, at scales 1 and 2;
#   Weston  weston as a window on an X server of its own (Xvfb with openbox, XServerWeston),
#           with XWayland: the programs on it as X clients under weston's X window manager.
#           Its own server, so that weston's window never covers or takes the keyboard from
#           the windows of the other X-server tests.
# Every test on either carries the label wayland.
set(HILLMESH_SWAY_STATE ${CMAKE_BINARY_DIR}/sway)
set(HILLMESH_WESTON_STATE ${CMAKE_BINARY_DIR}/weston)
set(HILLMESH_SWAY_TWO_STATE ${CMAKE_BINARY_DIR}/sway_two_outputs)
hillmesh_server_state(Sway ${HILLMESH_SWAY_STATE})
hillmesh_server_state(SwayTwoOutputs ${HILLMESH_SWAY_TWO_STATE})
hillmesh_server_state(Weston ${HILLMESH_WESTON_STATE})
# What runs on weston's X server goes through this launcher (see tests/x_server/start_x.sh).
set(HILLMESH_ON_X_WESTON ${PROJECT_SOURCE_DIR}/tests/x_server/with_display.sh
                         ${CMAKE_BINARY_DIR}/x_server_weston)

if(NOT TEST sway_start)
  add_test(NAME sway_start
           COMMAND ${PROJECT_SOURCE_DIR}/tests/wayland/start_sway.sh ${HILLMESH_SWAY_STATE})
  set_tests_properties(sway_start PROPERTIES FIXTURES_SETUP Sway TIMEOUT 60 LABELS wayland)
  add_test(NAME sway_stop
           COMMAND ${PROJECT_SOURCE_DIR}/tests/wayland/stop_sway.sh ${HILLMESH_SWAY_STATE})
  set_tests_properties(sway_stop PROPERTIES FIXTURES_CLEANUP Sway TIMEOUT 60 LABELS wayland)
  add_test(NAME sway_two_outputs_start
           COMMAND ${PROJECT_SOURCE_DIR}/tests/wayland/start_sway.sh ${HILLMESH_SWAY_TWO_STATE}
                   ${PROJECT_SOURCE_DIR}/tests/wayland/sway_two_outputs.config)
  set_tests_properties(sway_two_outputs_start PROPERTIES FIXTURES_SETUP SwayTwoOutputs TIMEOUT 60
                       LABELS wayland)
  add_test(NAME sway_two_outputs_stop
           COMMAND ${PROJECT_SOURCE_DIR}/tests/wayland/stop_sway.sh ${HILLMESH_SWAY_TWO_STATE})
  set_tests_properties(sway_two_outputs_stop PROPERTIES FIXTURES_CLEANUP SwayTwoOutputs
                       TIMEOUT 60 LABELS wayland)

  hillmesh_x_server(XServerWeston x_server_weston LABEL wayland)

  # weston's window lives on that X server, so it starts after it and stops before it.
  add_test(NAME weston_start
           COMMAND ${HILLMESH_ON_X_WESTON}
                   ${PROJECT_SOURCE_DIR}/tests/wayland/start_weston.sh ${HILLMESH_WESTON_STATE})
  set_tests_properties(weston_start PROPERTIES FIXTURES_SETUP Weston
                       FIXTURES_REQUIRED XServerWeston TIMEOUT 60 LABELS wayland)
  add_test(NAME weston_stop
           COMMAND ${PROJECT_SOURCE_DIR}/tests/wayland/stop_weston.sh ${HILLMESH_WESTON_STATE})
  set_tests_properties(weston_stop PROPERTIES FIXTURES_CLEANUP Weston
                       FIXTURES_REQUIRED XServerWeston TIMEOUT 60 LABELS wayland)
endif()

# hillmesh_discover_wayland_tests(<target> <Sway|SwayTwoOutputs|Weston>): a gtest binary whose every test runs
# against that compositor. Its launcher (the target's emulator, which test discovery and
# add_test() both put before the binary; the programs a test starts inherit what it sets)
# gives it the fixture's record and nothing of the desktop the suite was started from.
function(hillmesh_discover_wayland_tests target fixture)
  if(NOT fixture MATCHES "^(Sway|SwayTwoOutputs|Weston)$")
    message(FATAL_ERROR "no compositor fixture ${fixture}: Sway, SwayTwoOutputs or Weston")
  endif()
  hillmesh_x_launcher(launcher ${fixture})  # the same launcher, given the compositor's record
  set_property(TARGET ${target} PROPERTY CROSSCOMPILING_EMULATOR ${launcher})
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST
    PROPERTIES FIXTURES_REQUIRED ${fixture} RESOURCE_LOCK ${fixture} TIMEOUT 120
               LABELS wayland)
endfunction()
