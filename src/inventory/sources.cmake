# Software inventory: records, uninstall entries, path variables and command clean-up.
target_sources(tavik_rules PRIVATE
  src/inventory/soft_info.cpp
  src/inventory/uninstall_entry.cpp
  src/inventory/path_variables.cpp
  src/inventory/program_file_text.cpp
  src/inventory/folder_match.cpp
)
target_sources(tavik_rule_tests PRIVATE
  tests/inventory/path_variables_test.cpp
  tests/inventory/uninstall_entry_test.cpp
  tests/inventory/duplicate_filter_test.cpp
  tests/inventory/program_file_text_test.cpp
  tests/inventory/folder_match_test.cpp
)
if(WIN32)
  target_sources(tavik_platform PRIVATE
    src/inventory/app_frame.cpp
    src/inventory/installed_programs.cpp
    src/inventory/program_attributes.cpp
  )
  target_sources(tavik_platform_tests PRIVATE
    tests/inventory/app_frame_test.cpp
    tests/inventory/installed_programs_test.cpp
    tests/inventory/program_attributes_test.cpp
  )
endif()
list(APPEND TAVIK_FUZZERS command_line_fuzz)

# Browser toolbars and extensions; the software cache, analysis thread and category views.
include(src/inventory/toolbars.cmake OPTIONAL)
include(src/inventory/categories.cmake OPTIONAL)
