// The classes of the leftover scan: ProgIDs and file types that belong to found classes or open
// with a program of the install folder, the verbs and shell extension handlers of the common
// file classes and of all files, and the interfaces of found classes and type libraries.
#include "leftovers/regedit_scan.h"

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

// The handler search: the name of the first subkey of `handlers` that is named by the list, or
// whose default value is; false when there is none.
template <typename InList>
bool FindHandler(HKEY handlers, REGSAM access, const InList& inList, std::wstring& hit) {
  class_scan::SubkeyNames names(handlers);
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

}  // namespace

// The classes of a base (per user or machine) that continue a found ProgID, belong to a
// found class or open with a program of the install folder; then the file types of the latter.
void TRegeditScanClasses::ScanClasses(HKEY root, std::wstring_view base, ScanCategory category) {
  const std::vector<TClassEntry>* classes = Index().Classes(root, ReadsView64(), IndexStop());
  if (classes == nullptr) return;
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
  bool cancelled = false;
  for (const TClassEntry& entry : *classes) {
    if (StopRequested(*this)) {
      cancelled = true;
      break;
    }
    if (entry.IsFileType) continue;
    const std::wstring& name = entry.Name;
    if (!progIds.empty() && entry.CurVer) {
      if (!entry.CurVer->empty() && progIds.Contains(*entry.CurVer)) record(name);
      continue;
    }
    if (!clsids.empty() && entry.Clsid) {
      if (!entry.Clsid->empty() && clsids.Contains(*entry.Clsid)) record(name);
      continue;
    }
    if (IsCommonFileClass(name)) continue;
    // A class recorded already (as a found class's ProgID) keeps its one item in the category.
    if (entry.Verb && MatchesSearchKey(entry.VerbCommand, SearchKey()) && !target.Contains(name)) {
      const std::wstring classPath = JoinKeyPath(basePath, name);
      // A class that is shared (Windows' own, or naming files of others) is never the program's
      // whole: only its verb is, and no file type that opens with the class.
      if (!AddKey(held, root, name, classPath) && !held.Contains(name))
        AddKey(LabelGroup(target, name)->Children, root, *entry.Verb,
               JoinKeyPath(classPath, L"shell\\" + *entry.Verb));
    }
  }

  // File types that open with a held class come before the classes themselves. A type that
  // others open too gives only the program's own values: its default naming the program's
  // class, and the class's entry in its OpenWithProgids.
  if (!cancelled && !held.empty()) {
    if (const auto* types = Index().FileTypeClasses(root, ReadsView64(), IndexStop())) {
      for (size_t i = 0; i < classes->size(); ++i) {
        if (!(*classes)[i].IsFileType) continue;
        if (StopRequested(*this)) break;
        const std::optional<std::wstring>& className = (*types)[i];
        if (!className || className->empty() || !held.Contains(*className)) continue;
        const std::wstring& type = (*classes)[i].Name;
        const size_t before = target.size();
        record(type);
        if (target.size() != before) continue;
        const std::wstring typePath = JoinKeyPath(basePath, type);
        if (UniqueKey key = OpenKey(root, typePath)) {
          TRegeditItemGroup* group = LabelGroup(target, type);
          AddValue(L"", key.get(), root, group, typePath);
          const std::wstring openWithPath = typePath + L"\\OpenWithProgids";
          if (UniqueKey openWith = OpenKey(root, openWithPath))
            if (HasNamedValue(openWith.get(), *className))
              AddValue(*className, openWith.get(), root, group, openWithPath);
        }
      }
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
      class_scan::SubkeyNames verbs(shell.get());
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
      class_scan::SubkeyNames types(shellex.get());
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
  const std::vector<TInterfaceEntry>* interfaces =
      Index().Interfaces(ReadsView64(), IndexStop());
  if (interfaces == nullptr) return;
  TGroupList& libraries = Category(ScanCategory::MachineTypeLib);
  TGroupList& clsids = Category(ScanCategory::MachineClsid);
  // The library search: one of the library's win32 files lies in the install folder.
  auto libraryInFolder = [&](const std::wstring& id) {
    for (const std::wstring& file : Index().LibraryFiles(id, ReadsView64()))
      if (MatchesSearchKey(file, SearchKey())) return true;
    return false;
  };

  for (const TInterfaceEntry& entry : *interfaces) {
    if (StopRequested(*this)) return;
    bool found = false;
    if (entry.TypeLib) {
      const std::wstring& id = *entry.TypeLib;
      found = !id.empty() && (libraries.Contains(id) || libraryInFolder(id));
    } else if (!clsids.empty() && entry.ProxyStub) {
      found = !entry.ProxyStub->empty() && clsids.Contains(*entry.ProxyStub);
    }
    if (!found) continue;
    const std::wstring path = JoinKeyPath(kMachineInterface, entry.Name);
    AddKey(Category(ScanCategory::MachineInterface), HKEY_LOCAL_MACHINE, entry.Name, path);
    AddKey(Category(ScanCategory::ClassesRootInterface), HKEY_CLASSES_ROOT, entry.Name,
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
    class_scan::SubkeyNames names(base.get());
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
