# Windows build: 32-bit programs, statically linked, for the oldest system the program supports
# (newer operations are looked up at run time). Tests run through Wine.
# The product is declared against Windows 2000; tests may use what Wine offers.
add_library(tavik_oldest_windows INTERFACE)
target_compile_definitions(tavik_oldest_windows INTERFACE WINVER=0x0500 _WIN32_WINNT=0x0500
                           _WIN32_IE=0x0600)

# Every program links this object: it keeps newer runtime imports out of the import table.
add_library(tavik_legacy_imports OBJECT src/sys/legacy_imports.cpp)
target_link_libraries(tavik_legacy_imports PRIVATE tavik_oldest_windows)
link_libraries(tavik_legacy_imports)
# link_libraries applies to targets created after it; the rule tests came first.
target_link_libraries(tavik_rule_tests PRIVATE tavik_legacy_imports)

# Platform code: registry, files, shell and windows, against the Win32 API.
add_library(tavik_platform STATIC)
target_link_libraries(tavik_platform PUBLIC tavik_rules shell32 advapi32 ole32 uuid version)
target_link_libraries(tavik_platform PRIVATE tavik_oldest_windows)
target_compile_options(tavik_platform PRIVATE -Wall -Wextra -Werror=return-type)

# The programs a user gets are shipped stripped; their debug information stays beside them in
# <name>.debug (tavik-cli.debug, TavikUninstaller.debug), which the program names through a
# .gnu_debuglink section, so that a debugger or a crash report finds the symbols again.
function(tavik_ship_stripped target)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE_NAME:${target}> ${target}.debug
    COMMAND ${CMAKE_OBJCOPY} --strip-all --add-gnu-debuglink=${target}.debug
            $<TARGET_FILE_NAME:${target}>
    WORKING_DIRECTORY $<TARGET_FILE_DIR:${target}>
    COMMENT "Stripping ${target}; its symbols go to ${target}.debug")
endfunction()

# tavik-cli: its command files are listed in src/cli/sources.cmake.
add_executable(tavik-cli assets/tavik-cli.rc)
target_include_directories(tavik-cli PRIVATE src assets)
target_link_options(tavik-cli PRIVATE -municode)
target_link_libraries(tavik-cli PRIVATE tavik_platform tavik_oldest_windows)
tavik_ship_stripped(tavik-cli)

# The rules once more on the real target (16-bit wchar_t, the cross compiler's library).
add_test(NAME wine.rules COMMAND tavik_rule_tests)

add_executable(tavik_platform_tests tests/test_support/registry_fixture.cpp)
target_include_directories(tavik_platform_tests PRIVATE tests)
target_compile_definitions(tavik_platform_tests PRIVATE WINVER=0x0601 _WIN32_WINNT=0x0601)
target_link_libraries(tavik_platform_tests PRIVATE tavik_platform gtest_main)
add_test(NAME wine.platform COMMAND tavik_platform_tests)
# They write into machine-wide keys: never beside another suite of the prefix.
set_tests_properties(wine.platform PROPERTIES RESOURCE_LOCK wine_registry)

# Operations added after Windows 2000 must not be imported: the program would not start there.
add_test(NAME wine.imports
  COMMAND ${CMAKE_COMMAND} -DOBJDUMP=i686-w64-mingw32-objdump -DBINARY=$<TARGET_FILE:tavik-cli>
          -P ${CMAKE_SOURCE_DIR}/cmake/check_imports.cmake)

# Benchmarks: programs that print figures (tools/bench-*.sh drive them).
add_executable(inventory_bench tools/bench/inventory_bench.cpp)
target_compile_definitions(inventory_bench PRIVATE WINVER=0x0601 _WIN32_WINNT=0x0601)
target_link_options(inventory_bench PRIVATE -municode)
target_link_libraries(inventory_bench PRIVATE tavik_platform)
include(tools/gallery/gallery.cmake)
include(tools/bench/scan_bench.cmake)
