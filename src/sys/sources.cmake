# System helpers: registry, folders, locale, text and dates.
target_sources(tavik_rules PRIVATE
  src/sys/text.cpp
  src/sys/date_time.cpp
  src/sys/registry_text.cpp
  src/sys/size_text.cpp
)
target_sources(tavik_rule_tests PRIVATE
  tests/sys/text_test.cpp
  tests/sys/date_time_test.cpp
  tests/sys/registry_text_test.cpp
  tests/sys/size_text_test.cpp
)
if(WIN32)
  target_sources(tavik_platform PRIVATE
    src/sys/registry.cpp
    src/sys/folders.cpp
    src/sys/locale.cpp
    src/sys/wow64.cpp
  )
  target_sources(tavik_platform_tests PRIVATE
    tests/sys/registry_test.cpp
  )
endif()
