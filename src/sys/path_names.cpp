#include "sys/path_names.h"

#include "sys/system_functions.h"
#include "sys/text.h"

namespace tavik {

namespace {

using GetFinalPathNameByHandleWFn = DWORD(WINAPI*)(HANDLE, LPWSTR, DWORD, DWORD);

GetFinalPathNameByHandleWFn FinalPathFunction() {
  static const auto function = LookupSystemFunction<GetFinalPathNameByHandleWFn>(
      L"kernel32.dll", "GetFinalPathNameByHandleW");
  return function;
}

// Calls `get(buffer, size)`, which returns the length without the null, or the size needed when
// the buffer is too small, or 0 on failure.
template <typename Get>
std::wstring GrowingCall(Get get) {
  std::wstring text(MAX_PATH, L'\0');
  for (int attempt = 0; attempt < 3; ++attempt) {
    const DWORD length = get(text.data(), DWORD(text.size()));
    if (length == 0) return {};
    if (length < text.size()) {
      text.resize(length);
      return text;
    }
    text.assign(size_t(length) + 1, L'\0');
  }
  return {};
}

}  // namespace

std::wstring FullPathName(const std::wstring& path) {
  if (path.empty()) return {};
  return GrowingCall([&](wchar_t* buffer, DWORD size) {
    return GetFullPathNameW(path.c_str(), size, buffer, nullptr);
  });
}

std::wstring LongPathName(const std::wstring& path) {
  if (path.empty()) return {};
  return GrowingCall([&](wchar_t* buffer, DWORD size) {
    return GetLongPathNameW(path.c_str(), buffer, size);
  });
}

bool CanResolveHandles() { return FinalPathFunction() != nullptr; }

std::wstring ResolvedPathOfHandle(HANDLE handle) {
  const auto getFinalPath = FinalPathFunction();
  if (!getFinalPath) return {};
  std::wstring path = GrowingCall([&](wchar_t* buffer, DWORD size) {
    return getFinalPath(handle, buffer, size, 0 /* FILE_NAME_NORMALIZED | VOLUME_NAME_DOS */);
  });
  if (StartsWithIgnoreCase(path, L"\\\\?\\UNC\\")) return L"\\\\" + path.substr(8);
  if (StartsWith(path, L"\\\\?\\")) return path.substr(4);
  return path;
}

size_t PathRootLength(const std::wstring& path) {
  if (path.size() >= 2 && path[1] == L':' &&
      ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z')))
    return 2;
  if (path.size() > 2 && path[0] == L'\\' && path[1] == L'\\' && path[2] != L'?' &&
      path[2] != L'.') {
    const size_t server = path.find(L'\\', 2);
    if (server == std::wstring::npos || server == 2) return 0;
    const size_t share = path.find(L'\\', server + 1);
    if (share == server + 1) return 0;
    return share == std::wstring::npos ? path.size() : share;
  }
  return 0;
}

}  // namespace tavik
