# Native build: the rules and their tests under AddressSanitizer and UndefinedBehaviorSanitizer.
set(TAVIK_SANITIZE -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
foreach(target tavik_rules tavik_rule_tests gtest gtest_main)
  target_compile_options(${target} PRIVATE ${TAVIK_SANITIZE})
endforeach()
target_link_options(tavik_rule_tests PRIVATE ${TAVIK_SANITIZE})
add_test(NAME native.rules COMMAND tavik_rule_tests)
set_tests_properties(native.rules PROPERTIES
  ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1:abort_on_error=1;UBSAN_OPTIONS=print_stacktrace=1")

# libFuzzer targets for the rules that read outside input (clang only: tools/fuzz.sh).
option(TAVIK_FUZZ "Build the libFuzzer targets" OFF)
set(TAVIK_FUZZERS command_line_fuzz)
if(TAVIK_FUZZ)
  set(TAVIK_FUZZ_FLAGS -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all)
  # The rules carry the coverage that guides the fuzzer.
  target_compile_options(tavik_rules PRIVATE -fsanitize=fuzzer-no-link)
  foreach(fuzzer IN LISTS TAVIK_FUZZERS)
    add_executable(${fuzzer} tests/fuzz/${fuzzer}.cpp)
    target_compile_options(${fuzzer} PRIVATE ${TAVIK_FUZZ_FLAGS})
    target_link_options(${fuzzer} PRIVATE ${TAVIK_FUZZ_FLAGS})
    target_link_libraries(${fuzzer} PRIVATE tavik_rules)
  endforeach()
endif()
