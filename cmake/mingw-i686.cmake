# Cross build of the Windows targets: 32-bit programs, statically linked, run by Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)
set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Tests run through Wine in the prefix that the test command owns (TAVIK_TEST_PREFIX).
set(TAVIK_TEST_PREFIX "$ENV{TAVIK_TEST_PREFIX}" CACHE PATH "Wine prefix the tests run in")
set(TAVIK_WINE_HOME "$ENV{TAVIK_WINE_HOME}" CACHE PATH "Scratch home folder for Wine")
set(CMAKE_CROSSCOMPILING_EMULATOR
    env WINEPREFIX=${TAVIK_TEST_PREFIX} HOME=${TAVIK_WINE_HOME} WINEDEBUG=-all
        "WINEDLLOVERRIDES=winemenubuilder.exe=d\\;mscoree=\\;mshtml=" wine)
