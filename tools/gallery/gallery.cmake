# tavik-gallery: the skinned controls, each in each of its states, on one page (tools/gallery/),
# the test that checks its screenshot under Xvfb, and the test that works it with the keyboard.
# The page is a library of its own, so that a test can show the gallery in its own process.
add_library(tavik_gallery_page STATIC
  tools/gallery/gallery_window.cpp
  tools/gallery/gallery_page.cpp
  tools/gallery/held_control.cpp
  tools/gallery/list_panel.cpp
)
target_include_directories(tavik_gallery_page PUBLIC src tools/gallery)
target_compile_definitions(tavik_gallery_page PUBLIC WINVER=0x0601 _WIN32_WINNT=0x0601)
target_compile_options(tavik_gallery_page PRIVATE -Wall -Wextra)
target_link_libraries(tavik_gallery_page PUBLIC tavik_platform tavik_list_demo)

add_executable(tavik-gallery WIN32 tools/gallery/main.cpp)
target_compile_options(tavik-gallery PRIVATE -Wall -Wextra)
target_link_options(tavik-gallery PRIVATE -municode)
target_link_libraries(tavik-gallery PRIVATE tavik_gallery_page tavik_skin)

# Starts the gallery in the test prefix on the display that the test command set up, takes a
# screenshot (<build>/screenshots/gallery.png) and checks every instance and state on it.
add_test(NAME wine.gallery
  COMMAND python3 ${CMAKE_SOURCE_DIR}/tests/controls/gallery_test.py
          --gallery $<TARGET_FILE:tavik-gallery> --prefix ${TAVIK_TEST_PREFIX}
          --home ${TAVIK_WINE_HOME} --out ${CMAKE_BINARY_DIR}/screenshots)
set_tests_properties(wine.gallery PROPERTIES TIMEOUT 300 RESOURCE_LOCK wine_display)

# The gallery worked with the keyboard alone: real key presses (SendInput) into the gallery's
# window, handled by the program's message loop. It needs the display and the foreground.
add_executable(tavik_gallery_tests tests/controls/gallery_keyboard_test.cpp)
target_include_directories(tavik_gallery_tests PRIVATE tests)
target_link_libraries(tavik_gallery_tests PRIVATE tavik_gallery_page tavik_skin gtest_main)
add_test(NAME wine.gallery.keyboard COMMAND tavik_gallery_tests)
set_tests_properties(wine.gallery.keyboard PROPERTIES TIMEOUT 300 RESOURCE_LOCK wine_display)
