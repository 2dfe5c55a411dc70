# Safeguards of an uninstall run: the System Restore point and the full registry backup, each made
# on a worker thread while the run's label shows growing dots.
target_sources(tavik_rules PRIVATE
  src/uninstall/step_label.cpp
  src/uninstall/backup_rules.cpp
)
target_sources(tavik_rule_tests PRIVATE
  tests/uninstall/step_label_test.cpp
  tests/uninstall/backup_rules_test.cpp
)
if(WIN32)
  target_sources(tavik_platform PRIVATE
    src/uninstall/worker_thread.cpp
    src/uninstall/restore_point.cpp
    src/uninstall/registry_hives.cpp
    src/uninstall/registry_backup.cpp
    src/uninstall/registry_backup_wait.cpp
  )
  target_sources(tavik_platform_tests PRIVATE
    tests/uninstall/worker_thread_test.cpp
    tests/uninstall/restore_point_test.cpp
    tests/uninstall/registry_backup_test.cpp
  )
endif()
list(APPEND TAVIK_FUZZERS backup_names_fuzz)
