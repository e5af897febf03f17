# The geometry update against the recording graphics double and the scripted window system.
if(TARGET hillmesh_graphics_recording AND TARGET hillmesh_window_scripted)
  add_executable(test_geometry_update ${CMAKE_CURRENT_LIST_DIR}/geometry_update_test.cpp)
  target_include_directories(test_geometry_update PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(test_geometry_update PRIVATE hillmesh_viewer hillmesh_graphics_recording
                                                     hillmesh_window_scripted GTest::gtest_main)
  gtest_discover_tests(test_geometry_update)
endif()

# Out of memory while the list grows: its own binary, since it replaces the allocation functions.
if(TARGET hillmesh_graphics_recording AND TARGET hillmesh_window_scripted AND NOT HILLMESH_SANITIZE)
  add_executable(test_geometry_update_memory ${CMAKE_CURRENT_LIST_DIR}/geometry_update_memory_test.cpp)
  target_include_directories(test_geometry_update_memory PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(test_geometry_update_memory PRIVATE hillmesh_viewer
                        hillmesh_graphics_recording hillmesh_window_scripted GTest::gtest_main)
  gtest_discover_tests(test_geometry_update_memory)
endif()
