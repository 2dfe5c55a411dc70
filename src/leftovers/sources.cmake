# Leftover scan: its text rules, the scanner core, the registry areas and the file-system scan.
target_sources(tavik_rules PRIVATE
  src/leftovers/scan_rules.cpp
  src/leftovers/safety_rules.cpp
)
target_sources(tavik_rule_tests PRIVATE
  tests/leftovers/scan_rules_test.cpp
  tests/leftovers/safety_rules_test.cpp
)
if(WIN32)
  target_sources(tavik_platform PRIVATE
    src/leftovers/scan_items.cpp
    src/leftovers/regedit_scan.cpp
    src/leftovers/scan_driver.cpp
    src/leftovers/known_folders.cpp
    src/leftovers/safety_gate.cpp
    src/leftovers/leftover_deletion.cpp
  )
  target_sources(tavik_platform_tests PRIVATE
    tests/leftovers/regedit_scan_test.cpp
    tests/leftovers/safety_gate_test.cpp
    tests/leftovers/leftover_deletion_test.cpp
  )
  # Registry areas: classes, COM and shell registrations.
  include(src/leftovers/class_areas.cmake)
  # Registry areas: uninstall key, installer data, services, firewall, caches; the file system.
  include(src/leftovers/system_areas.cmake)
endif()
