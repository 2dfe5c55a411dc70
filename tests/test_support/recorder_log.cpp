#include "test_support/recorder_log.h"

#include <windows.h>
#include <tlhelp32.h>

#include "test_support/registry_fixture.h"

namespace tavik::test {

namespace {

constexpr wchar_t kVariable[] = L"TAVIK_RECORDER_LOG";

bool AnyRunning(const std::vector<std::wstring>& names) {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  // A snapshot that fails counts as running, so LinesOnceEnded waits out its 30 s and reports
  // "<still running>".
  if (snapshot == INVALID_HANDLE_VALUE) return true;
  PROCESSENTRY32W entry = {};
  entry.dwSize = sizeof(entry);
  bool running = false;
  if (Process32FirstW(snapshot, &entry)) {
    do {
      for (const auto& name : names)
        if (lstrcmpiW(entry.szExeFile, name.c_str()) == 0) running = true;
    } while (!running && Process32NextW(snapshot, &entry));
  }
  CloseHandle(snapshot);
  return running;
}

}  // namespace

std::wstring RecorderPath() {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path, length);
  // The executable's own path without its file name: C:\t\tests.exe gives C:\t\web_recorder.exe.
  return folder.substr(0, folder.find_last_of(L'\\')) + L"\\web_recorder.exe";
}

RecorderLog::RecorderLog(const std::wstring& folder) : path_(folder + L"\\recorded.txt") {
  wchar_t old[1024];
  const DWORD length = GetEnvironmentVariableW(kVariable, old, 1024);
  hadValue_ = length > 0 && length < 1024;
  if (hadValue_) oldValue_.assign(old, length);
  SetEnvironmentVariableW(kVariable, path_.c_str());
  // An old log would mix in lines from earlier starts.
  Clear();
}

RecorderLog::~RecorderLog() {
  SetEnvironmentVariableW(kVariable, hadValue_ ? oldValue_.c_str() : nullptr);
}

void RecorderLog::Clear() const { DeleteFileW(path_.c_str()); }

std::vector<std::string> RecorderLog::LinesOnceEnded(const std::vector<std::wstring>& names) const {
  const DWORD start = GetTickCount();
  while (AnyRunning(names)) {
    if (GetTickCount() - start > 30000) return {"<still running>"};
    Sleep(20);
  }
  const std::string text = FileBytes(path_);
  std::vector<std::string> lines;
  if (text == "<missing>") return lines;
  size_t begin = 0;
  // Only pieces ended by '\n' become lines: "a\tb\nc" gives just {"a\tb"}.
  for (size_t end; (end = text.find('\n', begin)) != std::string::npos; begin = end + 1)
    lines.push_back(text.substr(begin, end - begin));
  return lines;
}

}  // namespace tavik::test
