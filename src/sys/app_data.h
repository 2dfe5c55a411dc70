// The program's own data folder.
#pragma once

#include <string>

namespace tavik {

// "<the user's application-data folder>\Tavik\Tavik Uninstaller", each level created when
// missing, without a trailing backslash; empty when the system names no application-data folder.
// The settings cache, the logs and the log manager live below it.
std::wstring AppDataFolder();

}  // namespace tavik
