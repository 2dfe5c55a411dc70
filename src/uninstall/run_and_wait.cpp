#include "uninstall/run_and_wait.h"

#include <tlhelp32.h>

#include <algorithm>
#include <vector>

#include "controls/message_loop.h"
#include "sys/handles.h"
#include "uninstall/run_rules.h"

namespace tavik {

namespace {

constexpr int kMostFailedQueries = 10;
constexpr size_t kFirstIdCapacity = 101;

// The ids of the job's processes; the buffer grows until the whole list fits.
class TJobProcessList {
 public:
  bool Query(HANDLE job, std::vector<DWORD>& ids) {
    for (int attempt = 0; attempt < 8; ++attempt) {
      auto* list = reinterpret_cast<JOBOBJECT_BASIC_PROCESS_ID_LIST*>(buffer_.data());
      list->NumberOfAssignedProcesses = 0;
      list->NumberOfProcessIdsInList = 0;
      if (QueryInformationJobObject(job, JobObjectBasicProcessIdList, list,
                                    DWORD(buffer_.size() * sizeof(ULONG_PTR)), nullptr)) {
        const DWORD count = std::min<DWORD>(list->NumberOfProcessIdsInList, DWORD(capacity_));
        ids.clear();
        for (DWORD i = 0; i < count; ++i) ids.push_back(DWORD(list->ProcessIdList[i]));
        return true;
      }
      if (GetLastError() != ERROR_MORE_DATA) return false;
      // The system names how many processes the job holds; more may join before the next try.
      Grow(std::max<size_t>(list->NumberOfAssignedProcesses + 32, capacity_ * 2));
    }
    return false;
  }

 private:
  void Grow(size_t capacity) {
    capacity_ = capacity;
    buffer_.assign(HeaderSlots() + capacity_, 0);
  }
  static size_t HeaderSlots() {
    return offsetof(JOBOBJECT_BASIC_PROCESS_ID_LIST, ProcessIdList) / sizeof(ULONG_PTR);
  }

  size_t capacity_ = kFirstIdCapacity;
  std::vector<ULONG_PTR> buffer_ = std::vector<ULONG_PTR>(HeaderSlots() + kFirstIdCapacity, 0);
};

// The executable names of the running processes, from one snapshot.
std::vector<std::pair<DWORD, std::wstring>> ProcessNames() {
  std::vector<std::pair<DWORD, std::wstring>> names;
  UniqueKernelHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot || snapshot.get() == INVALID_HANDLE_VALUE) {
    snapshot.release();
    return names;
  }
  PROCESSENTRY32W entry = {};
  entry.dwSize = sizeof(entry);
  for (BOOL more = Process32FirstW(snapshot.get(), &entry); more;
       more = Process32NextW(snapshot.get(), &entry)) {
    std::wstring name = entry.szExeFile;
    const size_t slash = name.find_last_of(L"\\/");
    if (slash != std::wstring::npos) name.erase(0, slash + 1);
    names.emplace_back(entry.th32ProcessID, std::move(name));
  }
  return names;
}

// Starts the command suspended; false with the system's error when it cannot be started.
bool StartSuspended(const std::wstring& commandLine, DWORD flags, PROCESS_INFORMATION& process,
                    DWORD& error) {
  // The system may write into the command line: a copy of its whole length.
  std::vector<wchar_t> buffer(commandLine.begin(), commandLine.end());
  buffer.push_back(L'\0');
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOW;
  if (CreateProcessW(nullptr, buffer.data(), nullptr, nullptr, FALSE, flags | CREATE_SUSPENDED,
                     nullptr, nullptr, &startup, &process))
    return true;
  error = GetLastError();
  return false;
}

bool IsCancelled(const TRunWaitHooks& hooks) {
  return hooks.cancel != nullptr && hooks.cancel->load();
}

}  // namespace

TRunWaitResult RunAndWait(const std::wstring& commandLine, const std::wstring& caption,
                          const TRunWaitHooks& hooks) {
  TRunWaitResult result;
  const DWORD started = GetTickCount();
  UniqueKernelHandle job(CreateJobObjectW(nullptr, nullptr));

  PROCESS_INFORMATION info = {};
  if (!StartSuspended(commandLine, CREATE_BREAKAWAY_FROM_JOB, info, result.StartError)) {
    // Inside a job that forbids breakaway the flag alone makes the start fail.
    if (result.StartError != ERROR_ACCESS_DENIED ||
        !StartSuspended(commandLine, 0, info, result.StartError))
      return result;
  }
  result.Started = true;
  result.StartError = 0;
  UniqueKernelHandle process(info.hProcess), thread(info.hThread);
  result.Followed = job && AssignProcessToJobObject(job.get(), process.get());
  ResumeThread(thread.get());
  thread.reset();

  TJobProcessList list;
  std::vector<DWORD> ids;
  int failedQueries = 0, tick = 0;
  while (true) {
    if (IsCancelled(hooks)) {
      result.Cancelled = true;
      break;
    }
    bool ended = false;
    if (!result.Followed) {
      ended = WaitForSingleObject(process.get(), 0) == WAIT_OBJECT_0;
    } else if (list.Query(job.get(), ids)) {
      result.MostProcesses = std::max(result.MostProcesses, ids.size());
      size_t browsers = 0;
      if (!ids.empty()) {
        const auto names = ProcessNames();
        for (DWORD id : ids) {
          const auto found = std::find_if(names.begin(), names.end(),
                                          [id](const auto& entry) { return entry.first == id; });
          // A process that has gone since the query is dropped from the job's next list.
          if (found != names.end() && IsIgnoredBrowser(found->second)) ++browsers;
        }
      }
      ended = browsers == ids.size();
      result.BrowsersLeft = ended && !ids.empty();
    } else if (++failedQueries > kMostFailedQueries) {
      result.QueriesFailed = true;
      ended = true;
    }
    if (ended) break;
    if (hooks.showProgress) hooks.showProgress(WaitProgressText(caption, tick));
    tick = NextWaitTick(tick);
    Sleep(hooks.pollMs);
    if (!DispatchPendingMessages()) {
      // The program is being closed: the wait ends, the uninstaller goes on.
      result.Cancelled = true;
      break;
    }
  }
  DWORD code = 0;
  if (GetExitCodeProcess(process.get(), &code) && code != STILL_ACTIVE) {
    result.ExitCodeKnown = true;
    result.ExitCode = code;
  }
  result.WaitedMs = GetTickCount() - started;
  return result;
}

}  // namespace tavik
