# System helpers: registry, folders, locale, text and dates, OS and file helpers, shortcuts, the
# registry-editor jump and web addresses.
target_sources(tavik_rules PRIVATE
  src/sys/address_scheme.cpp
  src/sys/text.cpp
  src/sys/date_time.cpp
  src/sys/registry_text.cpp
  src/sys/size_text.cpp
  src/sys/executable_text.cpp
  src/sys/url_encode_text.cpp
  src/sys/shortcut_bytes.cpp
  src/sys/regedit_keys.cpp
  src/sys/path_form.cpp
)
target_sources(tavik_rule_tests PRIVATE
  tests/sys/address_scheme_test.cpp
  tests/sys/text_test.cpp
  tests/sys/date_time_test.cpp
  tests/sys/registry_text_test.cpp
  tests/sys/size_text_test.cpp
  tests/sys/executable_text_test.cpp
  tests/sys/url_encode_text_test.cpp
  tests/sys/shortcut_bytes_test.cpp
  tests/sys/regedit_keys_test.cpp
)
# Shortcut files for the tests; under Wine the host's file system is drive Z:.
if(WIN32)
  set(TAVIK_LNK_FIXTURES "Z:${CMAKE_SOURCE_DIR}/tests/fixtures/lnk")
else()
  set(TAVIK_LNK_FIXTURES "${CMAKE_SOURCE_DIR}/tests/fixtures/lnk")
endif()
target_compile_definitions(tavik_rule_tests PRIVATE TAVIK_LNK_FIXTURES="${TAVIK_LNK_FIXTURES}")
if(WIN32)
  target_sources(tavik_platform PRIVATE
    src/sys/registry.cpp
    src/sys/folders.cpp
    src/sys/locale.cpp
    src/sys/wow64.cpp
    src/sys/os_info.cpp
    src/sys/file_ops.cpp
    src/sys/file_version.cpp
    src/sys/shortcut.cpp
    src/sys/app_data.cpp
    src/sys/file_read.cpp
    src/sys/folder_entry.cpp
    src/sys/folder_presence.cpp
    src/sys/key_identity.cpp
    src/sys/key_values.cpp
    src/sys/parallel_for.cpp
    src/sys/regedit_jump.cpp
    src/sys/web_address.cpp
    src/sys/path_names.cpp
    src/sys/canonical_path.cpp
    src/sys/held_path.cpp
    src/sys/machine_data.cpp
    src/sys/registry_link.cpp
  )
  target_sources(tavik_platform_tests PRIVATE
    tests/sys/handles_test.cpp
    tests/sys/registry_test.cpp
    tests/sys/os_info_test.cpp
    tests/sys/wow64_test.cpp
    tests/sys/file_ops_test.cpp
    tests/sys/folder_presence_test.cpp
    tests/sys/key_identity_test.cpp
    tests/sys/key_values_test.cpp
    tests/sys/parallel_for_test.cpp
    tests/sys/file_version_test.cpp
    tests/sys/shortcut_test.cpp
    tests/sys/regedit_jump_test.cpp
    tests/sys/web_address_test.cpp
    tests/sys/canonical_path_test.cpp
    tests/test_support/remote_controls.cpp
    tests/test_support/recorder_log.cpp
  )
  target_compile_definitions(tavik_platform_tests PRIVATE
    TAVIK_LNK_FIXTURES="${TAVIK_LNK_FIXTURES}")

  # A small program with a version resource for the file-version tests, built beside the tests.
  add_executable(version_fixture tests/fixtures/version-exe/version_fixture.c
                                 tests/fixtures/version-exe/version_fixture.rc)
  set_target_properties(version_fixture PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY $<TARGET_FILE_DIR:tavik_platform_tests>)
  add_dependencies(tavik_platform_tests version_fixture)

  # A program stand-in for the tests that open addresses and files: it records what it was
  # started with.
  add_executable(web_recorder WIN32 tests/fixtures/web-recorder/web_recorder.c)
  target_link_options(web_recorder PRIVATE -municode)
  target_link_libraries(web_recorder PRIVATE shell32)
  set_target_properties(web_recorder PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY $<TARGET_FILE_DIR:tavik_platform_tests>)
  add_dependencies(tavik_platform_tests web_recorder)

  # Steps that need the host: links made with the host's ln, and a restart of the prefix.
  foreach(step links reboot)
    add_test(NAME wine.sys.${step}
      COMMAND python3 ${CMAKE_SOURCE_DIR}/tests/sys/host_steps_test.py ${step}
              --tests $<TARGET_FILE:tavik_platform_tests>
              --prefix ${TAVIK_TEST_PREFIX} --home ${TAVIK_WINE_HOME})
    set_tests_properties(wine.sys.${step} PROPERTIES RESOURCE_LOCK wine_registry TIMEOUT 300)
  endforeach()
endif()
list(APPEND TAVIK_FUZZERS lnk_fuzz command_text_fuzz)
