// The commands of tavik-cli. Each takes the arguments after its name and returns the exit code.
#pragma once

#include <string>
#include <vector>

namespace tavik::cli {

constexpr int kFailed = 1;
constexpr int kUsageError = 2;

// Prints "tavik-cli: MESSAGE" as one line on standard error and returns kUsageError.
int UsageError(const std::wstring& message);

int ListCommand(const std::vector<std::wstring>& args);
int InfoCommand(const std::vector<std::wstring>& args);
int RemoveEntryCommand(const std::vector<std::wstring>& args);
int ScanCommand(const std::vector<std::wstring>& args);
int DeleteCommand(const std::vector<std::wstring>& args);
int RestoreCommand(const std::vector<std::wstring>& args);
int RunsCommand(const std::vector<std::wstring>& args);
int UninstallCommand(const std::vector<std::wstring>& args);
int ForcedCommand(const std::vector<std::wstring>& args);
int ExportCommand(const std::vector<std::wstring>& args);
int ContextMenuCommand(const std::vector<std::wstring>& args);
int JournalCommand(const std::vector<std::wstring>& args);

}  // namespace tavik::cli
