# Registry areas outside the class registrations (uninstall key, installer data, services,
# firewall, event log, shell name cache) and the file-system scan with its shell helpers.
target_sources(tavik_platform PRIVATE
  src/leftovers/key_listing.cpp
  src/leftovers/installer_scan.cpp
  src/leftovers/system_scan.cpp
  src/leftovers/file_scan.cpp
  src/leftovers/shortcut_resolve.cpp
)
# Shell icons go into image lists; shortcuts are read through the shell's link object.
target_link_libraries(tavik_platform PUBLIC comctl32 shell32 ole32 uuid)
target_sources(tavik_platform_tests PRIVATE
  tests/leftovers/installer_scan_test.cpp
  tests/leftovers/system_scan_test.cpp
  tests/leftovers/file_scan_test.cpp
)
# The walks over links, which only the host can make in a prefix.
add_test(NAME wine.leftovers.file_links
  COMMAND python3 ${CMAKE_SOURCE_DIR}/tests/leftovers/file_links_test.py
          --tests $<TARGET_FILE:tavik_platform_tests>
          --prefix ${TAVIK_TEST_PREFIX} --home ${TAVIK_WINE_HOME})
set_tests_properties(wine.leftovers.file_links PROPERTIES RESOURCE_LOCK wine_registry TIMEOUT 300)
