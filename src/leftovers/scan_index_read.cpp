// The walks that fill TScanIndex. They open subkeys relative to a key already open and read each
// key the area rules look at once; what they keep is what those rules test, in the registry's
// order, so matching a program against it gives what a walk for that program alone gives.
#include "leftovers/scan_index_read.h"

#include "leftovers/class_scan_keys.h"
#include "sys/text.h"

namespace tavik {

using class_scan::OpenSubkey;
using class_scan::SubkeyDefaultText;
using class_scan::ValueText;

std::wstring LongPathForm(const std::wstring& text) {
  // Short names carry a tilde: a text without one is its own long form, and passing it by keeps
  // the walk of every class off the file system.
  if (text.find(L'~') == std::wstring::npos) return text;
  wchar_t buffer[MAX_PATH];
  DWORD length = GetLongPathNameW(text.c_str(), buffer, MAX_PATH);
  if (length == 0) return text;
  if (length < MAX_PATH) return std::wstring(buffer, length);
  std::wstring longer(length, L'\0');  // `length` counts the terminating null here
  DWORD written = GetLongPathNameW(text.c_str(), longer.data(), length);
  if (written == 0 || written >= length) return text;
  longer.resize(written);
  return longer;
}

namespace scan_index {

namespace {

// Keys below SOFTWARE that belong to the system or to many programs; never searched.
constexpr const wchar_t* kVendorExclusions[] = {L"classes", L"clients", L"intel",
                                                L"imgBurn", L"caphyou", L"cddb",
                                                L"Microsoft", L"Wow6432Node"};

// The file of an open server key in its long form; empty when it names nothing.
std::wstring ServerFile(HKEY server) {
  std::wstring file = ValueText(server, nullptr);
  if (Trim(file).empty()) return {};
  return LongPathForm(file);
}

// Every key of a subtree that has a command subkey, depth first, the key before its subkeys.
// `opened` may hold some of the key's subkeys open already (a null entry is opened here).
void ReadCommands(HKEY key, const std::vector<std::wstring>& names,
                  std::vector<UniqueKey>* opened, REGSAM access, std::wstring& path,
                  std::vector<TClassIdEntry::Command>& out) {
  for (const std::wstring& name : names) {
    if (!EqualsIgnoreCase(name, L"command")) continue;
    if (UniqueKey command = OpenSubkey(key, name.c_str(), access))
      out.push_back({path, ValueText(command.get(), nullptr)});
    break;
  }
  for (size_t i = 0; i < names.size(); ++i) {
    UniqueKey own;
    HKEY child = opened != nullptr ? (*opened)[i].get() : nullptr;
    if (child == nullptr) {
      own = OpenSubkey(key, names[i].c_str(), access);
      child = own.get();
    }
    if (child == nullptr) continue;
    const size_t mark = path.size();
    path += L'\\';
    path += names[i];
    ReadCommands(child, class_scan::SubkeyNameList(child), nullptr, access, path, out);
    path.resize(mark);
  }
}

// Every key of a vendor's subtree with its values, a key before its subkeys.
void ReadVendorKeys(HKEY key, REGSAM access, std::wstring& path,
                    std::vector<TVendorEntry::Key>& out) {
  out.push_back({path, ValueEntries(key)});
  class_scan::SubkeyNames names(key);
  while (names.Next()) {
    UniqueKey sub = OpenSubkey(key, names.Name(), access);
    if (!sub) continue;
    const size_t mark = path.size();
    path += L'\\';
    path += names.View();
    ReadVendorKeys(sub.get(), access, path, out);
    path.resize(mark);
  }
}

bool IsExcludedVendor(std::wstring_view name) {
  for (const wchar_t* excluded : kVendorExclusions)
    if (EqualsIgnoreCase(name, excluded)) return true;
  return false;
}

}  // namespace

bool ReadClassIds(HKEY clsids, REGSAM access, const TScanIndex::StopTest& stop,
                  std::vector<TClassIdEntry>& out) {
  class_scan::SubkeyNames ids(clsids);
  while (ids.Next()) {
    if (stop()) return false;
    UniqueKey classKey = OpenSubkey(clsids, ids.Name(), access);
    if (!classKey) continue;
    TClassIdEntry entry;
    entry.Id = ids.View();
    // The subkeys are read once: the server keys opened here serve the command walk too.
    std::vector<std::wstring> names = class_scan::SubkeyNameList(classKey.get());
    std::vector<UniqueKey> opened(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
      std::wstring* file = EqualsIgnoreCase(names[i], L"InprocServer32")  ? &entry.InprocServer
                           : EqualsIgnoreCase(names[i], L"LocalServer32") ? &entry.LocalServer
                                                                          : nullptr;
      if (file == nullptr) continue;
      opened[i] = OpenSubkey(classKey.get(), names[i].c_str(), access);
      if (opened[i]) *file = ServerFile(opened[i].get());
    }
    std::wstring path;
    ReadCommands(classKey.get(), names, &opened, access, path, entry.Commands);
    out.push_back(std::move(entry));
  }
  return true;
}

bool ReadClasses(HKEY base, REGSAM access, const TScanIndex::StopTest& stop,
                 std::vector<TClassEntry>& out) {
  class_scan::SubkeyNames names(base);
  while (names.Next()) {
    if (stop()) return false;
    TClassEntry entry;
    entry.Name = names.View();
    if (entry.Name[0] == L'.') {
      entry.IsFileType = true;
      out.push_back(std::move(entry));
      continue;
    }
    UniqueKey classKey = OpenSubkey(base, names.Name(), access);
    if (!classKey) continue;
    std::wstring text;
    if (SubkeyDefaultText(classKey.get(), L"CurVer", access, text)) entry.CurVer = text;
    if (SubkeyDefaultText(classKey.get(), L"CLSID", access, text)) entry.Clsid = text;
    if (UniqueKey shell = OpenSubkey(classKey.get(), L"shell", access)) {
      // The first verb with a command decides; a verb without one passes to the next.
      class_scan::SubkeyNames verbs(shell.get());
      while (verbs.Next()) {
        UniqueKey verb = OpenSubkey(shell.get(), verbs.Name(), access);
        if (!verb) continue;
        UniqueKey command = OpenSubkey(verb.get(), L"command", access);
        if (!command) continue;
        entry.Verb = std::wstring(verbs.View());
        entry.VerbCommand = ValueText(command.get(), nullptr);
        break;
      }
    }
    out.push_back(std::move(entry));
  }
  return true;
}

bool ReadFileTypeClasses(HKEY base, REGSAM access, const std::vector<TClassEntry>& classes,
                         const TScanIndex::StopTest& stop,
                         std::vector<std::optional<std::wstring>>& out) {
  out.assign(classes.size(), std::nullopt);
  for (size_t i = 0; i < classes.size(); ++i) {
    if (!classes[i].IsFileType) continue;
    if (stop()) return false;
    if (UniqueKey type = OpenSubkey(base, classes[i].Name.c_str(), access))
      out[i] = ValueText(type.get(), nullptr);
  }
  return true;
}

bool ReadInterfaces(HKEY interfaces, REGSAM access, const TScanIndex::StopTest& stop,
                    std::vector<TInterfaceEntry>& out) {
  class_scan::SubkeyNames names(interfaces);
  while (names.Next()) {
    if (stop()) return false;
    UniqueKey key = OpenSubkey(interfaces, names.Name(), access);
    if (!key) continue;
    TInterfaceEntry entry;
    entry.Name = names.View();
    std::wstring text;
    // An interface with a type library is judged by it alone.
    if (SubkeyDefaultText(key.get(), L"TypeLib", access, text))
      entry.TypeLib = text;
    else if (SubkeyDefaultText(key.get(), L"ProxyStubClsid32", access, text))
      entry.ProxyStub = text;
    out.push_back(std::move(entry));
  }
  return true;
}

void ReadLibraryFiles(HKEY library, REGSAM access, std::vector<std::wstring>& out) {
  // A registration is laid out as id\version\locale\win32: a key with a win32 subkey answers by
  // that file alone; otherwise its subkeys that have subkeys of their own are searched.
  std::wstring file;
  if (SubkeyDefaultText(library, L"win32", access, file)) {
    out.push_back(std::move(file));
    return;
  }
  class_scan::SubkeyNames names(library);
  while (names.Next()) {
    UniqueKey sub = OpenSubkey(library, names.Name(), access);
    if (sub && class_scan::SubkeyCount(sub.get()) > 0) ReadLibraryFiles(sub.get(), access, out);
  }
}

bool ReadKeyValues(HKEY parent, REGSAM access, const TScanIndex::StopTest& stop,
                   std::vector<TKeyValues>& out) {
  class_scan::SubkeyNames names(parent);
  while (names.Next()) {
    if (stop()) return false;
    UniqueKey key = OpenSubkey(parent, names.Name(), access);
    if (!key) continue;
    out.push_back({std::wstring(names.View()), ValueEntries(key.get())});
  }
  return true;
}

bool ReadVendors(HKEY software, REGSAM access, const TScanIndex::StopTest& stop,
                 std::vector<TVendorEntry>& out) {
  class_scan::SubkeyNames names(software);
  while (names.Next()) {
    if (stop()) return false;
    if (IsExcludedVendor(names.View())) continue;
    TVendorEntry entry;
    entry.Name = names.View();
    if (UniqueKey vendor = OpenSubkey(software, names.Name(), access)) {
      std::wstring path;
      ReadVendorKeys(vendor.get(), access, path, entry.Keys);
    }
    out.push_back(std::move(entry));
  }
  return true;
}

}  // namespace scan_index
}  // namespace tavik
