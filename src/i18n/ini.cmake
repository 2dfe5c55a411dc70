# The in-memory INI document (rules: parse, format, typed values, encodings; platform: files) and
# the whole-file rewrite that every saved file goes through.
target_sources(tavik_rules PRIVATE
  src/i18n/ext_ini_file.cpp
)
target_sources(tavik_rule_tests PRIVATE
  tests/i18n/ext_ini_file_test.cpp
)
if(WIN32)
  target_sources(tavik_platform PRIVATE
    src/i18n/ext_ini_file_io.cpp
    src/sys/atomic_file.cpp
  )
  target_sources(tavik_platform_tests PRIVATE
    tests/i18n/ext_ini_file_io_test.cpp
    tests/sys/atomic_file_test.cpp
  )
endif()
list(APPEND TAVIK_FUZZERS ini_fuzz)
