# Leftover scan: its text rules, the scanner core, the registry areas and the file-system scan.
target_sources(tavik_rules PRIVATE
  src/leftovers/scan_rules.cpp
  src/leftovers/check_tree.cpp
)
target_sources(tavik_rule_tests PRIVATE
  tests/leftovers/scan_rules_test.cpp
  tests/leftovers/check_tree_test.cpp
)
if(WIN32)
  target_sources(tavik_platform PRIVATE
    src/leftovers/scan_items.cpp
    src/leftovers/regedit_scan.cpp
    src/leftovers/scan_driver.cpp
    src/leftovers/power_scan_form.cpp
    src/leftovers/power_scan_form_delete.cpp
  )
  target_sources(tavik_platform_tests PRIVATE
    tests/leftovers/regedit_scan_test.cpp
  )
  # Registry areas: classes, COM and shell registrations.
  include(src/leftovers/class_areas.cmake)
  # Registry areas: uninstall key, installer data, services, firewall, caches; the file system.
  include(src/leftovers/system_areas.cmake)
endif()
