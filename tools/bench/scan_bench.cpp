// Benchmark of the leftover scan's registry pass, run under Wine in a scratch prefix:
//   scan_bench populate          writes a synthetic registry of realistic size (32-bit view)
//   scan_bench populate-reg FILE writes the same as a .reg file, for `regedit /s FILE`
//   scan_bench measure [ROUNDS]  times TRegeditScanClasses::Scan of the program "Bench Target",
//                                whose install folder owns some of the synthetic registrations,
//                                beside a bare walk of the same areas (every key enumerated and
//                                opened, each value read once), in one run, and prints the ratio;
//                                then ten programs (Bench Target and nine of the synthetic
//                                vendors) scanned one at a time and as one batch (TLeftoverBatch),
//                                the batch's time over one scan's ("batch ratio"), and whether
//                                the batch gave every program the items of its scan alone
//   scan_bench clean             removes the synthetic registrations and folders
// It prints figures and asserts nothing about time.
//
// Everything lives in the 32-bit view (the scanned program is a 32-bit one, as most are), the
// view this program and the 32-bit regedit (syswow64) write by default.
#include <windows.h>
#include <objbase.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "bench_timing.h"
#include "leftovers/batch_scan.h"
#include "leftovers/ownership_map.h"
#include "leftovers/regedit_scan.h"
#include "sys/text.h"

namespace {

// Sizes of the synthetic registry.
constexpr int kClasses = 15000;     // class identifiers with server keys
constexpr int kProgIds = 10000;     // ProgIDs: version-independent ones with CurVer, versioned ones
constexpr int kFileTypes = 10000;   // .extensions naming ProgIDs
constexpr int kTypeLibs = 1000;
constexpr int kInterfaces = 12000;
constexpr int kServices = 500;
constexpr int kVendors = 300;       // a third of them under HKEY_CURRENT_USER
constexpr int kAppPaths = 60;
constexpr int kRunValues = 20;
constexpr int kVendorFolders = 400; // the install folders of the synthetic vendors' programs
// Every kTargetEvery-th class, type library, interface, service belongs to the scanned program;
// of the short lists (vendor keys, App Paths, Run values) every kTargetEveryFew-th.
constexpr int kTargetEvery = 500;
constexpr int kTargetEveryFew = 20;

constexpr wchar_t kTargetFolder[] = L"C:\\Program Files (x86)\\Bench Target";
constexpr wchar_t kTargetName[] = L"Bench Target";
constexpr wchar_t kTargetPublisher[] = L"Bench Works";
constexpr wchar_t kUninstallKey[] =
    L"\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Bench Target";

// Name patterns; clean removes what they match.
constexpr wchar_t kClsidPrefix[] = L"{7AB1BE4C-";
constexpr wchar_t kTypeLibPrefix[] = L"{7AB1BE4D-";
constexpr wchar_t kInterfacePrefix[] = L"{7AB1BE4E-";
constexpr wchar_t kProgIdPrefix[] = L"TavikBench.";
constexpr wchar_t kFileTypePrefix[] = L".tbench";
constexpr wchar_t kServicePrefix[] = L"TavikBenchSvc";
constexpr wchar_t kVendorPrefix[] = L"TavikBench Vendor ";
constexpr wchar_t kAppPathPrefix[] = L"tavikbench";
constexpr wchar_t kRunPrefix[] = L"TavikBench ";
constexpr wchar_t kVendorFolderPrefix[] = L"C:\\Program Files (x86)\\TavikBench Vendor ";

constexpr wchar_t kClasses_[] = L"SOFTWARE\\Classes";
constexpr wchar_t kServicesKey[] = L"SYSTEM\\CurrentControlSet\\services";
constexpr wchar_t kRunKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t kAppPathsKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths";

std::wstring Format(const wchar_t* format, int n) {
  wchar_t text[128];
  swprintf(text, 128, format, n);
  return text;
}

std::wstring Clsid(int i) { return Format(L"{7AB1BE4C-0000-4000-9000-%012X}", i); }
std::wstring TypeLibId(int i) { return Format(L"{7AB1BE4D-0000-4000-9000-%012X}", i); }
std::wstring InterfaceId(int i) { return Format(L"{7AB1BE4E-0000-4000-9000-%012X}", i); }
std::wstring ProgId(int pair, bool versioned) {
  return Format(versioned ? L"TavikBench.Document%05d.1" : L"TavikBench.Document%05d", pair);
}
// The install folder that owns registration i: the scanned program's for every `every`-th, else
// one of many vendor folders.
std::wstring FolderOf(int i, int every = kTargetEvery) {
  if (i % every == every - 1) return kTargetFolder;
  return kVendorFolderPrefix + Format(L"%03d", i % kVendorFolders);
}

// Where the synthetic registry goes: the registry itself, or a .reg file.
class Sink {
 public:
  virtual ~Sink() = default;
  virtual bool Key(HKEY root, const std::wstring& path) = 0;
  virtual void String(const wchar_t* name, const std::wstring& value) = 0;
  virtual void Dword(const wchar_t* name, DWORD value) = 0;
};

class RegistrySink : public Sink {
 public:
  ~RegistrySink() override { Close(); }
  bool Key(HKEY root, const std::wstring& path) override {
    Close();
    return RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key_,
                           nullptr) == ERROR_SUCCESS;
  }
  void String(const wchar_t* name, const std::wstring& value) override {
    RegSetValueExW(key_, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   DWORD((value.size() + 1) * sizeof(wchar_t)));
  }
  void Dword(const wchar_t* name, DWORD value) override {
    RegSetValueExW(key_, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                   sizeof(value));
  }

 private:
  void Close() {
    if (key_ != nullptr) RegCloseKey(key_);
    key_ = nullptr;
  }
  HKEY key_ = nullptr;
};

// A regedit file: UTF-16 with a byte-order mark, one [key] section per key.
class RegFileSink : public Sink {
 public:
  explicit RegFileSink(FILE* file) : file_(file) {
    fputwc(0xFEFF, file_);
    Line(L"Windows Registry Editor Version 5.00");
  }
  bool Key(HKEY root, const std::wstring& path) override {
    Line(L"");
    Line(L"[" + std::wstring(root == HKEY_CURRENT_USER ? L"HKEY_CURRENT_USER\\"
                                                       : L"HKEY_LOCAL_MACHINE\\") +
         path + L"]");
    return true;
  }
  void String(const wchar_t* name, const std::wstring& value) override {
    Line(Name(name) + L"=\"" + Escaped(value) + L"\"");
  }
  void Dword(const wchar_t* name, DWORD value) override {
    wchar_t text[16];
    swprintf(text, 16, L"dword:%08lx", static_cast<unsigned long>(value));
    Line(Name(name) + L"=" + text);
  }

 private:
  static std::wstring Escaped(const std::wstring& text) {
    std::wstring out;
    for (wchar_t c : text) {
      if (c == L'\\' || c == L'"') out += L'\\';
      out += c;
    }
    return out;
  }
  static std::wstring Name(const wchar_t* name) {
    return name == nullptr || *name == 0 ? L"@" : L"\"" + Escaped(name) + L"\"";
  }
  void Line(const std::wstring& text) {
    // Text mode would turn each L'\n' into a single byte: write the UTF-16 units ourselves.
    for (wchar_t c : text + L"\r\n") fwrite(&c, sizeof(c), 1, file_);
  }
  FILE* file_;
};

std::wstring ClassesPath(const std::wstring& rest) { return std::wstring(kClasses_) + L"\\" + rest; }

// The synthetic registry, written to `sink`.
bool Write(Sink& out) {
  bool ok = true;
  auto key = [&](HKEY root, const std::wstring& path) { ok = out.Key(root, path) && ok; };

  // Class identifiers: two thirds in-process servers, a third local servers; every fourth has
  // component categories, every tenth a type library, ProgIDs for those the ProgIDs name.
  for (int i = 0; i < kClasses; ++i) {
    std::wstring clsid = ClassesPath(L"CLSID\\" + Clsid(i));
    key(HKEY_LOCAL_MACHINE, clsid);
    out.String(nullptr, Format(L"Bench Class %05d", i));
    if (i % 3 != 2) {
      key(HKEY_LOCAL_MACHINE, clsid + L"\\InprocServer32");
      out.String(nullptr, FolderOf(i) + Format(L"\\component%05d.dll", i));
      out.String(L"ThreadingModel", i % 2 ? L"Both" : L"Apartment");
    } else {
      key(HKEY_LOCAL_MACHINE, clsid + L"\\LocalServer32");
      out.String(nullptr, L"\"" + FolderOf(i) + L"\\server.exe\" /automation");
    }
    if (i % 4 == 0) {
      key(HKEY_LOCAL_MACHINE,
          clsid + L"\\Implemented Categories\\{7DD95801-9882-11CF-9FA9-00AA006C42C4}");
    }
    if (i % 10 == 0) {
      key(HKEY_LOCAL_MACHINE, clsid + L"\\TypeLib");
      out.String(nullptr, TypeLibId((i / 10) % kTypeLibs));
    }
    if (i < kProgIds / 2) {
      key(HKEY_LOCAL_MACHINE, clsid + L"\\ProgID");
      out.String(nullptr, ProgId(i, true));
      key(HKEY_LOCAL_MACHINE, clsid + L"\\VersionIndependentProgID");
      out.String(nullptr, ProgId(i, false));
    }
  }

  // ProgIDs in pairs: the version-independent one with CLSID and CurVer, the versioned one with
  // CLSID, an icon and (every third) an open verb.
  for (int pair = 0; pair < kProgIds / 2; ++pair) {
    std::wstring independent = ClassesPath(ProgId(pair, false));
    std::wstring versioned = ClassesPath(ProgId(pair, true));
    key(HKEY_LOCAL_MACHINE, independent);
    out.String(nullptr, Format(L"Bench Document %05d", pair));
    key(HKEY_LOCAL_MACHINE, independent + L"\\CLSID");
    out.String(nullptr, Clsid(pair));
    key(HKEY_LOCAL_MACHINE, independent + L"\\CurVer");
    out.String(nullptr, ProgId(pair, true));
    key(HKEY_LOCAL_MACHINE, versioned);
    out.String(nullptr, Format(L"Bench Document %05d", pair));
    key(HKEY_LOCAL_MACHINE, versioned + L"\\CLSID");
    out.String(nullptr, Clsid(pair));
    key(HKEY_LOCAL_MACHINE, versioned + L"\\DefaultIcon");
    out.String(nullptr, FolderOf(pair) + L"\\editor.exe,1");
    if (pair % 3 == 0) {
      key(HKEY_LOCAL_MACHINE, versioned + L"\\shell\\open\\command");
      out.String(nullptr, L"\"" + FolderOf(pair + 1) + L"\\editor.exe\" \"%1\"");
    }
  }

  // File types, each naming a ProgID of the pairs, some with a content type and open-with list.
  for (int i = 0; i < kFileTypes; ++i) {
    std::wstring type = ClassesPath(Format(L".tbench%05d", i));
    key(HKEY_LOCAL_MACHINE, type);
    out.String(nullptr, ProgId(i % (kProgIds / 2), i % 2 == 0));
    if (i % 2 == 0) out.String(L"Content Type", Format(L"application/x-bench-%05d", i));
    if (i % 5 == 0) {
      key(HKEY_LOCAL_MACHINE, type + L"\\OpenWithProgids");
      out.String(ProgId(i % (kProgIds / 2), true).c_str(), L"");
    }
  }

  // Type libraries: TypeLib\{id}\1.0\0\win32, FLAGS, HELPDIR.
  for (int i = 0; i < kTypeLibs; ++i) {
    std::wstring version = ClassesPath(L"TypeLib\\" + TypeLibId(i) + L"\\1.0");
    key(HKEY_LOCAL_MACHINE, version);
    out.String(nullptr, Format(L"Bench Type Library %04d", i));
    key(HKEY_LOCAL_MACHINE, version + L"\\0\\win32");
    out.String(nullptr, FolderOf(i) + Format(L"\\library%04d.tlb", i));
    key(HKEY_LOCAL_MACHINE, version + L"\\FLAGS");
    out.String(nullptr, L"0");
    key(HKEY_LOCAL_MACHINE, version + L"\\HELPDIR");
    out.String(nullptr, FolderOf(i));
  }

  // Interfaces of the type libraries (twelve each), with the automation proxy.
  for (int i = 0; i < kInterfaces; ++i) {
    std::wstring iface = ClassesPath(L"Interface\\" + InterfaceId(i));
    key(HKEY_LOCAL_MACHINE, iface);
    out.String(nullptr, Format(L"IBench%05d", i));
    key(HKEY_LOCAL_MACHINE, iface + L"\\ProxyStubClsid32");
    out.String(nullptr, L"{00020424-0000-0000-C000-000000000046}");
    key(HKEY_LOCAL_MACHINE, iface + L"\\TypeLib");
    out.String(nullptr, TypeLibId(i % kTypeLibs));
    out.String(L"Version", L"1.0");
  }

  // Services.
  for (int i = 0; i < kServices; ++i) {
    key(HKEY_LOCAL_MACHINE, std::wstring(kServicesKey) + L"\\" + Format(L"TavikBenchSvc%03d", i));
    out.Dword(L"Type", 16);
    out.Dword(L"Start", 3);
    out.Dword(L"ErrorControl", 1);
    out.String(L"ImagePath", L"\"" + FolderOf(i) + L"\\service.exe\" /run");
    out.String(L"DisplayName", Format(L"Bench Service %03d", i));
    out.String(L"ObjectName", L"LocalSystem");
    out.String(L"Description", Format(L"Serves bench program %03d.", i));
  }

  // Vendor keys: Vendor\Product with a few values, and a Settings level below.
  for (int i = 0; i < kVendors; ++i) {
    HKEY root = i % 3 == 2 ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
    std::wstring product = L"SOFTWARE\\" + Format(L"TavikBench Vendor %03d", i) +
                           Format(L"\\Product %d", i % 7);
    key(root, product);
    out.String(L"InstallPath", FolderOf(i, kTargetEveryFew));
    out.String(L"Version", Format(L"%d.0", i % 9 + 1));
    out.Dword(L"Language", 1033);
    key(root, product + L"\\Settings");
    out.String(L"LastFolder", L"C:\\users\\Public\\Documents");
    out.Dword(L"WindowWidth", DWORD(800 + i));
    key(root, product + L"\\Settings\\Recent");
    out.String(L"File1", FolderOf(i + 1) + L"\\samples\\first.doc");
  }

  for (int i = 0; i < kAppPaths; ++i) {
    key(HKEY_LOCAL_MACHINE, std::wstring(kAppPathsKey) + L"\\" + Format(L"tavikbench%02d.exe", i));
    out.String(nullptr, FolderOf(i, kTargetEveryFew) + Format(L"\\tavikbench%02d.exe", i));
    out.String(L"Path", FolderOf(i, kTargetEveryFew));
  }
  key(HKEY_LOCAL_MACHINE, kRunKey);
  for (int i = 0; i < kRunValues; ++i)
    out.String(Format(L"TavikBench %02d", i).c_str(),
               L"\"" + FolderOf(i, kTargetEveryFew) + L"\\tray.exe\"");
  return ok;
}

int Populate() {
  RegistrySink sink;
  if (!Write(sink)) {
    std::fprintf(stderr, "populate: a key could not be created\n");
    return 1;
  }
  CreateDirectoryW(kTargetFolder, nullptr);
  for (const wchar_t* name : {L"\\bench.exe", L"\\readme.txt"}) {
    HANDLE file = CreateFileW((std::wstring(kTargetFolder) + name).c_str(), GENERIC_WRITE, 0,
                              nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  }
  return 0;
}

int PopulateRegFile(const wchar_t* path) {
  FILE* file = _wfopen(path, L"wb");
  if (file == nullptr) return 1;
  RegFileSink sink(file);
  Write(sink);
  fclose(file);
  CreateDirectoryW(kTargetFolder, nullptr);
  return 0;
}

// ---- clean

std::vector<std::wstring> SubkeyNames(HKEY key) {
  std::vector<std::wstring> names;
  wchar_t name[256];
  for (DWORD i = 0;; ++i) {
    DWORD length = 256;
    if (RegEnumKeyExW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
      break;
    names.emplace_back(name, length);
  }
  return names;
}

// Deletes every subkey of root\path whose name begins with `prefix`.
void DeleteMatching(HKEY root, const std::wstring& path, const wchar_t* prefix) {
  HKEY parent;
  if (RegOpenKeyExW(root, path.c_str(), 0, KEY_ALL_ACCESS, &parent) != ERROR_SUCCESS)
    return;
  for (const std::wstring& name : SubkeyNames(parent)) {
    if (!tavik::StartsWithIgnoreCase(name, prefix)) continue;
    RegDeleteTreeW(parent, name.c_str());
    RegDeleteKeyW(parent, name.c_str());
  }
  RegCloseKey(parent);
}

int Clean() {
  DeleteMatching(HKEY_LOCAL_MACHINE, ClassesPath(L"CLSID"), kClsidPrefix);
  DeleteMatching(HKEY_LOCAL_MACHINE, ClassesPath(L"TypeLib"), kTypeLibPrefix);
  DeleteMatching(HKEY_LOCAL_MACHINE, ClassesPath(L"Interface"), kInterfacePrefix);
  DeleteMatching(HKEY_LOCAL_MACHINE, kClasses_, kProgIdPrefix);
  DeleteMatching(HKEY_LOCAL_MACHINE, kClasses_, kFileTypePrefix);
  DeleteMatching(HKEY_LOCAL_MACHINE, kServicesKey, kServicePrefix);
  DeleteMatching(HKEY_LOCAL_MACHINE, L"SOFTWARE", kVendorPrefix);
  DeleteMatching(HKEY_CURRENT_USER, L"SOFTWARE", kVendorPrefix);
  DeleteMatching(HKEY_LOCAL_MACHINE, kAppPathsKey, kAppPathPrefix);
  HKEY run;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kRunKey, 0, KEY_ALL_ACCESS, &run) == ERROR_SUCCESS) {
    for (int i = 0; i < kRunValues; ++i)
      RegDeleteValueW(run, (kRunPrefix + Format(L"%02d", i)).c_str());
    RegCloseKey(run);
  }
  for (const wchar_t* name : {L"\\bench.exe", L"\\readme.txt"})
    DeleteFileW((std::wstring(kTargetFolder) + name).c_str());
  RemoveDirectoryW(kTargetFolder);
  return 0;
}

// ---- measure

struct WalkCount {
  size_t keys = 0;
  size_t values = 0;
};

// Reads each value of an open key once and, while `depth` allows (-1: no limit), opens each
// subkey relative to it and does the same there. Names in `skip` (lower case) are passed over at
// the first level.
void WalkKey(HKEY key, int depth, WalkCount& count, const std::vector<std::wstring>& skip = {}) {
  ++count.keys;
  wchar_t name[16384];
  BYTE data[4096];
  for (DWORD i = 0;; ++i) {
    DWORD length = 16384, size = sizeof(data), type = 0;
    LONG status = RegEnumValueW(key, i, name, &length, nullptr, &type, data, &size);
    if (status != ERROR_SUCCESS && status != ERROR_MORE_DATA) break;
    ++count.values;
  }
  if (depth == 0) return;
  for (const std::wstring& subkey : SubkeyNames(key)) {
    bool skipped = false;
    for (const std::wstring& s : skip) skipped = skipped || tavik::AsciiLower(subkey) == s;
    HKEY child;
    if (skipped || RegOpenKeyExW(key, subkey.c_str(), 0, KEY_READ, &child) != ERROR_SUCCESS)
      continue;
    WalkKey(child, depth < 0 ? -1 : depth - 1, count);
    RegCloseKey(child);
  }
}

void Walk(HKEY root, const std::wstring& path, int depth, WalkCount& count,
          const std::vector<std::wstring>& skip = {}) {
  HKEY key;
  if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return;
  WalkKey(key, depth, count, skip);
  RegCloseKey(key);
}

// Opens `name` below an open key and walks it to `depth`; false when it does not open.
bool WalkSubkey(HKEY key, const wchar_t* name, int depth, WalkCount& count) {
  HKEY child;
  if (RegOpenKeyExW(key, name, 0, KEY_READ, &child) != ERROR_SUCCESS) return false;
  WalkKey(child, depth, count);
  RegCloseKey(child);
  return true;
}

// Every class below root\path and of each the keys whose values the scan reads: its CurVer,
// else its CLSID, else the command of each verb under shell.
void WalkClasses(HKEY root, const std::wstring& path, WalkCount& count) {
  HKEY classes;
  if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &classes) != ERROR_SUCCESS) return;
  for (const std::wstring& name : SubkeyNames(classes)) {
    HKEY type;
    if (RegOpenKeyExW(classes, name.c_str(), 0, KEY_READ, &type) != ERROR_SUCCESS) continue;
    WalkKey(type, 0, count);
    if (!WalkSubkey(type, L"CurVer", 0, count) && !WalkSubkey(type, L"CLSID", 0, count)) {
      HKEY shell;
      if (RegOpenKeyExW(type, L"shell", 0, KEY_READ, &shell) == ERROR_SUCCESS) {
        for (const std::wstring& verb : SubkeyNames(shell))
          WalkSubkey(shell, (verb + L"\\command").c_str(), 0, count);
        RegCloseKey(shell);
      }
    }
    RegCloseKey(type);
  }
  RegCloseKey(classes);
}

// Every interface and the key whose value the scan reads: its TypeLib, else ProxyStubClsid32.
void WalkInterfaces(WalkCount& count) {
  HKEY interfaces;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, ClassesPath(L"Interface").c_str(), 0, KEY_READ,
                    &interfaces) != ERROR_SUCCESS)
    return;
  for (const std::wstring& name : SubkeyNames(interfaces)) {
    HKEY iface;
    if (RegOpenKeyExW(interfaces, name.c_str(), 0, KEY_READ, &iface) != ERROR_SUCCESS) continue;
    WalkKey(iface, 0, count);
    if (!WalkSubkey(iface, L"TypeLib", 0, count)) WalkSubkey(iface, L"ProxyStubClsid32", 0, count);
    RegCloseKey(iface);
  }
  RegCloseKey(interfaces);
}

// The keys the scan reads, each once: the class identifiers whole (the verb search of a class
// that is not found descends through all its keys), every class and interface with the subkeys
// the scan reads, the type libraries whole, the services, the vendor keys whole, and the start-up,
// App Paths, firewall, event log, client and shell extension lists.
WalkCount BareWalk() {
  WalkCount count;
  const std::wstring classes = kClasses_;
  Walk(HKEY_LOCAL_MACHINE, classes + L"\\CLSID", -1, count);
  WalkClasses(HKEY_CURRENT_USER, L"Software\\Classes", count);
  WalkClasses(HKEY_LOCAL_MACHINE, classes, count);
  WalkInterfaces(count);
  Walk(HKEY_LOCAL_MACHINE, classes + L"\\TypeLib", -1, count);
  Walk(HKEY_LOCAL_MACHINE, kServicesKey, 1, count);
  const std::vector<std::wstring> notVendors = {L"classes", L"clients", L"intel", L"imgburn",
                                                L"caphyou", L"cddb", L"microsoft",
                                                L"wow6432node"};
  Walk(HKEY_LOCAL_MACHINE, L"SOFTWARE", -1, count, notVendors);
  Walk(HKEY_CURRENT_USER, L"SOFTWARE", -1, count, notVendors);
  Walk(HKEY_LOCAL_MACHINE, kRunKey, 0, count);
  Walk(HKEY_CURRENT_USER, kRunKey, 0, count);
  Walk(HKEY_LOCAL_MACHINE, kAppPathsKey, 1, count);
  const std::wstring firewall =
      L"SYSTEM\\CurrentControlSet\\services\\SharedAccess\\Parameters\\FirewallPolicy";
  Walk(HKEY_LOCAL_MACHINE, firewall, -1, count);
  Walk(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\services\\eventlog", 2, count);
  Walk(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Clients", -1, count);
  Walk(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Shell Extensions", 1,
       count);
  return count;
}

using tavik::bench::Median;
using tavik::bench::Milliseconds;

tavik::TSoftInfo TargetRecord() {
  tavik::TSoftInfo record;
  record.DisplayName = kTargetName;
  record.Publisher = kTargetPublisher;
  record.RootKey = L"HKEY_LOCAL_MACHINE";
  record.KeyPath = kUninstallKey;
  record.UninstallString = L"\"" + std::wstring(kTargetFolder) + L"\\uninst.exe\"";
  record.InstallLocation = kTargetFolder;
  record.Is64Bit = false;
  return record;
}

// The batch: Bench Target and nine synthetic vendors' programs, whose folders own registrations
// of every area too (every 400th class, ProgID, service ... lies in each).
constexpr int kBatchSize = 10;
std::vector<tavik::TSoftInfo> BatchRecords() {
  std::vector<tavik::TSoftInfo> records = {TargetRecord()};
  for (int i = 1; i < kBatchSize; ++i) {
    const std::wstring vendor = Format(L"TavikBench Vendor %03d", i * 37);
    tavik::TSoftInfo record;
    record.DisplayName = vendor + L" Program";
    record.Publisher = vendor;
    record.RootKey = L"HKEY_LOCAL_MACHINE";
    record.KeyPath =
        L"\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + record.DisplayName;
    record.InstallLocation = kVendorFolderPrefix + Format(L"%03d", i * 37);
    record.UninstallString = L"\"" + record.InstallLocation + L"\\uninst.exe\"";
    records.push_back(record);
  }
  return records;
}

struct ScanResult {
  tavik::TShowRegInfoList registry;
  tavik::TFileInfoList files;
};

bool SameItems(const ScanResult& a, const ScanResult& b) {
  if (a.registry.size() != b.registry.size() || a.files.size() != b.files.size()) return false;
  for (size_t i = 0; i < a.registry.size(); ++i) {
    const tavik::TShowRegInfo &x = a.registry[i], &y = b.registry[i];
    if (x.RootKey != y.RootKey || x.KeyPath != y.KeyPath || x.ValueName != y.ValueName ||
        x.ValueData != y.ValueData || x.View64 != y.View64)
      return false;
  }
  for (size_t i = 0; i < a.files.size(); ++i)
    if (a.files[i].Path != b.files[i].Path || a.files[i].Kind != b.files[i].Kind ||
        a.files[i].Size != b.files[i].Size)
      return false;
  return true;
}

ScanResult ScanAlone(const tavik::TSoftInfo& record) {
  ScanResult result;
  tavik::TRegeditScanClasses scanner;
  scanner.Init(&result.registry, &result.files, nullptr, record, nullptr);
  scanner.Scan();
  ScanResult kept = result;  // the scanner empties its lists when it goes
  return kept;
}

int Measure(int rounds) {
  CoInitialize(nullptr);
  const tavik::TSoftInfo record = TargetRecord();
  const std::vector<tavik::TSoftInfo> batchRecords = BatchRecords();
  // The vendors' install folders, made for the run when the prefix has none.
  std::vector<std::wstring> made;
  for (const tavik::TSoftInfo& program : batchRecords)
    if (CreateDirectoryW(program.InstallLocation.c_str(), nullptr))
      made.push_back(program.InstallLocation);

  // One scan first, untimed: the first registry walk of a run also warms the server, which would
  // flatter every later figure beside it.
  ScanAlone(record);
  std::vector<double> scan, bare, separate, batch;
  size_t registryItems = 0, fileItems = 0, batchItems = 0;
  bool identical = true;
  WalkCount walked;
  for (int round = 0; round < rounds; ++round) {
    // Alternate so that neither side always runs on a warmer server.
    scan.push_back(Milliseconds([&] {
      ScanResult result = ScanAlone(record);
      registryItems = result.registry.size();
      fileItems = result.files.size();
    }));
    bare.push_back(Milliseconds([&] { walked = BareWalk(); }));
    std::vector<ScanResult> alone, together(batchRecords.size());
    separate.push_back(Milliseconds([&] {
      for (const tavik::TSoftInfo& program : batchRecords) alone.push_back(ScanAlone(program));
    }));
    batch.push_back(Milliseconds([&] {
      tavik::TLeftoverBatch scans;
      for (size_t i = 0; i < batchRecords.size(); ++i)
        scans.ScanProgram(batchRecords[i], false, nullptr, nullptr, together[i].registry,
                          together[i].files);
    }));
    batchItems = 0;
    for (size_t i = 0; i < batchRecords.size(); ++i) {
      batchItems += together[i].registry.size() + together[i].files.size();
      identical = identical && SameItems(alone[i], together[i]);
    }
  }
  for (const std::wstring& folder : made) RemoveDirectoryW(folder.c_str());

  double s = Median(scan), b = Median(bare), ten = Median(separate), all = Median(batch);
  std::printf("synthetic registry: %d classes, %d ProgIDs, %d file types, %d type libraries, "
              "%d interfaces, %d services, %d vendor keys\n",
              kClasses, kProgIds, kFileTypes, kTypeLibs, kInterfaces, kServices, kVendors);
  std::printf("scan found %zu registry items and %zu files of %ls\n", registryItems, fileItems,
              kTargetName);
  std::printf("bare walk: %zu keys opened, %zu values read\n", walked.keys, walked.values);
  std::printf("TRegeditScanClasses::Scan: %.1f ms (median of %d)\n", s, rounds);
  std::printf("bare walk of the same areas: %.1f ms (median of %d)\n", b, rounds);
  std::printf("ratio: %.2f\n", s / b);
  std::printf("one scan: %.1f ms\n", s);
  std::printf("ten separate scans: %.1f ms (median of %d)\n", ten, rounds);
  std::printf("batch of the same ten: %.1f ms (median of %d), %zu items, %s the separate scans'\n",
              all, rounds, batchItems, identical ? "identical to" : "DIFFERENT from");
  std::printf("batch ratio: %.2f\n", all / s);
  // The ownership map every scan's gate answers from (read once per scan, once per batch).
  std::vector<double> mapTimes;
  size_t claims = 0, programs = 0, bytes = 0;
  for (int round = 0; round < rounds; ++round) {
    const tavik::TOwnershipMap map;
    mapTimes.push_back(map.BuildMilliseconds());
    claims = map.Claims().size();
    programs = map.Programs().size();
    bytes = map.Bytes();
  }
  std::printf("ownership map: %.1f ms to read (median of %d), %zu claims of %zu programs, %.0f KB\n",
              Median(mapTimes), rounds, claims, programs, double(bytes) / 1024.0);
  CoUninitialize();
  return identical ? 0 : 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::wstring command = argc > 1 ? argv[1] : L"";
  if (command == L"populate") return Populate();
  if (command == L"populate-reg" && argc > 2) return PopulateRegFile(argv[2]);
  if (command == L"measure") return Measure(argc > 2 ? std::max(1, _wtoi(argv[2])) : 3);
  if (command == L"clean") return Clean();
  std::fprintf(stderr, "usage: scan_bench populate | populate-reg FILE | measure [ROUNDS] | clean\n");
  return 2;
}
