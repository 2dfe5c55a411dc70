// WOW64: whether this 32-bit process runs on 64-bit Windows.
#pragma once

namespace tavik {

// IsWow64Process of the current process, looked up at run time; false when the system has no
// such function or it fails.
bool IsWow64();

}  // namespace tavik
