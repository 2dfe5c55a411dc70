# Controls: component kinds and their text keys, anchoring (rules); the component table of a
# window, the windowless components it paints and their mouse input.
target_sources(tavik_rules PRIVATE
  src/controls/component_kind.cpp
  src/controls/anchor_rules.cpp
)
target_sources(tavik_rule_tests PRIVATE
  tests/controls/component_kind_test.cpp
  tests/controls/anchor_rules_test.cpp
)
if(WIN32)
  target_sources(tavik_platform PRIVATE
    src/controls/component_table.cpp
    src/controls/decoration.cpp
    src/controls/decoration_mouse.cpp
  )
  target_sources(tavik_platform_tests PRIVATE
    tests/controls/component_table_test.cpp
    tests/controls/decoration_test.cpp
    tests/controls/anchor_test.cpp
  )
endif()
# Pictures: premultiplied pixels, frame timing and GIF frame composition (rules).
target_sources(tavik_rules PRIVATE
  src/controls/pixel_rules.cpp
  src/controls/frame_timing.cpp
  src/controls/gif_compositor.cpp
)
target_sources(tavik_rule_tests PRIVATE
  tests/controls/pixel_rules_test.cpp
)
# Pictures: PNG and GIF decoding into premultiplied DIB sections (libpng, giflib, zlib).
if(WIN32)
  include(cmake/image-libs.cmake)
  target_sources(tavik_platform PRIVATE
    src/controls/dib_section.cpp
    src/controls/buffered_paint.cpp
    src/controls/parent_background.cpp
    src/controls/picture_file.cpp
    src/controls/png_image.cpp
    src/controls/gif_animation.cpp
    src/controls/gif_player.cpp
    src/controls/skin.cpp
  )
  target_link_libraries(tavik_platform PUBLIC tavik::png tavik::gif tavik::zlib gdi32 msimg32)
  target_sources(tavik_platform_tests PRIVATE
    tests/controls/png_image_test.cpp
    tests/controls/gif_animation_test.cpp
    tests/controls/gif_player_test.cpp
  )
endif()
# The skin: the pictures that assets/skin/draw_skin.py draws at build time (listed in
# assets/skin/pictures.txt), embedded as RCDATA resources named by file name by the object library
# tavik_skin. A program that shows them links tavik_skin; skin_catalog.inc gives the tests sizes.
if(WIN32)
  find_program(TAVIK_PYTHON3 python3 REQUIRED)
  set(TAVIK_SKIN_DIR ${CMAKE_BINARY_DIR}/skin)
  file(GLOB tavik_skin_scripts CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/skin/*.py)
  add_custom_command(
    OUTPUT ${TAVIK_SKIN_DIR}/skin.rc ${TAVIK_SKIN_DIR}/skin_catalog.inc
    COMMAND ${TAVIK_PYTHON3} ${CMAKE_SOURCE_DIR}/assets/skin/draw_skin.py ${TAVIK_SKIN_DIR}
    DEPENDS ${tavik_skin_scripts} ${CMAKE_SOURCE_DIR}/assets/skin/pictures.txt
    COMMENT "Drawing the skin pictures"
    VERBATIM)
  add_library(tavik_skin OBJECT ${TAVIK_SKIN_DIR}/skin.rc)
  target_link_libraries(tavik_platform_tests PRIVATE tavik_skin)
  target_sources(tavik_platform_tests PRIVATE
    tests/controls/skin_test.cpp
    ${TAVIK_SKIN_DIR}/skin_catalog.inc
  )
  target_include_directories(tavik_platform_tests PRIVATE ${TAVIK_SKIN_DIR})
endif()
# The skinned list scroll bar: its arithmetic (rules), the window base class and the bar itself.
target_sources(tavik_rules PRIVATE
  src/controls/scroll_bar_rules.cpp
)
target_sources(tavik_rule_tests PRIVATE
  tests/controls/scroll_bar_rules_test.cpp
)
if(WIN32)
  target_sources(tavik_platform PRIVATE
    src/controls/window_base.cpp
    src/controls/window_subclass.cpp
    src/controls/window_surface.cpp
    src/controls/window_timer.cpp
    src/controls/control_event.cpp
    src/controls/list_scroll_bar.cpp
  )
  target_sources(tavik_platform_tests PRIVATE
    tests/controls/window_base_test.cpp
    tests/controls/window_timer_test.cpp
    tests/controls/list_scroll_bar_test.cpp
  )
endif()
# Windows shown modally over the main window, and the events of a standard edit.
if(WIN32)
  target_sources(tavik_platform PRIVATE
    src/controls/modal.cpp
    src/controls/edit_events.cpp
  )
  target_sources(tavik_platform_tests PRIVATE
    tests/controls/modal_test.cpp
    tests/controls/edit_events_test.cpp
  )
endif()
# Image buttons, the page control without tabs and the label: their choices (rules) and windows;
# the keyboard of command controls and the message loop that gives it to them.
target_sources(tavik_rules PRIVATE
  src/controls/note_rules.cpp
)
target_sources(tavik_rule_tests PRIVATE
  tests/controls/note_rules_test.cpp
)
if(WIN32)
  target_sources(tavik_platform PRIVATE
    src/controls/command_keys.cpp
    src/controls/command_control.cpp
    src/controls/message_loop.cpp
    src/controls/image_note.cpp
    src/controls/page_note.cpp
    src/controls/glow_label.cpp
  )
  target_sources(tavik_platform_tests PRIVATE
    tests/controls/image_note_test.cpp
    tests/controls/image_note_keys_test.cpp
    tests/controls/page_note_test.cpp
    tests/controls/glow_label_test.cpp
    tests/controls/message_loop_test.cpp
    tests/controls/gui_resources_test.cpp
  )
endif()
include(src/controls/list_view.cmake)
