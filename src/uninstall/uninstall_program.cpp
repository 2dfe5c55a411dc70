#include "uninstall/uninstall_program.h"

#include <windows.h>

#include "inventory/app_frame.h"
#include "sys/file_ops.h"
#include "sys/registry.h"
#include "sys/text.h"

namespace tavik {

std::wstring UninstallCommandOf(const TSoftInfo& record) {
  std::wstring command = record.UninstallString;
  TAppFrame().ExpandPathVariables(command);
  return command;
}

TUninstallProgramResult UninstallProgram(const TSoftInfoList& records, int index,
                                         const std::wstring& caption, const TRunWaitHooks& hooks,
                                         const std::wstring& command) {
  TUninstallProgramResult result;
  if (index < 0 || size_t(index) >= records.size()) return result;
  const TSoftInfo& record = *records[size_t(index)];
  result.Name = record.DisplayName;
  if (record.IsToolbar && ContainsIgnoreCase(record.ToolbarFile, L"install.rdf")) {
    result.Command = record.ToolbarFile;
    const bool gone = DeleteFileW(record.ToolbarFile.c_str()) ||
                      GetFileAttributesW(record.ToolbarFile.c_str()) == INVALID_FILE_ATTRIBUTES ||
                      ScheduleFileOperationOnReboot(record.ToolbarFile, L"", kDeleteOnReboot);
    result.Status = gone ? TUninstallStatus::ExtensionRemoved : TUninstallStatus::ExtensionKept;
    return result;
  }
  result.Command = command.empty() ? UninstallCommandOf(record) : command;
  result.Wait = RunAndWait(result.Command, caption, hooks);
  result.Status = result.Wait.Started ? TUninstallStatus::Ran : TUninstallStatus::NotStarted;
  return result;
}

bool UninstallEntryExists(const TSoftInfo& record) {
  std::wstring path = record.KeyPath;
  while (!path.empty() && path.front() == L'\\') path.erase(0, 1);
  const HKEY root = RootKeyFromName(record.RootKey);
  return root != nullptr && !path.empty() &&
         bool(OpenRegKey(root, path, record.Is64Bit, KEY_QUERY_VALUE));
}

}  // namespace tavik
