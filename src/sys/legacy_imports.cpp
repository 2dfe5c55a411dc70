// The thread library of the compiler's runtime imports two operations that the oldest supported
// systems lack (GetTickCount64 from Vista on, AddVectoredExceptionHandler from XP on); a program
// importing them would not start there. This file fills their import slots with functions that
// look the real operation up at run time and fall back when it is missing. It is linked as an
// object into every program, so the linker takes these slots before the system's import library.
#include <windows.h>

namespace {

using GetTickCount64Fn = ULONGLONG(WINAPI*)();
using AddVectoredExceptionHandlerFn = PVOID(WINAPI*)(ULONG, PVECTORED_EXCEPTION_HANDLER);

FARPROC Kernel32Function(const char* name) {
  HMODULE kernel32 = GetModuleHandleW(L"kernel32.dll");
  return kernel32 ? GetProcAddress(kernel32, name) : nullptr;
}

ULONGLONG WINAPI TickCount64() {
  static const auto system =
      reinterpret_cast<GetTickCount64Fn>(reinterpret_cast<void*>(Kernel32Function("GetTickCount64")));
  // Without the system's counter the 32-bit one serves; it wraps after 49.7 days, which only
  // lengthens or shortens a wait that spans the wrap.
  return system ? system() : ULONGLONG(GetTickCount());
}

PVOID WINAPI AddVectoredHandler(ULONG first, PVECTORED_EXCEPTION_HANDLER handler) {
  static const auto system = reinterpret_cast<AddVectoredExceptionHandlerFn>(
      reinterpret_cast<void*>(Kernel32Function("AddVectoredExceptionHandler")));
  // The thread library only uses it to name threads for a debugger.
  return system ? system(first, handler) : nullptr;
}

}  // namespace

extern "C" {
__attribute__((used)) GetTickCount64Fn tavik_imp_GetTickCount64 __asm__("__imp__GetTickCount64@0") =
    TickCount64;
__attribute__((used)) AddVectoredExceptionHandlerFn tavik_imp_AddVectoredExceptionHandler
    __asm__("__imp__AddVectoredExceptionHandler@8") = AddVectoredHandler;
}
