# tavik-cli: argument parsing and output forms (rules); the program itself is in cmake/windows.cmake.
target_sources(tavik_rules PRIVATE
  src/cli/arguments.cpp
  src/cli/json_writer.cpp
  src/cli/text_table.cpp
  src/cli/record_output.cpp
  src/cli/json_reader.cpp
  src/cli/record_json.cpp
)
target_sources(tavik_rule_tests PRIVATE
  tests/cli/output_test.cpp
  tests/cli/record_json_test.cpp
)
list(APPEND TAVIK_FUZZERS record_json_fuzz)
if(WIN32)
  target_sources(tavik-cli PRIVATE
    src/cli/main.cpp
    src/cli/console.cpp
    src/cli/list_command.cpp
    src/cli/info_command.cpp
    src/cli/remove_entry_command.cpp
    src/cli/scan_command.cpp
    src/cli/delete_command.cpp
    src/cli/restore_command.cpp
    src/cli/runs_command.cpp
    src/cli/export_command.cpp
    src/cli/uninstall_run.cpp
    src/cli/uninstall_command.cpp
    src/cli/forced_command.cpp
    src/cli/context_menu_command.cpp
    src/cli/journal_command.cpp
  )
endif()
if(WIN32)
  # tavik-cli's category rows, the software cache and remove-entry, driven from the host.
  add_test(NAME wine.cli.category_rows
    COMMAND python3 ${CMAKE_SOURCE_DIR}/tests/cli/category_rows_test.py
            --cli $<TARGET_FILE:tavik-cli> --prefix ${TAVIK_TEST_PREFIX} --home ${TAVIK_WINE_HOME})
  set_tests_properties(wine.cli.category_rows PROPERTIES RESOURCE_LOCK wine_registry TIMEOUT 300)
  # export and context-menu, with the program missing beside a copy of tavik-cli.
  add_test(NAME wine.cli.export_hand_over
    COMMAND python3 ${CMAKE_SOURCE_DIR}/tests/cli/export_hand_over_test.py
            --cli $<TARGET_FILE:tavik-cli> --prefix ${TAVIK_TEST_PREFIX} --home ${TAVIK_WINE_HOME})
  set_tests_properties(wine.cli.export_hand_over PROPERTIES RESOURCE_LOCK wine_registry TIMEOUT 300)
  # tavik-cli delete into an undo run, runs, restore with a conflict, remove-entry and its restore.
  add_test(NAME wine.cli.undo
    COMMAND python3 ${CMAKE_SOURCE_DIR}/tests/cli/undo_test.py
            --cli $<TARGET_FILE:tavik-cli> --prefix ${TAVIK_TEST_PREFIX} --home ${TAVIK_WINE_HOME})
  set_tests_properties(wine.cli.undo PROPERTIES RESOURCE_LOCK wine_registry TIMEOUT 300)
  # tavik-cli uninstall of the real demo programs, from a script.
  add_test(NAME e2e.cli.uninstall
    COMMAND python3 ${CMAKE_SOURCE_DIR}/tests/cli/uninstall_test.py
            --cli $<TARGET_FILE:tavik-cli> --fixtures ${CMAKE_BINARY_DIR}/fixtures
            --prefix ${TAVIK_TEST_PREFIX} --home ${TAVIK_WINE_HOME})
  set_tests_properties(e2e.cli.uninstall PROPERTIES RESOURCE_LOCK wine_registry TIMEOUT 600)
  # tavik-cli forced: refused paths, a file of no program, and a real program's file.
  add_test(NAME e2e.cli.forced
    COMMAND python3 ${CMAKE_SOURCE_DIR}/tests/cli/forced_test.py
            --cli $<TARGET_FILE:tavik-cli> --fixtures ${CMAKE_BINARY_DIR}/fixtures
            --prefix ${TAVIK_TEST_PREFIX} --home ${TAVIK_WINE_HOME})
  set_tests_properties(e2e.cli.forced PROPERTIES RESOURCE_LOCK wine_registry TIMEOUT 600)
endif()
