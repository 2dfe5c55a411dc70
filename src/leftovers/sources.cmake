# Leftover scan: its text rules, the scanner core, the registry areas and the file-system scan.
target_sources(tavik_rules PRIVATE
  src/leftovers/deletion_end_text.cpp
  src/leftovers/scan_rules.cpp
  src/leftovers/check_tree.cpp
  src/leftovers/safety_rules.cpp
  src/leftovers/ownership_rules.cpp
)
target_sources(tavik_rule_tests PRIVATE
  tests/leftovers/deletion_end_text_test.cpp
  tests/leftovers/scan_rules_test.cpp
  tests/leftovers/check_tree_test.cpp
  tests/leftovers/safety_rules_test.cpp
  tests/leftovers/ownership_rules_test.cpp
)
list(APPEND TAVIK_FUZZERS safety_rules_fuzz)
if(WIN32)
  target_sources(tavik_platform PRIVATE
    src/leftovers/scan_items.cpp
    src/leftovers/regedit_scan.cpp
    src/leftovers/scan_driver.cpp
    src/leftovers/scan_index.cpp
    src/leftovers/scan_index_read.cpp
    src/leftovers/batch_scan.cpp
    src/leftovers/known_folders.cpp
    src/leftovers/ownership_map.cpp
    src/leftovers/safety_gate.cpp
    src/leftovers/leftover_deletion.cpp
    src/leftovers/power_scan_form.cpp
    src/leftovers/power_scan_form_delete.cpp
  )
  target_sources(tavik_platform_tests PRIVATE
    tests/leftovers/regedit_scan_test.cpp
    tests/leftovers/batch_scan_test.cpp
    tests/leftovers/safety_gate_test.cpp
    tests/leftovers/leftover_deletion_test.cpp
  )
  # Registry areas: classes, COM and shell registrations.
  include(src/leftovers/class_areas.cmake)
  # Registry areas: uninstall key, installer data, services, firewall, caches; the file system.
  include(src/leftovers/system_areas.cmake)
endif()
if(WIN32)
  # The Powerful Scan window in the test's own process, on the virtual display.
  add_executable(tavik_power_scan_tests tests/leftovers/power_scan_form_test.cpp
                 tests/test_support/registry_fixture.cpp)
  target_include_directories(tavik_power_scan_tests PRIVATE tests)
  target_compile_definitions(tavik_power_scan_tests PRIVATE WINVER=0x0601 _WIN32_WINNT=0x0601)
  target_link_libraries(tavik_power_scan_tests PRIVATE tavik_platform tavik_skin tavik::png gtest_main)
  add_test(NAME wine.power_scan COMMAND tavik_power_scan_tests)
  set_tests_properties(wine.power_scan PROPERTIES
    TIMEOUT 300 RESOURCE_LOCK "wine_display;wine_registry"
    ENVIRONMENT "TAVIK_SCREENSHOTS=${CMAKE_BINARY_DIR}/screenshots")
endif()
