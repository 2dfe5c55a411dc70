// The full registry backup made before an uninstall run, and the wait that animates the run's
// label meanwhile (step_label.h).
//
// A backup saves the hives that an uninstall and a leftover deletion change (registry_hives.h)
// into a folder of its own, "<backup root>\yyyy-mm-dd hh-mm-ss" (backup_rules.h), the backup
// root being "<AppDataFolder()>\RegBackup". The steps:
//   1. Partial folders that a run which has ended left behind (a crash) are deleted.
//   2. The free space of the root's volume (GetDiskFreeSpaceExW, what the user may use) must
//      hold the estimate: half as much again as the newest backup's size, or 256 MB when there
//      is none. Otherwise the backup is refused, and nothing is written.
//   3. The backup privilege is enabled on the process's token, and its previous state put back
//      at the end.
//   4. The hives are saved into a partial folder, which is renamed to the backup's name only
//      when every hive was saved; on any failure it is deleted, so a half-made backup is never
//      taken for one.
//   5. Of the backups in the root, the newest kRegistryBackupsKept stay and older ones are
//      deleted (DeleteFolderTree). Only folders of the backup's own name forms are deleted;
//      links and anything else in the root are left alone.
//
// Restoring, on Windows: to take back one key, load the backup file as a hive under another
// name (regedit: select HKEY_LOCAL_MACHINE, File > Load Hive; or `reg load HKLM\TavikBackup
// "<file>"` from an administrator prompt). Then either export the key from there to a .reg
// file, change its key paths from HKEY_LOCAL_MACHINE\TavikBackup to the real place, and import
// it (a merge: it brings back what was deleted and removes nothing), or replace the key exactly
// with `reg save HKLM\TavikBackup\<key> key.hiv` and `reg restore HKLM\SOFTWARE\<key> key.hiv`;
// unload the hive afterwards (`reg unload HKLM\TavikBackup`). A whole SOFTWARE or SYSTEM hive
// can only be put back while Windows is not running: from the recovery environment's command
// prompt, copy the file over %SystemRoot%\System32\config\SOFTWARE (or SYSTEM). Under Wine
// the files are in Wine's own text format, which only Wine reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "uninstall/backup_rules.h"
#include "uninstall/step_label.h"
#include "uninstall/worker_thread.h"

namespace tavik {

struct TRegistryBackupResult {
  bool made = false;
  std::wstring folder;  // the backup's folder, when made
  uint64_t bytes = 0;   // the size of its files, when made
  std::wstring reason;  // a short sentence on why not, when not made
};

struct TRegistryBackupRequest {
  std::wstring root;                   // the backups' own folder (made when missing), not a drive
  size_t keep = kRegistryBackupsKept;  // backups that stay, the new one included (at least 1)
  uint64_t neededBytes = 0;            // the room to ask for; 0: the estimate of step 2
};

// "<AppDataFolder()>\RegBackup"; empty when the program has no data folder.
std::wstring RegistryBackupRoot();

// Makes a backup into `backupRoot`, keeping the newest `keep`. On the calling thread.
TRegistryBackupResult BackupRegistry(const std::wstring& backupRoot, size_t keep);
TRegistryBackupResult BackupRegistry(const TRegistryBackupRequest& request);

// The worker: created running; it pauses 100 ms, makes the backup and sets its done flag
// (worker_thread.h).
class TRegbackupThread {
 public:
  explicit TRegbackupThread(TRegistryBackupRequest request);
  TRegbackupThread(const TRegbackupThread&) = delete;
  TRegbackupThread& operator=(const TRegbackupThread&) = delete;

  bool Done() const { return worker_.Done(); }
  // True while the started thread has not finished.
  bool Running() const { return worker_.Running(); }
  // Waits for the thread; the backup's result.
  TRegistryBackupResult Finish();

 private:
  TRegistryBackupRequest request_;
  TRegistryBackupResult result_;
  TWorkerThread worker_;  // last: it ends before the fields it uses go
};

// Runs TRegbackupThread to its end on the interface thread. Each poll handles the thread's
// waiting messages (DispatchPendingMessages), sleeps 10 ms and then, with a label whose text is
// not empty, shows that text and 1 to 5 dots, one more every 50 polls (kRegistryBackupDots).
// Afterwards the label shows `finishText` when the backup was made, else `failedText`. Without
// a label it only runs the thread. The backup goes into RegistryBackupRoot(), keeping
// kRegistryBackupsKept.
TRegistryBackupResult WaitForRegistryBackup(const TStepLabel* label, const std::wstring& finishText,
                                            const std::wstring& failedText);
// The same for the backup that `request` describes.
TRegistryBackupResult WaitForRegistryBackup(const TStepLabel* label, const std::wstring& finishText,
                                            const std::wstring& failedText,
                                            const TRegistryBackupRequest& request);

}  // namespace tavik
