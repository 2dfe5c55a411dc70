# Language files: listing, the language choice and the translation of a window (platform), and
# the files themselves in assets/lang, checked against each other by a rule test and copied into
# "Toolbox_Language" beside the programs.
target_sources(tavik_rule_tests PRIVATE
  tests/i18n/language_files_test.cpp
)
target_compile_definitions(tavik_rule_tests PRIVATE
  TAVIK_LANGUAGE_SOURCE_DIR="${CMAKE_SOURCE_DIR}/assets/lang")

if(WIN32)
  target_sources(tavik_platform PRIVATE
    src/i18n/language.cpp
    src/i18n/message_texts.cpp
    src/i18n/translate.cpp
  )
  target_sources(tavik_platform_tests PRIVATE
    tests/i18n/language_test.cpp
  )
  # The tests build real common controls.
  target_link_libraries(tavik_platform_tests PRIVATE comctl32)

  # The language files sit in "Toolbox_Language" beside the executable, where the windows look
  # for them; the platform tests take their copies from there too.
  file(GLOB TAVIK_LANGUAGE_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/lang/*.lng)
  add_custom_target(tavik_language_files ALL
    COMMAND ${CMAKE_COMMAND} -E make_directory $<TARGET_FILE_DIR:tavik-cli>/Toolbox_Language
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${TAVIK_LANGUAGE_FILES}
            $<TARGET_FILE_DIR:tavik-cli>/Toolbox_Language
    DEPENDS ${TAVIK_LANGUAGE_FILES}
    COMMENT "Language files beside the programs"
    VERBATIM)
  add_dependencies(tavik-cli tavik_language_files)
  add_dependencies(tavik_platform_tests tavik_language_files)
endif()
