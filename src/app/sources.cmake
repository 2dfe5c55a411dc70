# The program: start-up, single instance, the main window and its commands.

# The main window's commands: web addresses.
target_sources(tavik_rules PRIVATE
  src/app/web_addresses.cpp
)
target_sources(tavik_rule_tests PRIVATE
  tests/app/web_addresses_test.cpp
)
