# The image libraries of the skins, cross-built as static libraries by
# tools/deps/build-image-libs.sh: tavik::png (libpng), tavik::gif (giflib) and tavik::zlib
# (Debian's mingw zlib, copied beside them). Windows build only.
include_guard(GLOBAL)

if(DEFINED ENV{TAVIK_CACHE})
  set(tavik_default_deps "$ENV{TAVIK_CACHE}/deps/i686")
elseif(DEFINED ENV{XDG_CACHE_HOME})
  set(tavik_default_deps "$ENV{XDG_CACHE_HOME}/tavik/deps/i686")
else()
  set(tavik_default_deps "$ENV{HOME}/.cache/tavik/deps/i686")
endif()
set(TAVIK_DEPS_DIR "${tavik_default_deps}" CACHE PATH
    "Folder of the cross-built static libraries (include/ and lib/)")

foreach(file include/png.h include/gif_lib.h include/zlib.h
             lib/libpng16.a lib/libgif.a lib/libz.a)
  if(NOT EXISTS "${TAVIK_DEPS_DIR}/${file}")
    message(FATAL_ERROR "${TAVIK_DEPS_DIR}/${file} is missing: run tools/deps/build-image-libs.sh "
                        "(or point TAVIK_DEPS_DIR at its output)")
  endif()
endforeach()

# name, library file; each one's headers are in the common include folder.
foreach(pair "zlib;libz.a" "png;libpng16.a" "gif;libgif.a")
  list(GET pair 0 name)
  list(GET pair 1 file)
  if(NOT TARGET tavik::${name})
    add_library(tavik::${name} STATIC IMPORTED GLOBAL)
    set_target_properties(tavik::${name} PROPERTIES
      IMPORTED_LOCATION "${TAVIK_DEPS_DIR}/lib/${file}"
      INTERFACE_INCLUDE_DIRECTORIES "${TAVIK_DEPS_DIR}/include")
  endif()
endforeach()
set_property(TARGET tavik::png APPEND PROPERTY INTERFACE_LINK_LIBRARIES tavik::zlib)
