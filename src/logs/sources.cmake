# Uninstall logs: the text of the log (file name, header, blocks, file encoding), its writer and
# the log manager window.
target_sources(tavik_rules PRIVATE
  src/logs/log_blocks.cpp
  src/logs/log_file_text.cpp
)
target_sources(tavik_rule_tests PRIVATE
  tests/logs/log_blocks_test.cpp
  tests/logs/log_file_text_test.cpp
)
if(WIN32)
  target_sources(tavik_platform PRIVATE
    src/logs/uninstall_log.cpp
    src/logs/log_files.cpp
    src/logs/log_manager_form.cpp
    src/logs/log_manager_commands.cpp
  )
  target_sources(tavik_platform_tests PRIVATE
    tests/logs/uninstall_log_test.cpp
  )
endif()
if(WIN32)
  # The log manager in the test's own process, on the virtual display, over log folders of real
  # files; it saves screenshots under <build>/screenshots.
  add_executable(tavik_log_window_tests tests/logs/log_manager_form_test.cpp
                 tests/test_support/registry_fixture.cpp tests/test_support/remote_controls.cpp)
  target_include_directories(tavik_log_window_tests PRIVATE tests)
  target_compile_definitions(tavik_log_window_tests PRIVATE WINVER=0x0601 _WIN32_WINNT=0x0601)
  target_link_libraries(tavik_log_window_tests PRIVATE tavik_platform tavik_skin tavik::png
                        gtest_main)
  add_dependencies(tavik_log_window_tests tavik_language_files)
  add_test(NAME wine.log_manager COMMAND tavik_log_window_tests)
  set_tests_properties(wine.log_manager PROPERTIES
    TIMEOUT 300 RESOURCE_LOCK "wine_display;wine_registry"
    ENVIRONMENT "TAVIK_SCREENSHOTS=${CMAKE_BINARY_DIR}/screenshots")

  # Another process that holds a file open without delete sharing, for the deletion at restart.
  add_executable(file_holder tests/fixtures/file-holder/file_holder.c)
  target_link_options(file_holder PRIVATE -municode)
  set_target_properties(file_holder PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY $<TARGET_FILE_DIR:tavik_log_window_tests>)
  add_dependencies(tavik_log_window_tests file_holder)

  # Links in the log folder, made with the host's symlink (Wine cannot make them).
  add_test(NAME wine.log_manager.links
    COMMAND python3 ${CMAKE_SOURCE_DIR}/tests/logs/log_links_test.py
            --tests $<TARGET_FILE:tavik_log_window_tests>
            --prefix ${TAVIK_TEST_PREFIX} --home ${TAVIK_WINE_HOME})
  set_tests_properties(wine.log_manager.links PROPERTIES
    RESOURCE_LOCK "wine_display;wine_registry" TIMEOUT 300)
endif()
