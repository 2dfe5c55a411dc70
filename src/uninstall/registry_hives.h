// The registry hives that a registry backup saves, one file each, and the backup privilege that
// saving them needs.
//
//   file           hive
//   SOFTWARE       HKEY_LOCAL_MACHINE\SOFTWARE (the whole hive: its 64-bit view on 64-bit
//                  Windows, with Wow6432Node inside it)
//   SYSTEM         HKEY_LOCAL_MACHINE\SYSTEM
//   NTUSER.DAT     HKEY_CURRENT_USER
//   UsrClass.dat   HKEY_USERS\<the user's SID>_Classes, when the system has it (the user's own
//                  file classes; Wine keeps them inside HKEY_CURRENT_USER)
//
// These are the hives that an uninstaller and a leftover deletion change. The files carry the
// names of the hive files that Windows keeps (system32\config\SOFTWARE and SYSTEM, the profile's
// NTUSER.DAT, AppData\Local\Microsoft\Windows\UsrClass.dat).
//
// Saving uses RegSaveKeyW, which the system allows only with the backup privilege
// (SE_BACKUP_NAME) enabled on the token. Measured under Wine 8.0: without the privilege the call
// fails with 1314 and leaves an empty file behind; with it the whole hive is written in Wine's
// own text format ("WINE REGISTRY Version 2"), which Wine's RegLoadKeyW reads back; HKLM\SOFTWARE
// of a fresh prefix takes 30-50 ms and about 2.7 MB; a file that exists already is overwritten
// (Windows refuses with 183); HKEY_USERS\<SID>_Classes does not exist.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "sys/handles.h"

namespace tavik {

// Enables the backup privilege on the process's token for the scope and puts back the state it
// had before. The token is the process's: the privilege is on for every thread meanwhile.
class TBackupPrivilege {
 public:
  TBackupPrivilege();
  ~TBackupPrivilege();
  TBackupPrivilege(const TBackupPrivilege&) = delete;
  TBackupPrivilege& operator=(const TBackupPrivilege&) = delete;

  // False when the token does not hold the privilege (a user without administrator rights) or
  // cannot be adjusted.
  bool Enabled() const { return enabled_; }

 private:
  UniqueKernelHandle token_;
  TOKEN_PRIVILEGES previous_ = {};
  bool enabled_ = false;
};

// Whether the process's token has the backup privilege enabled right now.
bool BackupPrivilegeEnabled();

struct THiveSaveResult {
  bool saved = false;
  std::vector<std::wstring> files;  // the files written, in the order of the table above
  std::wstring reason;              // why not, when not saved
};

// Saves every hive of the table into `folder` (which exists); stops at the first hive that
// cannot be saved (a missing optional one is passed over). The backup privilege must be
// enabled. A file that was written empty counts as a failure.
THiveSaveResult SaveRegistryHives(const std::wstring& folder);

}  // namespace tavik
