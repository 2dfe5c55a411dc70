# Registry areas of the leftover scan: classes, COM and shell registrations.
target_sources(tavik_platform PRIVATE
  src/leftovers/class_scan_ids.cpp
  src/leftovers/class_scan.cpp
  src/leftovers/shell_scan.cpp
)
target_sources(tavik_platform_tests PRIVATE
  tests/leftovers/class_scan_test.cpp
  tests/leftovers/shell_scan_test.cpp
)
