# tavik-cli: argument parsing and output forms (rules); the program itself is in cmake/windows.cmake.
target_sources(tavik_rules PRIVATE
  src/cli/arguments.cpp
  src/cli/json_writer.cpp
  src/cli/text_table.cpp
  src/cli/record_output.cpp
)
target_sources(tavik_rule_tests PRIVATE
  tests/cli/output_test.cpp
)
if(WIN32)
  target_sources(tavik-cli PRIVATE
    src/cli/main.cpp
    src/cli/console.cpp
    src/cli/list_command.cpp
    src/cli/info_command.cpp
  )
endif()
