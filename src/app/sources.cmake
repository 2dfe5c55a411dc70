# The program: start-up, single instance, the main window and its commands.

# The main window's commands: web addresses, the application-list export, the context-menu
# hand-over.
target_sources(tavik_rules PRIVATE
  src/app/web_addresses.cpp
  src/app/application_list_export.cpp
  src/app/hand_over_format.cpp
)
target_sources(tavik_rule_tests PRIVATE
  tests/app/web_addresses_test.cpp
  tests/app/application_list_export_test.cpp
  tests/app/hand_over_format_test.cpp
)
list(APPEND TAVIK_FUZZERS hand_over_fuzz)
if(WIN32)
  target_sources(tavik_platform PRIVATE
    src/app/application_list_file.cpp
    src/app/context_menu_hand_over.cpp
    src/app/take_hand_over_file.cpp
    src/app/context_menu_verb.cpp
  )
  target_sources(tavik_platform_tests PRIVATE
    tests/app/application_list_file_test.cpp
    tests/app/context_menu_hand_over_test.cpp
    tests/app/context_menu_verb_test.cpp
  )
  # Links in and of the hand-over folder, made with the host's symlink (Wine cannot make them).
  add_test(NAME wine.app.hand_over_links
    COMMAND python3 ${CMAKE_SOURCE_DIR}/tests/app/hand_over_links_test.py
            --tests $<TARGET_FILE:tavik_platform_tests>
            --prefix ${TAVIK_TEST_PREFIX} --home ${TAVIK_WINE_HOME})
  set_tests_properties(wine.app.hand_over_links PROPERTIES RESOURCE_LOCK wine_registry TIMEOUT 300)
endif()

if(WIN32)
  # The main window and its commands, a library of their own so that the window tests can show
  # the main window in their own process.
  add_library(tavik_app STATIC
    src/app/single_instance.cpp
    src/app/main_form.cpp
    src/app/main_form_layout.cpp
    src/app/main_form_list.cpp
    src/app/main_form_window.cpp
    src/app/main_form_commands.cpp
    src/app/program_windows.cpp
    src/app/com_security.cpp
  )
  target_include_directories(tavik_app PUBLIC src)
  target_compile_options(tavik_app PRIVATE -Wall -Wextra -Werror=return-type)
  target_link_libraries(tavik_app PUBLIC tavik_platform comdlg32 PRIVATE tavik_oldest_windows)

  # TavikUninstaller.exe: the product (manifest: administrator, common controls 6).
  add_executable(TavikUninstaller WIN32 src/app/main.cpp assets/TavikUninstaller.rc)
  target_include_directories(TavikUninstaller PRIVATE src assets)
  target_compile_options(TavikUninstaller PRIVATE -Wall -Wextra)
  target_link_options(TavikUninstaller PRIVATE -municode)
  target_link_libraries(TavikUninstaller PRIVATE tavik_app tavik_skin tavik_oldest_windows)
  tavik_ship_stripped(TavikUninstaller)
  add_test(NAME wine.imports.program
    COMMAND ${CMAKE_COMMAND} -DOBJDUMP=i686-w64-mingw32-objdump
            -DBINARY=$<TARGET_FILE:TavikUninstaller>
            -P ${CMAKE_SOURCE_DIR}/cmake/check_imports.cmake)
endif()
if(WIN32)
  # The main window in the test's own process, over the prefix's registry, on the virtual
  # display; it saves screenshots of the window's states under <build>/screenshots.
  add_executable(tavik_app_tests tests/app/main_form_test.cpp tests/app/single_instance_test.cpp
                 tests/test_support/registry_fixture.cpp tests/test_support/remote_controls.cpp)
  target_include_directories(tavik_app_tests PRIVATE tests)
  target_compile_definitions(tavik_app_tests PRIVATE WINVER=0x0601 _WIN32_WINNT=0x0601)
  target_link_libraries(tavik_app_tests PRIVATE tavik_app tavik_skin tavik::png gtest_main)
  add_test(NAME wine.main_window COMMAND tavik_app_tests)
  set_tests_properties(wine.main_window PROPERTIES
    TIMEOUT 600 RESOURCE_LOCK "wine_display;wine_registry"
    ENVIRONMENT "TAVIK_SCREENSHOTS=${CMAKE_BINARY_DIR}/screenshots;TAVIK_PROGRAM=$<TARGET_FILE:TavikUninstaller>")
  add_dependencies(tavik_app_tests TavikUninstaller)

  # The uninstall run end to end through the program's windows: real installers put the demo
  # programs into the prefix, the windows uninstall them; screenshots of each step.
  add_executable(tavik_uninstall_window_tests tests/uninstall/uninstall_window_test.cpp
                 tests/uninstall/power_scan_e2e_test.cpp tests/uninstall/journal_e2e_test.cpp
                 tests/uninstall/undo_e2e_test.cpp
                 tests/test_support/registry_fixture.cpp tests/test_support/remote_controls.cpp)
  target_include_directories(tavik_uninstall_window_tests PRIVATE tests)
  target_compile_definitions(tavik_uninstall_window_tests PRIVATE WINVER=0x0601 _WIN32_WINNT=0x0601)
  target_link_libraries(tavik_uninstall_window_tests PRIVATE tavik_app tavik_skin tavik::png gtest_main)
  add_dependencies(tavik_uninstall_window_tests wait_fixture fixtures)
  add_test(NAME e2e.uninstall_window COMMAND tavik_uninstall_window_tests
           --gtest_filter=-PowerScanEndToEnd.*:JournalEndToEnd.*:UndoEndToEnd.*)
  set_tests_properties(e2e.uninstall_window PROPERTIES
    TIMEOUT 900 RESOURCE_LOCK "wine_display;wine_registry"
    ENVIRONMENT "TAVIK_SCREENSHOTS=${CMAKE_BINARY_DIR}/screenshots;TAVIK_FIXTURES=${CMAKE_BINARY_DIR}/fixtures")

  # The forced uninstall through the program's windows: drops, the open dialog, the main
  # window's hand-over, and "Next>" for a real program and for a file; screenshots of the hint
  # panel and of a match.
  add_executable(tavik_forced_window_tests tests/uninstall/forced_window_test.cpp
                 tests/test_support/registry_fixture.cpp)
  target_include_directories(tavik_forced_window_tests PRIVATE tests)
  target_compile_definitions(tavik_forced_window_tests PRIVATE WINVER=0x0601 _WIN32_WINNT=0x0601
    TAVIK_NETWORK_LNK="${CMAKE_SOURCE_DIR}/tests/fixtures/lnk/network.lnk")
  target_link_libraries(tavik_forced_window_tests PRIVATE tavik_app tavik_skin tavik::png gtest_main)
  # A program whose product name is "uNKNOWN", beside the test.
  add_executable(unknown_product WIN32 tests/fixtures/forced/unknown_product.c
                                       tests/fixtures/forced/unknown_product.rc)
  target_link_options(unknown_product PRIVATE -municode)
  set_target_properties(unknown_product PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY $<TARGET_FILE_DIR:tavik_forced_window_tests>)
  add_dependencies(tavik_forced_window_tests unknown_product version_fixture wait_fixture fixtures)
  add_test(NAME e2e.forced_window COMMAND tavik_forced_window_tests)
  set_tests_properties(e2e.forced_window PROPERTIES
    TIMEOUT 900 RESOURCE_LOCK "wine_display;wine_registry"
    ENVIRONMENT "TAVIK_SCREENSHOTS=${CMAKE_BINARY_DIR}/screenshots;TAVIK_FIXTURES=${CMAKE_BINARY_DIR}/fixtures")
  # Uninstall, scan and delete through the windows. What the uninstaller leaves and the scan does
  # not offer stays in the prefix, so it runs after the suites that install the same programs.
  add_test(NAME e2e.power_scan COMMAND tavik_uninstall_window_tests
           --gtest_filter=PowerScanEndToEnd.*:JournalEndToEnd.*)
  set_tests_properties(e2e.power_scan PROPERTIES
    TIMEOUT 600 RESOURCE_LOCK "wine_display;wine_registry"
    DEPENDS "e2e.installers;e2e.leftover_scan;e2e.leftover_gate;e2e.batch_scan;e2e.uninstall_window;e2e.forced_window;e2e.cli.uninstall;e2e.cli.forced"
    ENVIRONMENT "TAVIK_SCREENSHOTS=${CMAKE_BINARY_DIR}/screenshots;TAVIK_FIXTURES=${CMAKE_BINARY_DIR}/fixtures")
  # Delete everything a real program left, through the windows and through tavik-cli, and put it
  # back: the log manager's Restore, Wine's regedit with the run's backup, tavik-cli restore.
  add_test(NAME e2e.undo COMMAND tavik_uninstall_window_tests --gtest_filter=UndoEndToEnd.*)
  set_tests_properties(e2e.undo PROPERTIES
    TIMEOUT 600 RESOURCE_LOCK "wine_display;wine_registry" DEPENDS "e2e.power_scan"
    ENVIRONMENT "TAVIK_SCREENSHOTS=${CMAKE_BINARY_DIR}/screenshots;TAVIK_FIXTURES=${CMAKE_BINARY_DIR}/fixtures")
endif()
if(WIN32)
  # tools/bench-startup.sh: the time to the program's first painted page of rows.
  add_executable(first_page_bench tools/bench/first_page_bench.cpp)
  target_compile_definitions(first_page_bench PRIVATE WINVER=0x0601 _WIN32_WINNT=0x0601)
  target_link_options(first_page_bench PRIVATE -municode)
  target_link_libraries(first_page_bench PRIVATE tavik_platform)
endif()
