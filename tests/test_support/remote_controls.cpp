/*
 * Reads and ends other processes from a test. RemoteListItemText opens the list's owner and
 * reserves memory there through RemoteMemory. It writes a list-view item in the target's layout
 * with Put, has the control fill the remote buffer, and reads the text back. ProcessCommandLine
 * follows the target's PEB by plain memory reads.
 */
#include "test_support/remote_controls.h"

#include <commctrl.h>
#include <tlhelp32.h>
#include <winternl.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace tavik::test {

namespace {

using IsWow64ProcessFn = BOOL(WINAPI*)(HANDLE, PBOOL);

bool IsWow64(HANDLE process) {
  // Looked up at run time; where kernel32 has no IsWow64Process, a process counts as not WOW64.
  const auto isWow64 = reinterpret_cast<IsWow64ProcessFn>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "IsWow64Process")));
  BOOL wow64 = FALSE;
  return isWow64 && isWow64(process, &wow64) && wow64;
}

// A 64-bit process where this 32-bit one runs under WOW64 and the other does not.
bool Is64BitProcess(HANDLE process) {
  // From a 32-bit build, a target is 64-bit only when this process is WOW64 and the target is not;
  // on a 32-bit system both calls give false.
  return sizeof(void*) == 4 ? IsWow64(GetCurrentProcess()) && !IsWow64(process)
                            : true;
}

// Memory in another process, freed at the end of the scope.
class RemoteMemory {
 public:
  RemoteMemory(HANDLE process, size_t size)
      : process_(process),
        address_(VirtualAllocEx(process, nullptr, size, MEM_COMMIT | MEM_RESERVE,
                                PAGE_READWRITE)) {}
  ~RemoteMemory() {
    // Size 0 with MEM_RELEASE frees the whole region; the process handle is only borrowed, not
    // closed here.
    if (address_) VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
  }
  RemoteMemory(const RemoteMemory&) = delete;
  RemoteMemory& operator=(const RemoteMemory&) = delete;
  uintptr_t address() const { return reinterpret_cast<uintptr_t>(address_); }
  explicit operator bool() const { return address_ != nullptr; }

 private:
  HANDLE process_;
  void* address_;
};

template <typename T>
void Put(std::vector<BYTE>& bytes, size_t offset, T value) {
  // Copying bytes keeps the target's offsets apart from this build's own structure layout and
  // alignment.
  std::memcpy(bytes.data() + offset, &value, sizeof(value));
}

}  // namespace

HANDLE OpenWindowProcess(HWND window) {
  DWORD id = 0;
  GetWindowThreadProcessId(window, &id);
  if (id == 0) return nullptr;
  // The VM rights serve RemoteMemory and the memory reads and writes, and the query right serves
  // IsWow64. Terminate and synchronize serve ending and waiting. The caller closes the handle.
  return OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE |
                         PROCESS_QUERY_INFORMATION | PROCESS_TERMINATE | SYNCHRONIZE,
                     FALSE, id);
}

std::optional<std::wstring> RemoteListItemText(HWND list, int item, int subItem) {
  HANDLE process = OpenWindowProcess(list);
  if (!process) return std::nullopt;
  std::optional<std::wstring> text;
  {
    constexpr size_t kItemSize = 128;  // more than LVITEMW in either layout
    constexpr int kTextMax = 512;
    // One block holds the 128-byte item followed by the text buffer: 128 + 512 * 2 = 1152 bytes.
    RemoteMemory memory(process, kItemSize + kTextMax * sizeof(wchar_t));
    const uintptr_t textAddress = memory.address() + kItemSize;
    // A 32-bit address serves both layouts only when it fits; WOW64 places it there.
    if (memory && textAddress <= 0xFFFFFFFFu) {
      std::vector<BYTE> lvItem(kItemSize, 0);
      Put<UINT>(lvItem, 0, LVIF_TEXT);
      Put<int>(lvItem, 4, item);
      Put<int>(lvItem, 8, subItem);
      // In the 64-bit LVITEMW the pointer follows five 4-byte fields (20 bytes) and is aligned to
      // 8, hence 24.
      if (Is64BitProcess(process)) {  // pszText at 24 (8 bytes), cchTextMax at 32
        Put<uint64_t>(lvItem, 24, textAddress);
        Put<int>(lvItem, 32, kTextMax);
      } else {  // pszText at 20, cchTextMax at 24
        Put<uint32_t>(lvItem, 20, uint32_t(textAddress));
        Put<int>(lvItem, 24, kTextMax);
      }
      SIZE_T done = 0;
      if (WriteProcessMemory(process, reinterpret_cast<void*>(memory.address()), lvItem.data(),
                             lvItem.size(), &done)) {
        // The control writes into the remote buffer and returns the character count without the
        // terminator.
        const LRESULT length = SendMessageW(list, LVM_GETITEMTEXTW, WPARAM(item),
                                            LPARAM(memory.address()));
        std::vector<wchar_t> buffer(kTextMax, L'\0');
        if (length >= 0 && length < kTextMax &&
            ReadProcessMemory(process, reinterpret_cast<void*>(textAddress), buffer.data(),
                              buffer.size() * sizeof(wchar_t), &done))
          text = std::wstring(buffer.data(), size_t(length));
      }
    }
  }
  // Closed only after the block has ended, so RemoteMemory frees its memory while the handle is
  // still open.
  CloseHandle(process);
  return text;
}

std::wstring WindowText(HWND window) {
  wchar_t text[1024] = {};
  const LRESULT length = SendMessageW(window, WM_GETTEXT, 1024, LPARAM(text));
  // WM_GETTEXT returns the characters copied without the terminator, so at most 1023 fit.
  return length > 0 ? std::wstring(text, size_t(length)) : std::wstring();
}

bool EndWindowProcess(HWND window) {
  DWORD id = 0;
  GetWindowThreadProcessId(window, &id);
  return id != 0 && EndProcess(id);
}

std::set<DWORD> ProcessIds(const wchar_t* exeName) {
  std::set<DWORD> ids;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return ids;
  PROCESSENTRY32W entry = {};
  entry.dwSize = sizeof(entry);
  if (Process32FirstW(snapshot, &entry)) {
    do {
      // Matches the executable file name only, case-insensitively; every running instance adds its
      // id.
      if (lstrcmpiW(entry.szExeFile, exeName) == 0) ids.insert(entry.th32ProcessID);
    } while (Process32NextW(snapshot, &entry));
  }
  CloseHandle(snapshot);
  return ids;
}

std::optional<std::wstring> ProcessCommandLine(DWORD processId) {
  static_assert(sizeof(void*) == 4, "the offsets below are those of 32-bit processes");
  using QueryFn = LONG(WINAPI*)(HANDLE, PROCESSINFOCLASS, PVOID, ULONG, PULONG);
  const auto query = reinterpret_cast<QueryFn>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess")));
  HANDLE process =
      OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, processId);
  if (!process || !query) return std::nullopt;
  std::optional<std::wstring> line;
  // The reads below use 32-bit offsets, so both processes must be of the same kind; the chain
  // stops at the first call that fails.
  PROCESS_BASIC_INFORMATION basic = {};
  ULONG size = 0;
  uint32_t parameters = 0;
  // Mirrors UNICODE_STRING in a 32-bit process: two 16-bit byte counts, then a 32-bit buffer
  // address.
  struct { uint16_t length, maximum; uint32_t buffer; } commandLine = {};
  SIZE_T done = 0;
  // PEB: ProcessParameters at 0x10; the parameters: CommandLine (a UNICODE_STRING) at 0x40.
  if (IsWow64(process) == IsWow64(GetCurrentProcess()) &&
      query(process, ProcessBasicInformation, &basic, sizeof(basic), &size) == 0 &&
      ReadProcessMemory(process, reinterpret_cast<BYTE*>(basic.PebBaseAddress) + 0x10,
                        &parameters, sizeof(parameters), &done) &&
      ReadProcessMemory(process, reinterpret_cast<void*>(uintptr_t(parameters) + 0x40),
                        &commandLine, sizeof(commandLine), &done)) {
    // Length counts bytes: a 14-byte command line is 7 wide characters.
    std::wstring text(commandLine.length / sizeof(wchar_t), L'\0');
    if (ReadProcessMemory(process, reinterpret_cast<void*>(uintptr_t(commandLine.buffer)),
                          text.data(), text.size() * sizeof(wchar_t), &done))
      line = text;
  }
  CloseHandle(process);
  return line;
}

bool EndProcess(DWORD processId) {
  HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, processId);
  if (!process) return false;
  const bool ended = TerminateProcess(process, 1) &&
                     WaitForSingleObject(process, 10000) == WAIT_OBJECT_0;
  CloseHandle(process);
  return ended;
}

}  // namespace tavik::test
