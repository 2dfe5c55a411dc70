# The grouped list view: its arithmetic (rules), the control, the demo filler shared by the
# gallery and the benchmark, and the benchmark itself.
target_sources(tavik_rules PRIVATE
  src/controls/list_view_rules.cpp
  src/controls/list_rows.cpp
  src/controls/list_display_map.cpp
)
target_sources(tavik_rule_tests PRIVATE
  tests/controls/list_view_rules_test.cpp
  tests/controls/list_rows_test.cpp
)
if(WIN32)
  target_sources(tavik_platform PRIVATE
    src/controls/list_view_draw.cpp
    src/controls/list_view.cpp
    src/controls/list_view_header.cpp
    src/controls/list_view_paint.cpp
    src/controls/list_view_mouse.cpp
    src/controls/list_view_rows.cpp
    src/controls/list_view_layout.cpp
    src/controls/list_view_scroll.cpp
    src/controls/list_view_skin.cpp
  )
  target_link_libraries(tavik_platform PUBLIC comctl32)
  # A list view filled with every cell kind, a few groups and the skin's pictures. Programs
  # that use it link tavik_skin themselves (resources only reach a program linked directly).
  add_library(tavik_list_demo STATIC tools/bench/list_demo.cpp)
  target_include_directories(tavik_list_demo PUBLIC ${CMAKE_SOURCE_DIR}/tools)
  target_link_libraries(tavik_list_demo PUBLIC tavik_platform)
  target_sources(tavik_platform_tests PRIVATE
    tests/controls/list_view_test.cpp
  )
  target_link_libraries(tavik_platform_tests PRIVATE tavik_list_demo)

  add_executable(list_view_bench tools/bench/list_view_bench.cpp)
  target_compile_definitions(list_view_bench PRIVATE WINVER=0x0601 _WIN32_WINNT=0x0601)
  target_link_options(list_view_bench PRIVATE -municode)
  target_link_libraries(list_view_bench PRIVATE tavik_list_demo tavik_skin)
endif()
