# The software cache and the analysis thread that fills it; the category views and the inventory
# list's rows.
target_sources(tavik_rules PRIVATE
  src/inventory/categories.cpp
  src/inventory/inventory_rows.cpp
  src/inventory/record_reconcile.cpp
  src/inventory/short_date_text.cpp
  src/inventory/software_cache.cpp
  src/inventory/software_sort.cpp
  src/inventory/software_rows.cpp
)
target_sources(tavik_rule_tests PRIVATE
  tests/inventory/categories_test.cpp
  tests/inventory/inventory_rows_test.cpp
  tests/inventory/record_reconcile_test.cpp
  tests/inventory/short_date_text_test.cpp
  tests/inventory/software_cache_test.cpp
  tests/inventory/software_rows_test.cpp
)
if(WIN32)
  target_sources(tavik_platform PRIVATE
    src/inventory/analysis_thread.cpp
    src/inventory/cache_digest.cpp
    src/inventory/folder_size.cpp
    src/inventory/hand_over.cpp
    src/inventory/program_image_lists.cpp
    src/inventory/software_cache_file.cpp
    src/inventory/software_info.cpp
  )
  target_link_libraries(tavik_platform PUBLIC comctl32)
  target_sources(tavik_platform_tests PRIVATE
    tests/inventory/analysis_thread_test.cpp
    tests/inventory/cache_digest_test.cpp
    tests/inventory/folder_size_test.cpp
    tests/inventory/program_image_lists_test.cpp
    tests/inventory/software_info_test.cpp
  )

  # Benchmark of the size measurement and of a start from the cache (tools/bench-analysis.sh).
  add_executable(analysis_bench tools/bench/analysis_bench.cpp)
  target_compile_definitions(analysis_bench PRIVATE WINVER=0x0601 _WIN32_WINNT=0x0601)
  target_link_options(analysis_bench PRIVATE -municode)
  target_link_libraries(analysis_bench PRIVATE tavik_platform)
endif()
list(APPEND TAVIK_FUZZERS software_cache_fuzz)
if(WIN32)
  # Size measurement over links, which only the host can make in a prefix.
  add_test(NAME wine.inventory.size_links
    COMMAND python3 ${CMAKE_SOURCE_DIR}/tests/inventory/size_links_test.py
            --tests $<TARGET_FILE:tavik_platform_tests>
            --prefix ${TAVIK_TEST_PREFIX} --home ${TAVIK_WINE_HOME})
  set_tests_properties(wine.inventory.size_links PROPERTIES RESOURCE_LOCK wine_registry TIMEOUT 300)
endif()
