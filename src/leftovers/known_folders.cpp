// The folders the safety gate protects, the form in which it compares paths, and the test for a
// link on the way to a path.
//
// The known-folder interfaces are declared for Vista and later only. They are reached through COM
// (CoCreateInstance fails before Vista), which adds no import, so this file alone sees them.
#undef _WIN32_WINNT
#define _WIN32_WINNT 0x0600
#undef NTDDI_VERSION
#define NTDDI_VERSION 0x06000000
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <algorithm>

#include "leftovers/safety_gate.h"
#include "leftovers/safety_rules.h"
#include "sys/com_ref.h"
#include "sys/folders.h"
#include "sys/handles.h"
#include "sys/registry.h"
#include "sys/system_functions.h"
#include "sys/wow64.h"

namespace tavik {

namespace {

using GetFinalPathNameByHandleWFn = DWORD(WINAPI*)(HANDLE, LPWSTR, DWORD, DWORD);
using GetSystemWow64DirectoryWFn = UINT(WINAPI*)(LPWSTR, UINT);

// The long form of an existing path; empty when the system has none.
std::wstring LongForm(const std::wstring& path) {
  std::wstring result(MAX_PATH, L'\0');
  for (int attempt = 0; attempt < 3; ++attempt) {
    DWORD length = GetLongPathNameW(path.c_str(), result.data(), DWORD(result.size()));
    if (length == 0) return {};
    if (length < result.size()) {
      result.resize(length);
      return result;
    }
    result.assign(length + 1, L'\0');
  }
  return {};
}


// Every folder the system lists as a known folder (Vista and later); nothing before.
void AddKnownFolders(std::vector<std::wstring>& folders) {
  HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  {
    TComRef<IKnownFolderManager> manager;
    if (SUCCEEDED(CoCreateInstance(CLSID_KnownFolderManager, nullptr, CLSCTX_INPROC_SERVER,
                                   IID_IKnownFolderManager, manager.put()))) {
      KNOWNFOLDERID* ids = nullptr;
      UINT count = 0;
      if (SUCCEEDED(manager->GetFolderIds(&ids, &count)) && ids != nullptr) {
        for (UINT i = 0; i < count; ++i) {
          TComRef<IKnownFolder> folder;
          if (FAILED(manager->GetFolder(ids[i], folder.put_typed()))) continue;
          PWSTR path = nullptr;
          if (SUCCEEDED(folder->GetPath(KF_FLAG_DONT_VERIFY, &path)) && path != nullptr)
            folders.emplace_back(path);
          CoTaskMemFree(path);
        }
        CoTaskMemFree(ids);
      }
    }
  }
  if (SUCCEEDED(com)) CoUninitialize();
}

std::wstring Wow64SystemFolder() {
  static const auto getFolder = LookupSystemFunction<GetSystemWow64DirectoryWFn>(
      L"kernel32.dll", "GetSystemWow64DirectoryW");
  if (!getFolder) return {};
  wchar_t folder[MAX_PATH] = {};
  UINT length = getFolder(folder, MAX_PATH);
  return length > 0 && length < MAX_PATH ? std::wstring(folder, length) : std::wstring();
}

}  // namespace

std::wstring NormalisedLongPath(const std::wstring& path) {
  std::wstring comparable = ComparablePath(path);
  if (comparable.empty()) return {};
  // Short names become long ones: the longest part of the path that exists is converted and the
  // rest kept as written.
  std::wstring head = comparable;
  std::wstring tail;
  while (!head.empty()) {
    std::wstring longHead = LongForm(head);
    if (!longHead.empty()) {
      std::wstring joined = longHead;
      if (!tail.empty()) {
        if (joined.back() != L'\\') joined += L'\\';
        joined += tail;
      }
      std::wstring result = ComparablePath(joined);
      return result.empty() ? comparable : result;
    }
    if (IsRootPath(head)) break;
    const size_t slash = head.rfind(L'\\');
    if (slash == std::wstring::npos) break;
    tail = tail.empty() ? head.substr(slash + 1) : head.substr(slash + 1) + L"\\" + tail;
    head = head.substr(0, slash);
    if (head.size() == 2 && head[1] == L':') head += L'\\';
  }
  return comparable;
}

namespace {
// The list of the innermost TKnownFoldersScope of this thread, or null.
thread_local const std::vector<std::wstring>* t_knownFolders = nullptr;
}  // namespace

TKnownFoldersScope::TKnownFoldersScope(const std::vector<std::wstring>& folders)
    : previous_(t_knownFolders) {
  t_knownFolders = &folders;
}

TKnownFoldersScope::~TKnownFoldersScope() { t_knownFolders = previous_; }

std::vector<std::wstring> RawSystemFolders() {
  std::vector<std::wstring> raw;
  // Every CSIDL the system answers.
  for (int csidl = 0; csidl < 0x80; ++csidl) raw.push_back(SpecialFolderPath(csidl));
  AddKnownFolders(raw);
  const std::wstring windows = WindowsFolder();
  raw.push_back(windows);
  raw.push_back(SystemFolder());
  raw.push_back(Wow64SystemFolder());
  if (!windows.empty()) raw.push_back(windows + L"\\Sysnative");
  raw.push_back(TempFolder());
  for (const wchar_t* name :
       {L"ProgramFiles", L"ProgramFiles(x86)", L"ProgramW6432", L"CommonProgramFiles",
        L"CommonProgramFiles(x86)", L"CommonProgramW6432", L"ProgramData", L"ALLUSERSPROFILE",
        L"PUBLIC", L"USERPROFILE", L"APPDATA", L"LOCALAPPDATA", L"SystemRoot", L"windir", L"TEMP",
        L"TMP"})
    raw.push_back(EnvironmentVariable(name));
  // The folders the shell keeps for the user and for everyone, as the registry names them.
  const bool view64 = IsWow64();
  for (const wchar_t* root : {L"HKEY_CURRENT_USER", L"HKEY_LOCAL_MACHINE"})
    for (const wchar_t* key :
         {L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
          L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders"}) {
      UniqueKey folders = OpenRegKey(RootKeyFromName(root), key, view64, KEY_QUERY_VALUE);
      if (!folders) continue;
      for (DWORD i = 0;; ++i) {
        wchar_t name[256];
        DWORD length = 256;
        if (RegEnumValueW(folders.get(), i, name, &length, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
          break;
        std::wstring value;
        if (ReadStringValue(folders.get(), name, value)) raw.push_back(ExpandedEnvironmentText(value));
      }
    }
  return raw;
}

std::vector<std::wstring> SystemKnownFolders() {
  if (t_knownFolders != nullptr) return *t_knownFolders;
  const std::vector<std::wstring> raw = RawSystemFolders();
  std::vector<std::wstring> folders;
  for (const std::wstring& path : raw) {
    if (path.empty()) continue;
    for (const std::wstring& form : {ComparablePath(ExpandedEnvironmentText(path)), NormalisedLongPath(path)})
      if (!form.empty() && std::find(folders.begin(), folders.end(), form) == folders.end())
        folders.push_back(form);
  }
  // The folder that holds every user's profile ("c:\users").
  const std::wstring profile = NormalisedLongPath(SpecialFolderPath(CSIDL_PROFILE));
  const size_t slash = profile.rfind(L'\\');
  if (slash != std::wstring::npos && slash > 3) {
    const std::wstring profiles = profile.substr(0, slash);
    if (std::find(folders.begin(), folders.end(), profiles) == folders.end())
      folders.push_back(profiles);
  }
  return folders;
}

namespace {

// The path of an open file or folder as the system resolves it, comparable; empty when it cannot
// tell.
std::wstring ResolvedPath(const std::wstring& path) {
  static const auto getFinalPath = LookupSystemFunction<GetFinalPathNameByHandleWFn>(
      L"kernel32.dll", "GetFinalPathNameByHandleW");
  if (!getFinalPath) return {};
  UniqueKernelHandle handle(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                                        nullptr));
  if (!handle) return {};
  std::wstring resolved(1024, L'\0');
  const DWORD length = getFinalPath(handle.get(), resolved.data(), DWORD(resolved.size()), 0);
  if (length == 0 || length >= resolved.size()) return {};
  resolved.resize(length);
  return ComparablePath(resolved);
}

}  // namespace

bool PathPassesThroughLink(const std::wstring& path,
                           const std::vector<std::wstring>& knownFolders) {
  const std::wstring comparable = ComparablePath(path);
  if (comparable.empty()) return false;
  // Every folder from the first below the root down to the path itself.
  const std::vector<std::wstring> pieces = PathPieces(comparable);
  std::wstring walked;
  if (comparable.size() >= 3 && comparable[1] == L':') {
    walked = comparable.substr(0, 3);
  } else {
    // "\\server\share": up to the backslash after the share's name.
    const size_t share = comparable.find(L'\\', 2);
    const size_t end = share == std::wstring::npos ? share : comparable.find(L'\\', share + 1);
    walked = comparable.substr(0, end);
  }
  std::wstring parent;
  DWORD attributes = INVALID_FILE_ATTRIBUTES;
  for (size_t i = 0; i < pieces.size(); ++i) {
    parent = walked;
    if (!walked.empty() && walked.back() != L'\\') walked += L'\\';
    walked += pieces[i];
    attributes = GetFileAttributesW(walked.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return false;  // the rest does not exist
    // The path itself may be a folder link: it is then removed as a link, never followed.
    if (i + 1 == pieces.size()) break;
    // A known folder may itself be a link (Wine links the user's folders to the host's); that is
    // the system's own arrangement, and what lies in it is the user's folder's.
    const bool known =
        std::find(knownFolders.begin(), knownFolders.end(), walked) != knownFolders.end();
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) && !known) return true;
  }
  // A file link shows as a plain file: the system resolves it to somewhere other than its
  // folder's own entry of that name.
  if (pieces.empty() || (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)))
    return false;
  const std::wstring resolvedParent = ResolvedPath(parent);
  const std::wstring resolved = ResolvedPath(comparable);
  if (resolvedParent.empty() || resolved.empty()) return false;
  return resolved != resolvedParent + L"\\" + pieces.back();
}

}  // namespace tavik
