// Moving a leftover file or folder out of the way instead of deleting it, and back again.
//
// A move is a rename when the two places share a volume (contents, times and attributes go with
// it). Across volumes it is a copy, checked (every file's size and bytes compared with its
// source), with the files' and folders' times and attributes set as they were, and only then the
// source deleted. Links are never followed: a folder with a junction or symbolic link inside is
// not copied across volumes (a rename moves the link as a link). A link itself is never moved:
// Wine renames what a host link points to rather than the link, so a junction or symbolic link
// (a reparse point), or a file that the system resolves to another place (how Wine shows a link
// to a file), is left where it is (Link).
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace tavik {

// What a file or folder is, as its directory entry says.
struct TPathFacts {
  bool exists = false;
  bool folder = false;
  uint64_t size = 0;  // a folder: the bytes of every file in it
  uint64_t written = 0;
  uint64_t created = 0;
  uint32_t attributes = 0;
};

TPathFacts PathFacts(const std::wstring& path);
// The same without walking a folder for its size (size stays 0 for a folder); `fileSize`, when
// given, gets a file's size.
TPathFacts EntryFacts(const std::wstring& path, uint64_t* fileSize = nullptr);

enum class TMoveOutcome {
  Moved,   // it is at the new place and gone from the old one
  Absent,  // there was nothing at the old place
  InUse,   // the file is held open (sharing, lock or access refused): nothing moved
  Link,    // a link, or a file that resolves elsewhere: nothing moved
  Failed,  // nothing moved, or (across volumes) the copy is made but the source is partly left
};

struct TMoveResult {
  TMoveOutcome outcome = TMoveOutcome::Failed;
  DWORD error = 0;
  bool copied = false;  // `to` holds a checked copy (also when the source could not go)
};

// Whether the path is a link, or resolves to another place than its own entry in its folder (or
// cannot be resolved where the system can resolve paths).
bool IsLinkOrElsewhere(const std::wstring& path);

// Moves the file or folder `from` to `to`, which must not exist; its parent must.
TMoveResult MovePath(const std::wstring& from, const std::wstring& to);

// Copies the file `from` to `to` (which must not exist) and checks the copy's size and bytes
// against the source; a copy that differs is removed. Times and attributes go with it.
bool CopyFileKept(const std::wstring& from, const std::wstring& to, DWORD& error);

// Sets the times and attributes of a file or folder; false when the system refuses.
bool SetPathFacts(const std::wstring& path, const TPathFacts& facts);

// Creates the folder and every missing parent; true when it exists afterwards.
bool CreateFolderPath(const std::wstring& folder);

}  // namespace tavik
