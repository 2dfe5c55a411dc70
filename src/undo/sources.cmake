# Undo of leftover deletions: the registry backup file's text, the run's manifest and the
# retention rule (rules); the registry export, the quarantine, the runs on the disk and the
# restore (platform).
target_sources(tavik_rules PRIVATE
  src/undo/reg_file_writer.cpp
  src/undo/reg_file_reader.cpp
  src/undo/undo_manifest.cpp
  src/undo/undo_retention.cpp
  src/undo/undo_log_runs.cpp
)
target_sources(tavik_rule_tests PRIVATE
  tests/undo/reg_file_test.cpp
  tests/undo/undo_manifest_test.cpp
  tests/undo/undo_retention_test.cpp
  tests/undo/undo_log_runs_test.cpp
)
list(APPEND TAVIK_FUZZERS reg_file_fuzz)
if(WIN32)
  target_sources(tavik_platform PRIVATE
    src/undo/registry_export.cpp
    src/undo/quarantine.cpp
    src/undo/undo_runs.cpp
    src/undo/undo_run.cpp
    src/undo/undo_restore.cpp
  )
  target_sources(tavik_platform_tests PRIVATE
    tests/undo/undo_store_test.cpp
    tests/undo/registry_undo_test.cpp
    tests/undo/quarantine_test.cpp
    tests/undo/undo_runs_test.cpp
  )
  # The quarantine over links, which only the host can make in a prefix.
  add_test(NAME wine.undo.quarantine_links
    COMMAND python3 ${CMAKE_SOURCE_DIR}/tests/undo/quarantine_links_test.py
            --tests $<TARGET_FILE:tavik_platform_tests>
            --prefix ${TAVIK_TEST_PREFIX} --home ${TAVIK_WINE_HOME})
  set_tests_properties(wine.undo.quarantine_links PROPERTIES RESOURCE_LOCK wine_registry
                       TIMEOUT 300)
  # tavik-cli delete and restore over paths that turn into links (made by the host), a deletion
  # killed half-way, and a folder swapped for a link while a deletion runs.
  add_test(NAME wine.undo.deletion_links
    COMMAND python3 ${CMAKE_SOURCE_DIR}/tests/undo/deletion_links_test.py
            --cli $<TARGET_FILE:tavik-cli> --prefix ${TAVIK_TEST_PREFIX} --home ${TAVIK_WINE_HOME})
  set_tests_properties(wine.undo.deletion_links PROPERTIES RESOURCE_LOCK wine_registry
                       TIMEOUT 1800)
endif()
