/*
 * Reaches the WOW64 functions of kernel32.dll through run-time lookups made once, on the first
 * call, and kept in function-local statics. IsWow64 asks about the current process;
 * SetWow64Redirection switches the calling thread's redirection and records in a thread_local
 * SavedRedirection whether it did and the value to hand back.
 */
#include "sys/wow64.h"

#include <windows.h>

#include "sys/system_functions.h"

namespace tavik {

namespace {

using Wow64DisableFn = BOOL(WINAPI*)(PVOID*);
using Wow64RevertFn = BOOL(WINAPI*)(PVOID);

// The value that this thread's switch-off saved, while this thread has redirection off.
struct SavedRedirection {
  bool off = false;
  PVOID oldValue = nullptr;
};
thread_local SavedRedirection savedRedirection;

}  // namespace

bool IsWow64() {
  using IsWow64ProcessFn = BOOL(WINAPI*)(HANDLE, PBOOL);
  static const auto isWow64Process =
      LookupSystemFunction<IsWow64ProcessFn>(L"kernel32.dll", "IsWow64Process");
  BOOL wow64 = FALSE;
  // A missing function or a failed call gives false before wow64 is read.
  return isWow64Process && isWow64Process(GetCurrentProcess(), &wow64) && wow64;
}

bool SetWow64Redirection(bool off) {
  static const auto disable =
      LookupSystemFunction<Wow64DisableFn>(L"kernel32.dll", "Wow64DisableWow64FsRedirection");
  static const auto revert =
      LookupSystemFunction<Wow64RevertFn>(L"kernel32.dll", "Wow64RevertWow64FsRedirection");
  if (!disable || !revert) return false;
  SavedRedirection& saved = savedRedirection;
  if (off) {
    if (saved.off) return true;
    PVOID oldValue = nullptr;
    if (!disable(&oldValue)) return false;
    saved = {true, oldValue};
    return true;
  }
  if (!saved.off) return true;
  if (!revert(saved.oldValue)) return false;
  // Cleared back to its defaults so the next switch-off saves afresh.
  saved = {};
  return true;
}

}  // namespace tavik
