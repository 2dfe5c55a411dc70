# Native build: the rules and their tests under AddressSanitizer and UndefinedBehaviorSanitizer.
set(TAVIK_SANITIZE -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
foreach(target tavik_rules tavik_rule_tests gtest gtest_main)
  target_compile_options(${target} PRIVATE ${TAVIK_SANITIZE})
endforeach()
target_link_options(tavik_rule_tests PRIVATE ${TAVIK_SANITIZE})
add_test(NAME native.rules COMMAND tavik_rule_tests)
set_tests_properties(native.rules PROPERTIES
  ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1:abort_on_error=1;UBSAN_OPTIONS=print_stacktrace=1")
