// TAppFrame: the special folders by kind number, the profiles root, and path-variable expansion
// with the machine's folders. Created for each use; cheap to make, because each folder is read
// from the shell only when it is first asked for (the shell's folder look-ups are slow).
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "inventory/path_variables.h"

namespace tavik {

class TAppFrame : public PathFolderSource {
 public:
  const std::wstring& CommonAppData() const;
  const std::wstring& UserAppData() const;
  // The running program's folder, with a trailing backslash.
  const std::wstring& ProgramFolder() const;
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
  mutable std::optional<std::wstring> commonAppData_;
  mutable std::optional<std::wstring> appData_;
  mutable std::optional<std::wstring> programFolder_;
};

// The install location cleaned like an uninstall command (launchers at the start or after a
// blank); the result when it is an existing folder, else the empty string.
std::wstring CleanFolderPath(const std::wstring& text);
// The same, with `isFolder` saying whether the cleaned text names an existing folder.
std::wstring CleanFolderPath(const std::wstring& text,
                             const std::function<bool(const std::wstring&)>& isFolder);

}  // namespace tavik
