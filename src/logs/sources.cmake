# Uninstall logs: the text of the log (file name, header, blocks, file encoding) and its writer.
target_sources(tavik_rules PRIVATE
  src/logs/log_blocks.cpp
  src/logs/log_file_text.cpp
)
target_sources(tavik_rule_tests PRIVATE
  tests/logs/log_blocks_test.cpp
  tests/logs/log_file_text_test.cpp
)
if(WIN32)
  target_sources(tavik_platform PRIVATE
    src/logs/uninstall_log.cpp
  )
  target_sources(tavik_platform_tests PRIVATE
    tests/logs/uninstall_log_test.cpp
  )
endif()
