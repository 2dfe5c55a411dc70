// The classes of the leftover scan: ProgIDs and file types that belong to found classes or open
// with a program of the install folder, the verbs and shell extension handlers of the common
// file classes and of all files, and the interfaces of found classes and type libraries.
#include "leftovers/regedit_scan.h"

#include <unordered_map>

#include "leftovers/class_scan_keys.h"
#include "leftovers/scan_rules.h"
#include "sys/text.h"

namespace tavik {

using namespace class_scan;

namespace {

// Classes that every program extends with its own verbs and handlers: only those verbs and
// handlers are the program's, never the class itself.
constexpr const wchar_t* kCommonFileClasses[] = {
    L"*",       L"directory", L"folder",  L"drive",         L"lnkfile",  L"internetshortcut",
    L"exefile", L"dllfile",   L"ocxfile", L"giffile",       L"icofile",  L"jpegfile",
    L"Paint.Picture", L"pngfile", L"TIFImage.Document", L"wmffile"};

bool IsCommonFileClass(std::wstring_view name) {
  for (const wchar_t* common : kCommonFileClasses)
    if (EqualsIgnoreCase(name, common)) return true;
  return false;
}

// The verb test of the common file classes: the verb's command runs something in the folder.
bool VerbRunsFromFolder(HKEY verb, REGSAM access, const std::wstring& searchKey) {
  std::wstring command;
  return SubkeyDefaultText(verb, L"command", access, command) &&
         MatchesSearchKey(command, searchKey);
}

// The verb test of a class: the first of its verbs that has a command runs something in the
// folder (a verb without a command passes to the next; later verbs are not looked at). `hit` is
// that verb's name.
bool FirstVerbRunsFromFolder(HKEY shell, REGSAM access, const std::wstring& searchKey,
                             std::wstring& hit) {
  SubkeyNames verbs(shell);
  while (verbs.Next()) {
    UniqueKey verb = OpenSubkey(shell, verbs.Name(), access);
    if (!verb) continue;
    UniqueKey command = OpenSubkey(verb.get(), L"command", access);
    if (!command) continue;
    hit = verbs.View();
    return MatchesSearchKey(ValueText(command.get(), nullptr), searchKey);
  }
  return false;
}

// The handler search: the name of the first subkey of `handlers` that is named by the list, or
// whose default value is; false when there is none.
template <typename InList>
bool FindHandler(HKEY handlers, REGSAM access, const InList& inList, std::wstring& hit) {
  SubkeyNames names(handlers);
  while (names.Next()) {
    std::wstring name(names.View());
    std::wstring text;
    if (inList(name) ||
        (SubkeyDefaultText(handlers, names.Name(), access, text) && !text.empty() &&
         inList(text))) {
      hit = std::move(name);
      return true;
    }
  }
  return false;
}

// The library search: a type library registration (id\version\locale\win32) whose win32 file
// lies in the install folder. A key with a win32 subkey answers by that file alone; otherwise
// its subkeys that have subkeys of their own are searched in order.
bool LibraryInFolder(HKEY library, REGSAM access, const std::wstring& searchKey) {
  std::wstring file;
  if (SubkeyDefaultText(library, L"win32", access, file)) return MatchesSearchKey(file, searchKey);
  SubkeyNames names(library);
  while (names.Next()) {
    UniqueKey sub = OpenSubkey(library, names.Name(), access);
    if (sub && SubkeyCount(sub.get()) > 0 && LibraryInFolder(sub.get(), access, searchKey))
      return true;
  }
  return false;
}

}  // namespace

// The classes of a base (per user or machine) that continue a found ProgID, belong to a
// found class or open with a program of the install folder; then the file types of the latter.
void TRegeditScanClasses::ScanClasses(HKEY root, std::wstring_view base, ScanCategory category) {
  UniqueKey classes = OpenKey(root, base);
  if (!classes) return;
  const REGSAM access = ViewAccess();
  const bool machine = root == HKEY_LOCAL_MACHINE;
  const std::wstring basePath = JoinKeyPath(base, L"");
  TGroupList& target = Category(category);
  TGroupList& progIds = Category(ScanCategory::MachineProgId);
  TGroupList& clsids = Category(ScanCategory::MachineClsid);
  auto record = [&](const std::wstring& name) {
    const std::wstring path = JoinKeyPath(basePath, name);
    AddKey(target, root, name, path);
    if (machine)
      AddKey(Category(ScanCategory::ClassesRootProgId), HKEY_CLASSES_ROOT, name,
             ClassesRootTwin(path));
  };

  TGroupList held;  // classes matched through a verb, waiting for their file types
  std::vector<std::wstring> fileTypes;
  SubkeyNames names(classes.get());
  bool cancelled = false;
  while (names.Next()) {
    if (StopRequested(*this)) {
      cancelled = true;
      break;
    }
    std::wstring name(names.View());
    if (name[0] == L'.') {
      fileTypes.push_back(std::move(name));
      continue;
    }
    UniqueKey classKey = OpenSubkey(classes.get(), names.Name(), access);
    if (!classKey) continue;
    std::wstring text;
    if (!progIds.empty() && SubkeyDefaultText(classKey.get(), L"CurVer", access, text)) {
      if (!text.empty() && progIds.Contains(text)) record(name);
      continue;
    }
    if (!clsids.empty() && SubkeyDefaultText(classKey.get(), L"CLSID", access, text)) {
      if (!text.empty() && clsids.Contains(text)) record(name);
      continue;
    }
    if (IsCommonFileClass(name)) continue;
    UniqueKey shell = OpenSubkey(classKey.get(), L"shell", access);
    // A class recorded already (as a found class's ProgID) keeps its one item in the category.
    std::wstring verb;
    if (shell && FirstVerbRunsFromFolder(shell.get(), access, SearchKey(), verb) &&
        !target.Contains(name)) {
      const std::wstring classPath = JoinKeyPath(basePath, name);
      // A class that is shared (Windows' own, or naming files of others) is never the program's
      // whole: only its verb is, and no file type that opens with the class.
      if (!AddKey(held, root, name, classPath) && !held.Contains(name))
        AddKey(LabelGroup(target, name)->Children, root, verb,
               JoinKeyPath(classPath, L"shell\\" + verb));
    }
  }

  // File types that open with a held class come before the classes themselves.
  if (!cancelled && !held.empty()) {
    for (const std::wstring& type : fileTypes) {
      if (StopRequested(*this)) break;
      UniqueKey typeKey = OpenSubkey(classes.get(), type.c_str(), access);
      if (!typeKey) continue;
      std::wstring className = ValueText(typeKey.get(), nullptr);
      if (!className.empty() && held.Contains(className)) record(type);
    }
  }
  target.Append(std::move(held));
}

// Of the common file classes only the verbs that run a program of the install folder
// and the shell extension handlers of found classes, each under its class's label.
void TRegeditScanClasses::ScanCommonFileClasses() {
  UniqueKey classes = OpenKey(HKEY_LOCAL_MACHINE, kMachineClasses);
  const REGSAM access = ViewAccess();
  TGroupList& clsids = Category(ScanCategory::MachineClsid);
  auto isFoundClass = [&](const std::wstring& name) { return clsids.Contains(name); };
  for (const wchar_t* common : kCommonFileClasses) {
    if (StopRequested(*this)) return;
    TRegeditItemGroup* machineClass = AddLabelGroup(Category(ScanCategory::MachineProgId), common);
    TRegeditItemGroup* rootClass = AddLabelGroup(Category(ScanCategory::ClassesRootProgId), common);
    if (!classes) continue;
    const std::wstring classPath = JoinKeyPath(kMachineClasses, common);

    if (UniqueKey shell = OpenSubkey(classes.get(), (std::wstring(common) + L"\\shell").c_str(),
                                     access)) {
      TRegeditItemGroup* machineShell = AddLabelGroup(machineClass->Children, L"shell");
      TRegeditItemGroup* rootShell = AddLabelGroup(rootClass->Children, L"shell");
      SubkeyNames verbs(shell.get());
      while (verbs.Next()) {
        if (StopRequested(*this)) return;
        UniqueKey verb = OpenSubkey(shell.get(), verbs.Name(), access);
        if (!verb || !VerbRunsFromFolder(verb.get(), access, SearchKey())) continue;
        const std::wstring path = classPath + L"\\shell\\" + verbs.Name();
        AddKey(machineShell->Children, HKEY_LOCAL_MACHINE, verbs.View(), path);
        AddKey(rootShell->Children, HKEY_CLASSES_ROOT, verbs.View(), ClassesRootTwin(path));
      }
    }

    if (UniqueKey shellex = OpenSubkey(
            classes.get(), (std::wstring(common) + L"\\shellex").c_str(), access)) {
      TRegeditItemGroup* machineShellex = AddLabelGroup(machineClass->Children, L"shellex");
      TRegeditItemGroup* rootShellex = AddLabelGroup(rootClass->Children, L"shellex");
      SubkeyNames types(shellex.get());
      while (types.Next()) {
        if (StopRequested(*this)) return;
        UniqueKey handlers = OpenSubkey(shellex.get(), types.Name(), access);
        std::wstring hit;
        if (!handlers || !FindHandler(handlers.get(), access, isFoundClass, hit)) continue;
        const std::wstring path = classPath + L"\\shellex\\" + types.Name() + L"\\" + hit;
        AddKey(AddLabelGroup(machineShellex->Children, types.View())->Children,
               HKEY_LOCAL_MACHINE, hit, path);
        AddKey(AddLabelGroup(rootShellex->Children, types.View())->Children, HKEY_CLASSES_ROOT,
               hit, ClassesRootTwin(path));
      }
    }
  }
}

// Interfaces described by a found type library or by one whose file lies in the install
// folder, and interfaces whose proxy is a found class.
void TRegeditScanClasses::ScanInterfaces() {
  UniqueKey interfaces = OpenKey(HKEY_LOCAL_MACHINE, kMachineInterface);
  if (!interfaces) return;
  UniqueKey typeLibs = OpenKey(HKEY_LOCAL_MACHINE, kMachineTypeLib);
  const REGSAM access = ViewAccess();
  TGroupList& libraries = Category(ScanCategory::MachineTypeLib);
  TGroupList& clsids = Category(ScanCategory::MachineClsid);
  // Many interfaces share a library: each library is searched once.
  std::unordered_map<std::wstring, bool> librariesInFolder;
  auto libraryInFolder = [&](const std::wstring& id) {
    auto [entry, added] = librariesInFolder.try_emplace(AsciiLower(id), false);
    if (added && typeLibs) {
      UniqueKey library = OpenSubkey(typeLibs.get(), id.c_str(), access);
      entry->second = library && LibraryInFolder(library.get(), access, SearchKey());
    }
    return entry->second;
  };

  SubkeyNames names(interfaces.get());
  while (names.Next()) {
    if (StopRequested(*this)) return;
    UniqueKey interfaceKey = OpenSubkey(interfaces.get(), names.Name(), access);
    if (!interfaceKey) continue;
    std::wstring text;
    bool found = false;
    if (SubkeyDefaultText(interfaceKey.get(), L"TypeLib", access, text)) {
      found = !text.empty() && (libraries.Contains(text) || libraryInFolder(text));
    } else if (!clsids.empty() &&
               SubkeyDefaultText(interfaceKey.get(), L"ProxyStubClsid32", access, text)) {
      found = !text.empty() && clsids.Contains(text);
    }
    if (!found) continue;
    const std::wstring name(names.View());
    const std::wstring path = JoinKeyPath(kMachineInterface, name);
    AddKey(Category(ScanCategory::MachineInterface), HKEY_LOCAL_MACHINE, name, path);
    AddKey(Category(ScanCategory::ClassesRootInterface), HKEY_CLASSES_ROOT, name,
           ClassesRootTwin(path));
  }
}

// The verbs and handlers registered for all files ("*") that name a found class or the
// install folder itself.
void TRegeditScanClasses::ScanAllFilesHandlers() {
  const REGSAM access = ViewAccess();
  TGroupList& clsids = Category(ScanCategory::MachineClsid);
  auto inList = [&](const std::wstring& name) {
    return clsids.Contains(name) || EqualsIgnoreCase(name, SearchKey());
  };
  for (const wchar_t* branch : {L"shell", L"shellex"}) {
    const std::wstring basePath = JoinKeyPath(kMachineClasses, std::wstring(L"*\\") + branch);
    UniqueKey base = OpenKey(HKEY_LOCAL_MACHINE, basePath);
    if (!base) continue;
    SubkeyNames names(base.get());
    while (names.Next()) {
      if (StopRequested(*this)) return;
      UniqueKey handlers = OpenSubkey(base.get(), names.Name(), access);
      std::wstring hit;
      if (!handlers || !FindHandler(handlers.get(), access, inList, hit)) continue;
      const std::wstring path = basePath + L"\\" + names.Name() + L"\\" + hit;
      AddKey(AddLabelGroup(Category(ScanCategory::AllFilesMachine), branch)->Children,
             HKEY_LOCAL_MACHINE, hit, path);
      AddKey(AddLabelGroup(Category(ScanCategory::AllFilesClassesRoot), branch)->Children,
             HKEY_CLASSES_ROOT, hit, ClassesRootTwin(path));
    }
  }
}

}  // namespace tavik
