# tavik-gallery: the skinned controls, each in each of its states, on one page (tools/gallery/),
# and the test that checks its screenshot under Xvfb.
add_executable(tavik-gallery WIN32
  tools/gallery/main.cpp
  tools/gallery/gallery_window.cpp
  tools/gallery/gallery_page.cpp
  tools/gallery/held_control.cpp
  tools/gallery/gif_player.cpp
  tools/gallery/list_panel.cpp
)
target_include_directories(tavik-gallery PRIVATE src tools/gallery)
target_compile_definitions(tavik-gallery PRIVATE WINVER=0x0601 _WIN32_WINNT=0x0601)
target_compile_options(tavik-gallery PRIVATE -Wall -Wextra)
target_link_options(tavik-gallery PRIVATE -municode)
target_link_libraries(tavik-gallery PRIVATE tavik_platform tavik_list_demo tavik_skin)

# Starts the gallery in the test prefix on the display that the test command set up, takes a
# screenshot (<build>/screenshots/gallery.png) and checks every instance and state on it.
add_test(NAME wine.gallery
  COMMAND python3 ${CMAKE_SOURCE_DIR}/tests/controls/gallery_test.py
          --gallery $<TARGET_FILE:tavik-gallery> --prefix ${TAVIK_TEST_PREFIX}
          --home ${TAVIK_WINE_HOME} --out ${CMAKE_BINARY_DIR}/screenshots)
set_tests_properties(wine.gallery PROPERTIES TIMEOUT 300 RESOURCE_LOCK wine_display)
