# Controls: component kinds and their text keys (rules), the component table of a window.
target_sources(tavik_rules PRIVATE
  src/controls/component_kind.cpp
)
target_sources(tavik_rule_tests PRIVATE
  tests/controls/component_kind_test.cpp
)
if(WIN32)
  target_sources(tavik_platform PRIVATE
    src/controls/component_table.cpp
  )
  target_sources(tavik_platform_tests PRIVATE
    tests/controls/component_table_test.cpp
  )
endif()
