# The leftover scan's benchmark (tools/bench-scan.sh drives it): a whole scan of a synthetic
# registry beside a bare walk of the same keys.
add_executable(scan_bench tools/bench/scan_bench.cpp)
target_compile_definitions(scan_bench PRIVATE WINVER=0x0601 _WIN32_WINNT=0x0601)
target_link_options(scan_bench PRIVATE -municode)
target_link_libraries(scan_bench PRIVATE tavik_platform)
