# Localization and settings files: the in-memory INI document and the language files.
include(src/i18n/ini.cmake OPTIONAL)
include(src/i18n/language.cmake OPTIONAL)
