// Files and folders moved into an undo run's quarantine and back, on the prefix's real file
// system: contents, times and attributes kept, the move across volumes copied and checked, a
// file in use handed to the next start and marked, and a path taken again left alone.
#include <gtest/gtest.h>

#include "leftovers/leftover_deletion.h"
#include "sys/folders.h"
#include "sys/handles.h"
#include "sys/text.h"
#include "test_support/file_holder.h"
#include "test_support/registry_fixture.h"
#include "undo/quarantine.h"
#include "undo/undo_restore.h"
#include "undo/undo_run.h"
#include "undo/undo_test_support.h"

namespace tavik {
namespace {

using test::FileBytes;
using ScratchFolder = test::TreeFolder;
using Outcome = TRestoredItem::Outcome;

bool Exists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A last-write time well in the past: 2001-02-03 04:05:06 UTC.
uint64_t OldTime() {
  SYSTEMTIME time{2001, 2, 6, 3, 4, 5, 6, 0};
  FILETIME file;
  SystemTimeToFileTime(&time, &file);
  return (uint64_t(file.dwHighDateTime) << 32) | file.dwLowDateTime;
}

void Age(const std::wstring& path) {
  TPathFacts facts = PathFacts(path);
  facts.written = OldTime();
  facts.created = 0;
  ASSERT_TRUE(SetPathFacts(path, facts)) << ToUtf8(path);
}

// A folder on another volume, when the prefix has one: Wine's drive Z: shows the host's root,
// and /dev/shm is a memory file system apart from the disk that holds the prefix.
std::wstring OtherVolumeFolder(const std::wstring& name) {
  const std::wstring shm = L"Z:\\dev\\shm";
  if (!(GetFileAttributesW(shm.c_str()) & FILE_ATTRIBUTE_DIRECTORY) ||
      GetFileAttributesW(shm.c_str()) == INVALID_FILE_ATTRIBUTES)
    return {};
  return shm + L"\\" + name;
}

class Quarantine : public ::testing::Test {
 protected:
  // Files, a read-only file, a folder with a subfolder: each aged, each with its own bytes.
  void Plant(const std::wstring& base) {
    ASSERT_TRUE(CreateFolderPath(base + L"\\Data\\Deep"));
    Write(base + L"\\a.txt", "alpha");
    Write(base + L"\\ro.dll", std::string(70000, 'r'));
    Write(base + L"\\Data\\d.bin", std::string("\0\1\2", 3));
    Write(base + L"\\Data\\Deep\\e.txt", "deep");
    SetFileAttributesW((base + L"\\ro.dll").c_str(), FILE_ATTRIBUTE_READONLY);
    for (const wchar_t* name : {L"\\a.txt", L"\\ro.dll", L"\\Data\\d.bin",
                                L"\\Data\\Deep\\e.txt", L"\\Data\\Deep", L"\\Data"})
      Age(base + name);
  }
  static void Write(const std::wstring& path, const std::string& bytes) {
    UniqueKernelHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(file);
    DWORD written = 0;
    WriteFile(file.get(), bytes.data(), DWORD(bytes.size()), &written, nullptr);
  }
  void ExpectPlanted(const std::wstring& base) {
    EXPECT_EQ(FileBytes(base + L"\\a.txt"), "alpha");
    EXPECT_EQ(FileBytes(base + L"\\ro.dll"), std::string(70000, 'r'));
    EXPECT_EQ(FileBytes(base + L"\\Data\\d.bin"), std::string("\0\1\2", 3));
    EXPECT_EQ(FileBytes(base + L"\\Data\\Deep\\e.txt"), "deep");
    for (const wchar_t* name : {L"\\a.txt", L"\\ro.dll", L"\\Data\\d.bin",
                                L"\\Data\\Deep\\e.txt", L"\\Data\\Deep", L"\\Data"})
      EXPECT_EQ(PathFacts(base + name).written, OldTime()) << ToUtf8(name);
    EXPECT_TRUE(PathFacts(base + L"\\ro.dll").attributes & FILE_ATTRIBUTE_READONLY);
  }
  static void Clean(const std::wstring& base) {
    SetFileAttributesW((base + L"\\ro.dll").c_str(), FILE_ATTRIBUTE_NORMAL);
  }
};

// Moves a.txt, ro.dll and Data from `base` into a run in `runs`, checks they are gone and kept,
// restores them and checks they are back. Through the deletion (and its safety gate), or, for a
// place the gate does not offer (the host's other volume seen through Z:), straight through the
// run.
void RoundTrip(const std::wstring& base, const std::wstring& runs, bool throughDeletion) {
  std::vector<TDeletionItem> items;
  for (const wchar_t* name : {L"\\a.txt", L"\\ro.dll", L"\\Data"}) {
    TDeletionItem item;
    item.kind = std::wstring(name) == L"\\Data" ? TDeletionItem::Kind::Folder
                                                 : TDeletionItem::Kind::File;
    item.Path = base + name;
    items.push_back(item);
  }
  TUndoRun run(runs, L"test");
  if (throughDeletion) {
    TDeletionHooks hooks;
    hooks.Undo = &run;
    const std::vector<TDeletionResult> results =
        DeleteLeftovers(test::ForProgramIn(items, base), hooks);
    for (size_t i = 0; i < results.size(); ++i)
      EXPECT_EQ(int(results[i].outcome), int(TDeletionOutcome::Deleted))
          << i << " " << ToUtf8(results[i].reason);
  } else {
    for (const TDeletionItem& item : items) {
      const TKeepResult kept = run.MovePathAway(item.Path);
      EXPECT_EQ(int(kept.outcome), int(TKeepResult::Outcome::Kept))
          << ToUtf8(item.Path) << " " << ToUtf8(kept.reason) << " " << kept.error;
    }
  }
  for (const TDeletionItem& item : items) EXPECT_FALSE(Exists(item.Path)) << ToUtf8(item.Path);
  ASSERT_EQ(run.Manifest().Items.size(), 3u);
  EXPECT_EQ(run.Manifest().Items[1].Size, 70000u);
  EXPECT_EQ(run.Manifest().Items[2].Size, 7u) << "the folder's files";
  EXPECT_EQ(FileBytes(run.Folder() + L"\\" + run.Manifest().Items[0].Stored), "alpha");

  const TRestoreReport report = RestoreUndoRun(runs, run.Id());
  ASSERT_TRUE(report.found) << ToUtf8(report.error);
  EXPECT_EQ(report.Count(Outcome::Restored), 3u);
  for (const TRestoredItem& item : report.items)
    EXPECT_EQ(int(item.outcome), int(Outcome::Restored)) << ToUtf8(item.text + L" " + item.reason);
}

TEST_F(Quarantine, MovedAndBackWithContentsAndTimes) {
  ScratchFolder base(L"TavikUndoFiles");
  ScratchFolder runs(L"TavikUndoFileRuns");
  Plant(base.Path());
  RoundTrip(base.Path(), runs.Path(), true);
  ExpectPlanted(base.Path());
  Clean(base.Path());
}

TEST_F(Quarantine, AcrossVolumesCopiedCheckedAndBack) {
  const std::wstring other = OtherVolumeFolder(L"TavikUndoOtherVolume");
  if (other.empty()) GTEST_SKIP() << "no second volume (Z:\\dev\\shm) in this prefix";
  ScratchFolder runs(L"TavikUndoAcrossRuns");
  ASSERT_TRUE(CreateFolderPath(other));
  Plant(other);
  // The rename itself refuses: these are two volumes.
  ASSERT_FALSE(MoveFileExW((other + L"\\a.txt").c_str(), (runs.Path() + L"\\probe").c_str(), 0));
  ASSERT_EQ(GetLastError(), DWORD(ERROR_NOT_SAME_DEVICE));
  RoundTrip(other, runs.Path(), false);
  ExpectPlanted(other);
  Clean(other);
  DeleteFolderTree(other);
}

// Another program holds the file open without delete sharing: it can be neither renamed nor
// deleted now. A checked copy goes into the quarantine and the file goes at the next start; once
// it went, the restore brings the copy back.
TEST_F(Quarantine, AFileInUseIsCopiedAndComesBackAfterTheNextStart) {
  ScratchFolder base(L"TavikUndoLocked");
  ScratchFolder runs(L"TavikUndoLockedRuns");
  Write(base.Path() + L"\\locked.dll", "held bytes");
  TDeletionItem item;
  item.kind = TDeletionItem::Kind::File;
  item.Path = base.Path() + L"\\locked.dll";
  TUndoRun run(runs.Path(), L"test");
  {
    test::FileHolder holder(item.Path);
    ASSERT_TRUE(holder.Holding());
    TDeletionHooks hooks;
    hooks.Undo = &run;
    const std::vector<TDeletionResult> results =
        DeleteLeftovers(test::ForProgramIn({item}, base.Path()), hooks);
    EXPECT_EQ(int(results[0].outcome), int(TDeletionOutcome::ScheduledAtRestart));
    EXPECT_EQ(results[0].error, DWORD(ERROR_SHARING_VIOLATION));
    EXPECT_EQ(DeletedItemLine(DeletedLogItem(item, results[0])),
              L"Deleted at next start File " + item.Path);
    ASSERT_EQ(run.Manifest().Items.size(), 1u);
    const TUndoItem& kept = run.Manifest().Items[0];
    EXPECT_EQ(int(kept.state), int(TUndoItem::State::Scheduled));
    ASSERT_FALSE(kept.Stored.empty());
    EXPECT_EQ(FileBytes(run.Folder() + L"\\" + kept.Stored), "held bytes");
    // Before the next start the file is still there: nothing is put back over it.
    const TRestoreReport early = RestoreUndoRun(runs.Path(), run.Id());
    ASSERT_EQ(early.items.size(), 1u);
    EXPECT_EQ(int(early.items[0].outcome), int(Outcome::Conflict));
  }
  run.Finish();
  // The next start: the system deletes the file (and forgets the request).
  MoveFileExW(item.Path.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
  ASSERT_TRUE(DeleteFileW(item.Path.c_str()));
  const TRestoreReport report = RestoreUndoRun(runs.Path(), run.Id());
  ASSERT_EQ(report.items.size(), 1u);
  EXPECT_EQ(int(report.items[0].outcome), int(Outcome::Restored)) << ToUtf8(report.items[0].reason);
  EXPECT_EQ(FileBytes(item.Path), "held bytes");
}

TEST_F(Quarantine, WhatExistsAgainIsLeftAloneAndAFolderGetsBackWhatIsMissing) {
  ScratchFolder base(L"TavikUndoConflict");
  ScratchFolder runs(L"TavikUndoConflictRuns");
  Plant(base.Path());
  std::vector<TDeletionItem> items(2);
  items[0].kind = TDeletionItem::Kind::File;
  items[0].Path = base.Path() + L"\\a.txt";
  items[1].kind = TDeletionItem::Kind::Folder;
  items[1].Path = base.Path() + L"\\Data";
  TUndoRun run(runs.Path(), L"test");
  TDeletionHooks hooks;
  hooks.Undo = &run;
  DeleteLeftovers(test::ForProgramIn(items, base.Path()), hooks);
  ASSERT_FALSE(Exists(items[0].Path));
  // The program came back: a new a.txt and a Data folder with a new d.bin.
  Write(items[0].Path, "new alpha");
  ASSERT_TRUE(CreateDirectoryW(items[1].Path.c_str(), nullptr));
  Write(items[1].Path + L"\\d.bin", "new d");

  const TRestoreReport report = RestoreUndoRun(runs.Path(), run.Id());
  ASSERT_EQ(report.items.size(), 2u);
  EXPECT_EQ(int(report.items[0].outcome), int(Outcome::Conflict)) << "Data: d.bin is there";
  EXPECT_EQ(int(report.items[1].outcome), int(Outcome::Conflict)) << "a.txt is there";
  EXPECT_EQ(FileBytes(items[0].Path), "new alpha");
  EXPECT_EQ(FileBytes(items[1].Path + L"\\d.bin"), "new d");
  EXPECT_EQ(FileBytes(items[1].Path + L"\\Deep\\e.txt"), "deep") << "what was missing is back";
  EXPECT_EQ(FileBytes(run.Folder() + L"\\" + run.Manifest().Items[0].Stored), "alpha")
      << "the kept copy stays in the run";
  Clean(base.Path());
  DeleteFolderTree(items[1].Path);
}

// Over links made by the host (quarantine_links_test.py): Wine renames what a host link points
// to rather than the link, so a link is never moved; a folder holding a link moves with the link
// in it, as a link.
TEST_F(Quarantine, LinksAreNeverMovedOrFollowed) {
  const std::wstring base = EnvironmentVariable(L"TAVIK_QUARANTINE_LINK_FOLDER");
  if (base.empty()) GTEST_SKIP() << "needs links made by the host (wine.undo.quarantine_links)";
  ASSERT_TRUE(GetFileAttributesW((base + L"\\folder-link").c_str()) &
              FILE_ATTRIBUTE_REPARSE_POINT) << "the host made no links";
  ScratchFolder runs(L"TavikUndoLinkRuns");
  TUndoRun run(runs.Path(), L"test");
  EXPECT_EQ(int(run.MovePathAway(base + L"\\folder-link").outcome),
            int(TKeepResult::Outcome::Link));
  EXPECT_EQ(int(run.MovePathAway(base + L"\\file-link.txt").outcome),
            int(TKeepResult::Outcome::Link));
  // With a trailing backslash the system shows the link's target, not the link.
  EXPECT_EQ(int(run.MovePathAway(base + L"\\folder-link\\").outcome),
            int(TKeepResult::Outcome::Link));
  EXPECT_TRUE(Exists(base + L"\\folder-link"));
  EXPECT_TRUE(Exists(base + L"\\file-link.txt"));
  EXPECT_TRUE(run.Id().empty()) << "nothing was kept, so there is no run";
  std::vector<std::wstring> made = test::FolderNames(runs.Path());
  EXPECT_TRUE(made.empty());

  // Through the deletion: the folder link is removed as a link or not at all, the file link
  // (which Wine shows as a plain file) is left alone.
  TDeletionHooks hooks;
  hooks.Undo = &run;
  std::vector<TDeletionItem> items(2);
  items[0].kind = TDeletionItem::Kind::Folder;
  items[0].Path = base + L"\\folder-link\\";
  items[1].kind = TDeletionItem::Kind::File;
  items[1].Path = base + L"\\file-link.txt";
  const std::vector<TDeletionResult> results =
      DeleteLeftovers(test::ForProgramIn(items, base), hooks);
  EXPECT_TRUE(results[0].outcome == TDeletionOutcome::Deleted ||
              results[0].outcome == TDeletionOutcome::Failed)
      << int(results[0].outcome);
  EXPECT_EQ(int(results[1].outcome), int(TDeletionOutcome::Refused));
  EXPECT_EQ(FileBytes(base + L"\\outside\\precious.txt"), "x");
  EXPECT_EQ(FileBytes(base + L"\\outside\\note.txt"), "x");

  // A real folder that holds a link moves whole, the link as a link, and comes back.
  const TKeepResult holder = run.MovePathAway(base + L"\\holder");
  ASSERT_EQ(int(holder.outcome), int(TKeepResult::Outcome::Kept));
  EXPECT_FALSE(Exists(base + L"\\holder"));
  EXPECT_EQ(FileBytes(base + L"\\outside\\precious.txt"), "x");
  const TRestoreReport report = RestoreUndoRun(runs.Path(), run.Id());
  EXPECT_EQ(report.Count(Outcome::Restored), 1u);
  EXPECT_EQ(FileBytes(base + L"\\holder\\own.txt"), "x");
  EXPECT_TRUE(GetFileAttributesW((base + L"\\holder\\data").c_str()) &
              FILE_ATTRIBUTE_REPARSE_POINT);
  EXPECT_EQ(FileBytes(base + L"\\holder\\data\\precious.txt"), "x");
  EXPECT_EQ(FileBytes(base + L"\\outside\\precious.txt"), "x");
}

}  // namespace
}  // namespace tavik
