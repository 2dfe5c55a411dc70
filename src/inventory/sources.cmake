# Software inventory: records, uninstall entries, path variables and command clean-up.
target_sources(tavik_rules PRIVATE
  src/inventory/soft_info.cpp
  src/inventory/uninstall_entry.cpp
  src/inventory/path_variables.cpp
  src/inventory/program_file_text.cpp
  src/inventory/folder_match.cpp
  src/inventory/installer_kind.cpp
  src/inventory/nsis_mark.cpp
)
target_sources(tavik_rule_tests PRIVATE
  tests/inventory/path_variables_test.cpp
  tests/inventory/uninstall_entry_test.cpp
  tests/inventory/duplicate_filter_test.cpp
  tests/inventory/program_file_text_test.cpp
  tests/inventory/folder_match_test.cpp
  tests/inventory/installer_kind_test.cpp
  tests/inventory/nsis_mark_test.cpp
)
if(WIN32)
  target_sources(tavik_platform PRIVATE
    src/inventory/app_frame.cpp
    src/inventory/installed_programs.cpp
    src/inventory/program_attributes.cpp
    src/inventory/installer_evidence.cpp
  )
  target_sources(tavik_platform_tests PRIVATE
    tests/inventory/app_frame_test.cpp
    tests/inventory/installed_programs_test.cpp
    tests/inventory/program_attributes_test.cpp
    tests/inventory/installer_evidence_test.cpp
  )
  # The installed-program layouts of installer kinds whose tools do not run here.
  target_compile_definitions(tavik_platform_tests PRIVATE
    TAVIK_INSTALLER_KIND_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures/installer-kinds")
endif()
list(APPEND TAVIK_FUZZERS command_line_fuzz nsis_mark_fuzz)

# Browser toolbars and extensions; the software cache, analysis thread and category views.
include(src/inventory/toolbars.cmake OPTIONAL)
include(src/inventory/categories.cmake OPTIONAL)
