// TScanIndex: what the leftover scan reads from the big registry areas (every class identifier,
// every class and file type, every interface, type library, application identifier, service,
// App Paths entry, event log source and vendor key), read once and kept in the order the registry
// gives it. Every program of a batch is matched against it in memory; only the keys a program
// owns are read again, when the scan records them. The index holds what the area rules test and
// nothing that depends on the program, so a program's items are the same whether it is scanned
// alone or in a batch.
//
// Each part is read when a scan first asks for it, once per registry view (a batch may mix 32-
// and 64-bit programs). Reading tests `stop` before each element; when it answers true the part
// is dropped unfinished and the call returns null, and the next request reads it again.
#pragma once

#include <windows.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "leftovers/key_listing.h"

namespace tavik {

// A class identifier as the class scan tests it.
struct TClassIdEntry {
  std::wstring Id;
  // The files of its InprocServer32 and LocalServer32 keys in their long form; empty when the
  // key is missing, does not open or names nothing.
  std::wstring InprocServer, LocalServer;
  // Every key of the class's subtree (the class itself first, depth first) that has a command
  // subkey, with that command's default text: the path below the class key ("" for the class
  // itself, else "\shell\open" and the like).
  struct Command {
    std::wstring Path;
    std::wstring Text;
  };
  std::vector<Command> Commands;
};

// A subkey of a classes base (HKCU or HKLM Software\Classes) as the classes scan tests it.
struct TClassEntry {
  std::wstring Name;
  bool IsFileType = false;  // the name begins with "."
  // Default texts of the CurVer and CLSID subkeys, when those subkeys open.
  std::optional<std::wstring> CurVer, Clsid;
  // The first verb under shell that has a command, and that command's text.
  std::optional<std::wstring> Verb;
  std::wstring VerbCommand;
};

// An interface: the default texts of its TypeLib and ProxyStubClsid32 subkeys when they open.
struct TInterfaceEntry {
  std::wstring Name;
  std::optional<std::wstring> TypeLib, ProxyStub;
};

// A key with its values (type and text), in the registry's order.
struct TKeyValues {
  std::wstring Name;
  std::vector<ValueEntry> Values;
};
// The subkeys of one key, each with its values; Opened is false when that key does not open.
struct TKeyList {
  bool Opened = false;
  std::vector<TKeyValues> Keys;
};

// A vendor key below SOFTWARE and every key of its subtree (a key before its subkeys), each
// with its values; Keys is empty when the vendor key does not open. The vendors that are never
// searched (Microsoft, Classes ...) are not in the index.
struct TVendorEntry {
  std::wstring Name;
  struct Key {
    std::wstring Path;  // below the vendor key: "" for the vendor key itself, else "\Product"
    std::vector<ValueEntry> Values;
  };
  std::vector<Key> Keys;
};

class TScanIndex {
 public:
  using StopTest = std::function<bool()>;

  TScanIndex();
  ~TScanIndex();
  TScanIndex(const TScanIndex&) = delete;
  TScanIndex& operator=(const TScanIndex&) = delete;

  // HKLM SOFTWARE\Classes\CLSID.
  const std::vector<TClassIdEntry>* ClassIds(bool view64, const StopTest& stop);
  // The classes below HKCU or HKLM Software\Classes (by `root`).
  const std::vector<TClassEntry>* Classes(HKEY root, bool view64, const StopTest& stop);
  // The default text of each file type of Classes(root, view64), by its place in that list;
  // nullopt for a class or a type that does not open. Read when first asked for.
  const std::vector<std::optional<std::wstring>>* FileTypeClasses(HKEY root, bool view64,
                                                                   const StopTest& stop);
  // HKLM SOFTWARE\Classes\Interface.
  const std::vector<TInterfaceEntry>* Interfaces(bool view64, const StopTest& stop);
  // The win32 files of a type library's registration that answer the library search: the file
  // of each key that has a win32 subkey, found through keys that have subkeys of their own.
  const std::vector<std::wstring>& LibraryFiles(const std::wstring& libraryId, bool view64);
  // The subkeys, with their values, of HKLM SOFTWARE\Classes\AppID, the services, App Paths and
  // the event logs "Application" and "System" (`system` false and true).
  const TKeyList* AppIds(bool view64, const StopTest& stop);
  const TKeyList* Services(bool view64, const StopTest& stop);
  const TKeyList* AppPaths(bool view64, const StopTest& stop);
  const TKeyList* EventLogSources(bool system, bool view64, const StopTest& stop);
  // The keys below HKLM or HKCU SOFTWARE (by `root`).
  const std::vector<TVendorEntry>* Vendors(HKEY root, bool view64, const StopTest& stop);

 private:
  struct View;
  View& ViewOf(bool view64);
  std::array<std::unique_ptr<View>, 2> views_;
};

// The long form of a path written with short (8.3) names; the text unchanged when it is not the
// path of something that exists or has no short name in it.
std::wstring LongPathForm(const std::wstring& text);

}  // namespace tavik
