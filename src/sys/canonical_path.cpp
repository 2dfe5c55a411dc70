#include "sys/canonical_path.h"

#include <windows.h>

#include <algorithm>

#include "sys/handles.h"
#include "sys/path_form.h"
#include "sys/path_names.h"
#include "sys/text.h"

namespace tavik {

namespace {

bool IsAsciiLetter(wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }

// The place an existing path names, as the system resolves an open handle to it; empty when it
// cannot be opened or resolved.
std::wstring ResolvedPlace(const std::wstring& path) {
  if (!CanResolveHandles()) return {};
  UniqueKernelHandle handle(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                                        nullptr));
  if (!handle) return {};
  return NormalPathText(ResolvedPathOfHandle(handle.get()));
}

std::wstring Joined(std::wstring head, const std::wstring& tail) {
  if (tail.empty()) return head;
  if (head.back() != L'\\') head += L'\\';
  return head + tail;
}

// "\\localhost\c$\x", "\\127.0.0.1\c$\x" and "\\<this computer>\c$\x" are "C:\x": a local
// drive's administrative share is the drive.
std::wstring LocalDriveOfShare(const std::wstring& normal) {
  if (normal.size() < 5 || normal[0] != L'\\' || normal[1] != L'\\') return normal;
  const size_t serverEnd = normal.find(L'\\', 2);
  if (serverEnd == std::wstring::npos) return normal;
  const std::wstring server = normal.substr(2, serverEnd - 2);
  const size_t shareEnd = std::min(normal.find(L'\\', serverEnd + 1), normal.size());
  const std::wstring share = normal.substr(serverEnd + 1, shareEnd - serverEnd - 1);
  if (share.size() != 2 || share[1] != L'$' || !IsAsciiLetter(share[0])) return normal;
  wchar_t computer[MAX_COMPUTERNAME_LENGTH + 1] = {};
  DWORD length = MAX_COMPUTERNAME_LENGTH + 1;
  const bool named = GetComputerNameW(computer, &length) != 0;
  if (!EqualsIgnoreCase(server, L"localhost") && server != L"127.0.0.1" && server != L"::1" &&
      !(named && EqualsIgnoreCase(server, std::wstring_view(computer, length))))
    return normal;
  return std::wstring(1, AsciiUpper(share[0])) + L":\\" +
         (shareEnd < normal.size() ? normal.substr(shareEnd + 1) : std::wstring());
}

}  // namespace

TCanonicalPath CanonicalPathOf(std::wstring_view raw) {
  const std::wstring normal = LocalDriveOfShare(NormalPathText(raw));
  if (normal.empty()) return {};
  // The longest part of the path that exists; the rest is kept as written.
  const size_t rootLength = PathRootLength(normal);
  std::wstring head = normal;
  std::wstring tail;
  while (GetFileAttributesW(head.c_str()) == INVALID_FILE_ATTRIBUTES) {
    const size_t slash = head.rfind(L'\\');
    if (head.size() <= rootLength + 1 || slash == std::wstring::npos || slash < rootLength) {
      head.clear();  // not even the root is there
      break;
    }
    const std::wstring piece = head.substr(slash + 1);
    tail = tail.empty() ? piece : piece + L"\\" + tail;
    head.resize(slash);
    if (head.size() == 2) head += L'\\';  // "C:" is the drive's root "C:\"
  }
  TCanonicalPath result;
  if (head.empty()) {
    result.path = normal;
    result.key = AsciiLower(normal);
    return result;
  }
  std::wstring longHead = NormalPathText(LongPathName(head));
  if (longHead.empty()) longHead = head;
  const std::wstring place = ResolvedPlace(head);
  // The letter case the disk has, where no link leads elsewhere on the way.
  if (!place.empty() && EqualsIgnoreCase(place, longHead)) longHead = place;
  result.path = Joined(longHead, tail);
  result.key = AsciiLower(Joined(place.empty() ? longHead : place, tail));
  return result;
}

TCanonicalPath ChildPath(const TCanonicalPath& folder, std::wstring_view name) {
  if (!folder || name.empty()) return {};
  TCanonicalPath child;
  child.path = Joined(folder.path, std::wstring(name));
  child.key = Joined(folder.key, AsciiLower(name));
  return child;
}

bool KeyIsSameOrBelow(std::wstring_view inner, std::wstring_view outer) {
  if (outer.empty() || inner.size() < outer.size()) return false;
  if (inner.compare(0, outer.size(), outer) != 0) return false;
  return inner.size() == outer.size() || outer.back() == L'\\' || inner[outer.size()] == L'\\';
}

}  // namespace tavik
