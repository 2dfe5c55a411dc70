# Browser toolbars and extensions: the extension-name reading and the toolbar rules (records,
# repeated records, matching to programs), and the registry and profile walks of the platform.
target_sources(tavik_rules PRIVATE
  src/inventory/extension_name.cpp
  src/inventory/toolbar_rules.cpp
)
target_sources(tavik_rule_tests PRIVATE
  tests/inventory/extension_name_test.cpp
  tests/inventory/toolbar_rules_test.cpp
)
if(WIN32)
  target_sources(tavik_platform PRIVATE
    src/inventory/toolbars.cpp
  )
  target_sources(tavik_platform_tests PRIVATE
    tests/inventory/toolbars_test.cpp
  )
  # install.rdf documents of the extension tests; under Wine the host's file system is drive Z:.
  target_compile_definitions(tavik_platform_tests PRIVATE
    TAVIK_TOOLBAR_FIXTURES="Z:${CMAKE_SOURCE_DIR}/tests/fixtures/toolbar")
endif()
list(APPEND TAVIK_FUZZERS install_rdf_fuzz)
if(WIN32)
  # The Firefox extensions walk over links, which only the host can make in a prefix.
  add_test(NAME wine.inventory.toolbar_links
    COMMAND python3 ${CMAKE_SOURCE_DIR}/tests/inventory/toolbar_links_test.py
            --tests $<TARGET_FILE:tavik_platform_tests>
            --prefix ${TAVIK_TEST_PREFIX} --home ${TAVIK_WINE_HOME})
  set_tests_properties(wine.inventory.toolbar_links PROPERTIES RESOURCE_LOCK wine_registry TIMEOUT 300)
endif()
