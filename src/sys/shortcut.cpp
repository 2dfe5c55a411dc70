/*
 * Reads shortcut files from disk for the byte parsers of sys/shortcut_bytes.h: a capped read of
 * the file, then either its kind or its target candidates, with the ANSI candidate converted
 * through the system code page. ForEachShortcutFile walks folders with an explicit stack of folder
 * paths, so the order is depth first from the last folder found. A shared budget caps the entries
 * looked at across every call that passes the same counter.
 */
#include "sys/shortcut.h"

#include <windows.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <vector>

#include "sys/folders.h"
#include "sys/handles.h"

namespace tavik {

namespace {

// The file's first kShortcutReadLimit bytes; nothing when it cannot be opened or read.
std::optional<std::string> ReadShortcutBytes(const std::wstring& file) {
  // The wide share mode lets a shortcut be read while another process has it open for writing or
  // deletion.
  UniqueKernelHandle handle(CreateFileW(file.c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!handle) return std::nullopt;
  std::string bytes;
  char chunk[4096];
  while (bytes.size() < kShortcutReadLimit) {
    // Reads chunks of at most 4096 bytes and never asks for more than is left below
    // kShortcutReadLimit, so a larger file is cut at the limit rather than failing.
    DWORD wanted = DWORD(std::min(sizeof(chunk), kShortcutReadLimit - bytes.size()));
    DWORD got = 0;
    if (!ReadFile(handle.get(), chunk, wanted, &got, nullptr)) return std::nullopt;
    if (got == 0) break;
    bytes.append(chunk, got);
  }
  return bytes;
}

std::wstring FromAnsi(const std::string& bytes) {
  if (bytes.empty()) return {};
  // The first call only measures. Because the byte count is passed, no terminating null is
  // converted into the result.
  int size = MultiByteToWideChar(CP_ACP, 0, bytes.data(), int(bytes.size()), nullptr, 0);
  if (size <= 0) return {};
  std::wstring text(size_t(size), L'\0');
  MultiByteToWideChar(CP_ACP, 0, bytes.data(), int(bytes.size()), text.data(), size);
  return text;
}

}  // namespace

int ShortcutLinkType(const std::wstring& file) {
  if (!FileExists(file)) return kShortcutMissing;
  const auto bytes = ReadShortcutBytes(file);
  return bytes ? ShortcutLinkKindOf(*bytes) : kShortcutReadError;
}

std::wstring ShortcutTarget(const std::wstring& file) {
  if (!FileExists(file)) return {};
  const auto bytes = ReadShortcutBytes(file);
  if (!bytes) return {};
  const auto candidates = ShortcutTargetCandidatesOf(*bytes);
  if (!candidates) return {};
  // The order of this array is the order of preference, and FileExists decides between the
  // candidates.
  const std::wstring tried[] = {FromAnsi(candidates->ansiPath), candidates->bytePath,
                                candidates->widePath, candidates->shiftedWidePath};
  for (const std::wstring& path : tried)
    if (FileExists(path)) return path;
  // When no candidate exists the shifted wide text is returned, and it may be empty.
  return tried[std::size(tried) - 1];
}

void ForEachShortcutFile(
    const std::wstring& base, bool recursive, size_t& budget,
    const std::function<bool(const std::wstring& path, const WIN32_FIND_DATAW& entry)>& visit) {
  if (base.empty()) return;
  std::vector<std::wstring> pending{base};
  while (!pending.empty() && budget > 0) {
    const std::wstring folder = std::move(pending.back());
    pending.pop_back();
    WIN32_FIND_DATAW entry;
    UniqueFindHandle find(FindFirstFileW((folder + L"\\*").c_str(), &entry));
    if (!find) continue;
    do {
      // Skips "." and "..", and also any file or folder whose name begins with a dot.
      if (entry.cFileName[0] == L'.') continue;
      // Checked for each entry as well as each folder, so the budget can stop the walk in the
      // middle of a folder; directories count against it too. A continue in this loop goes on to
      // FindNextFileW.
      if (budget == 0) return;
      --budget;
      const std::wstring path = folder + L"\\" + entry.cFileName;
      if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        // Reparse-point folders count against the budget but are never entered, which keeps
        // junction loops out of the walk.
        if (recursive && !(entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
          pending.push_back(path);
        continue;
      }
      const size_t length = wcslen(entry.cFileName);
      // Case-insensitive match on the last four characters, so "A.LNK" counts.
      if (length < 4 || _wcsicmp(entry.cFileName + length - 4, L".lnk") != 0) continue;
      if (!visit(path, entry)) return;
    } while (FindNextFileW(find.get(), &entry));
  }
}

}  // namespace tavik
