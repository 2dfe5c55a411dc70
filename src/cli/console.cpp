#include "cli/console.h"

#include <windows.h>

#include <string>

#include "sys/text.h"

namespace tavik::cli {

namespace {

// GetConsoleMode succeeds only on a console handle, which is how a pipe or file is told apart.
bool IsConsole(HANDLE handle) {
  DWORD mode;
  return GetConsoleMode(handle, &mode) != 0;
}

void WriteBytes(HANDLE handle, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    // Writes at most 1 MiB per call; a call that writes nothing ends the loop rather than spinning
    // on it.
    DWORD chunk = DWORD(std::min<size_t>(bytes.size(), 1 << 20));
    if (!WriteFile(handle, bytes.data(), chunk, &written, nullptr) || written == 0) return;
    bytes.remove_prefix(written);
  }
}

void Write(DWORD which, std::wstring_view text) {
  HANDLE handle = GetStdHandle(which);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return;
  if (IsConsole(handle)) {
    while (!text.empty()) {
      DWORD written = 0;
      // WriteConsoleW is given at most 8192 characters per call, and the loop goes on until the
      // whole text is written.
      DWORD chunk = DWORD(std::min<size_t>(text.size(), 8192));
      if (!WriteConsoleW(handle, text.data(), chunk, &written, nullptr) || written == 0) return;
      text.remove_prefix(written);
    }
    return;
  }
  WriteBytes(handle, ToUtf8(text));
}

}  // namespace

void WriteOut(std::wstring_view text) { Write(STD_OUTPUT_HANDLE, text); }
void WriteError(std::wstring_view text) { Write(STD_ERROR_HANDLE, text); }

void WriteOutUtf8(std::string_view bytes) {
  HANDLE handle = GetStdHandle(STD_OUTPUT_HANDLE);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return;
  if (IsConsole(handle)) {
    // For a console, the UTF-8 bytes are turned back into UTF-16 so they are written through
    // WriteConsoleW.
    Write(STD_OUTPUT_HANDLE, FromUtf8(bytes));
    return;
  }
  WriteBytes(handle, bytes);
}

}  // namespace tavik::cli
