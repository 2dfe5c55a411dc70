// The one place that names the version; the resource scripts and the programs take it from here.
#pragma once

#define TAVIK_VERSION_MAJOR 0
#define TAVIK_VERSION_MINOR 1
#define TAVIK_VERSION_PATCH 0
#define TAVIK_VERSION_BUILD 0

#define TAVIK_STRINGIFY2(x) #x
#define TAVIK_STRINGIFY(x) TAVIK_STRINGIFY2(x)
#define TAVIK_WIDEN2(x) L##x
#define TAVIK_WIDEN(x) TAVIK_WIDEN2(x)

#define TAVIK_VERSION_TEXT                                                            \
  TAVIK_STRINGIFY(TAVIK_VERSION_MAJOR) "." TAVIK_STRINGIFY(TAVIK_VERSION_MINOR) "." \
  TAVIK_STRINGIFY(TAVIK_VERSION_PATCH) "." TAVIK_STRINGIFY(TAVIK_VERSION_BUILD)
#define TAVIK_VERSION_TEXT_W TAVIK_WIDEN(TAVIK_VERSION_TEXT)
