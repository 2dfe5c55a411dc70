# The uninstall run: the restore point and the registry backup before it, the wait for an
# uninstaller's whole process tree, and the uninstall window.
include(${CMAKE_CURRENT_LIST_DIR}/safeguards.cmake OPTIONAL)

target_sources(tavik_rules PRIVATE
  src/uninstall/run_rules.cpp
  src/uninstall/quiet_form.cpp
)
target_sources(tavik_rule_tests PRIVATE
  tests/uninstall/run_rules_test.cpp
)
if(WIN32)
  target_sources(tavik_platform PRIVATE
    src/uninstall/run_and_wait.cpp
    src/uninstall/uninstall_program.cpp
    src/uninstall/uninstalling_form.cpp
    src/uninstall/uninstalling_form_layout.cpp
    src/uninstall/uninstalling_form_run.cpp
    src/uninstall/forced_file.cpp
    src/uninstall/force_uninstall_form.cpp
    src/uninstall/force_uninstall_form_commands.cpp
    src/uninstall/removal_journal.cpp
  )
  # The forced-uninstall window's Browse: the system's open dialog.
  target_link_libraries(tavik_platform PUBLIC comdlg32)
  target_sources(tavik_platform_tests PRIVATE
    tests/uninstall/run_and_wait_test.cpp
    tests/uninstall/forced_file_test.cpp
    tests/uninstall/removal_journal_test.cpp
  )
  # A stand-in uninstaller: it sleeps, exits with a code, starts programs, holds many copies of
  # itself running at once, or writes its command line down.
  add_executable(wait_fixture WIN32 tests/fixtures/run-wait/wait_fixture.c)
  target_link_options(wait_fixture PRIVATE -municode)
  target_link_libraries(wait_fixture PRIVATE shell32)
  set_target_properties(wait_fixture PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY $<TARGET_FILE_DIR:tavik_platform_tests>)
  add_dependencies(tavik_platform_tests wait_fixture)
endif()
