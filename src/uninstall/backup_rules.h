// The registry backup's folders: their names, which of them stay, and whether a new backup fits
// on the volume.
//
// Each backup is a folder of its own inside the backup root, named by the local time at which
// it was started: "yyyy-mm-dd hh-mm-ss", with " (2)", " (3)" ... after it when a backup of the
// same second exists already. While it is being written the folder carries a partial name,
// "yyyy-mm-dd hh-mm-ss.partial-<process id>", and only a folder whose every hive was saved is
// renamed to its backup name. Only folders of these two name forms are ever deleted from the
// root; anything else there is left alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sys/date_time.h"

namespace tavik {

// How many backups stay after a new one was made (the new one included).
inline constexpr size_t kRegistryBackupsKept = 3;

// The room a first backup is assumed to take, when there is no earlier backup to measure.
inline constexpr uint64_t kFirstBackupEstimate = uint64_t(256) << 20;
// The least room asked for when an earlier backup was measured.
inline constexpr uint64_t kLeastBackupEstimate = uint64_t(32) << 20;

struct TBackupFolderName {
  CivilDateTime started;  // year to second; the milliseconds are 0
  int sequence = 1;       // 1 for the plain name, n for " (n)"
};

// "yyyy-mm-dd hh-mm-ss" for sequence 1, "yyyy-mm-dd hh-mm-ss (n)" for a sequence n above 1.
std::wstring BackupFolderName(const CivilDateTime& started, int sequence = 1);

// The parts of a backup folder's name; nothing for any other name (a date that does not exist,
// a sequence of 1 or below, leading zeros, blanks or letters where digits belong, anything
// before or after).
std::optional<TBackupFolderName> ParseBackupFolderName(std::wstring_view name);

// "yyyy-mm-dd hh-mm-ss.partial-<process id>": the name a backup is written under.
std::wstring PartialFolderName(const CivilDateTime& started, uint32_t processId);

// The process id in a partial folder's name; nothing for any other name.
std::optional<uint32_t> ParsePartialFolderName(std::wstring_view name);

// Of the folder names in the backup root, the backup folders to delete after the backup `made`
// was made: `made` stays and counts as one of the `keep` that stay (at least it stays), the
// newest others fill the rest, and the older ones are returned, newest first. Newer means a
// later start, then a higher sequence; so a backup made after the clock was put back is kept
// all the same. Names of another form are never among them.
std::vector<std::wstring> BackupFoldersToDelete(const std::vector<std::wstring>& names, size_t keep,
                                                std::wstring_view made);

// The newest backup folder among the names; nothing when there is none.
std::optional<std::wstring> NewestBackupFolder(const std::vector<std::wstring>& names);

// The room a new backup is assumed to need: half as much again as the last backup's size, at
// least kLeastBackupEstimate; kFirstBackupEstimate when there is no last backup (0).
uint64_t EstimatedBackupBytes(uint64_t lastBackupBytes);

// Why a backup was refused for lack of room: "Not enough free space for a registry backup:
// 256.00 MB needed, 12.00 MB free."
std::wstring NoRoomReason(uint64_t neededBytes, uint64_t freeBytes);

}  // namespace tavik
