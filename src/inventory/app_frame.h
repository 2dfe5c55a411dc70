// TAppFrame: the special folders by kind number, the profiles root, and path-variable expansion
// with the machine's folders. Created for each use; cheap to make.
#pragma once

#include <string>

#include "inventory/path_variables.h"

namespace tavik {

class TAppFrame : public PathFolderSource {
 public:
  TAppFrame();

  const std::wstring& CommonAppData() const { return commonAppData_; }
  const std::wstring& UserAppData() const { return appData_; }
  // The running program's folder, with a trailing backslash.
  const std::wstring& ProgramFolder() const { return programFolder_; }
  // The folder that holds every user's profile ("C:\Users"), without a trailing backslash.
  std::wstring ProfilesRoot() const;

  // Per-user folder kinds 0 to 35; kind 14 and unknown kinds give the empty string.
  std::wstring UserFolder(int kind) const;
  // All-users folder kinds 0 to 12; other kinds give the empty string.
  std::wstring CommonFolder(int kind) const;

  void ExpandPathVariables(std::wstring& text) const;

  std::wstring Folder(PathFolder folder) const override;
  bool FolderExists(const std::wstring& path) const override;

 private:
  std::wstring commonAppData_;
  std::wstring appData_;
  std::wstring programFolder_;
};

// The install location cleaned like an uninstall command (launchers at the start or after a
// blank); the result when it is an existing folder, else the empty string.
std::wstring CleanFolderPath(const std::wstring& text);

}  // namespace tavik
