# libFuzzer targets for the rules that read outside input (clang only: tools/fuzz.sh builds them
# with TAVIK_FUZZ=ON).
option(TAVIK_FUZZ "Build the libFuzzer targets" OFF)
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
