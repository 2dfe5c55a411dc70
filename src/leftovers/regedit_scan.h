// TRegeditScanClasses: one leftover scan of one program. It runs the registry areas in a fixed
// order and then the file-system scan, appending what it finds to two caller-owned result lists
// in the order the leftover tree shows them. Each area records into its own category; a category
// (and each group below it) records a key name once. The scan only reads.
//
// The big areas (every class identifier, class, interface, service ...) are matched against a
// TScanIndex: the scan's own, read as the areas ask for it, or a batch's (TLeftoverBatch), read
// once for all the batch's programs. Keys a program owns are read again when they are recorded.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "inventory/soft_info.h"
#include "leftovers/safety_gate.h"
#include "leftovers/scan_index.h"
#include "leftovers/scan_items.h"
#include "sys/handles.h"

namespace tavik {

// The forty categories; each area records into its own.
enum class ScanCategory : uint8_t {
  MachineClsid, ClassesRootClsid, UserClsid,
  MachineAppId, ClassesRootAppId,
  MachineTypeLib, ClassesRootTypeLib,
  MachineProgId, ClassesRootProgId, UserClasses,
  MachineInterface, ClassesRootInterface,
  AllFilesMachine, AllFilesClassesRoot,
  Toolbar, Extension, BrowserToolbar,
  PreApproved, ExtensionSettingsMachine, ExtensionSettingsUser, ExtensionStats,
  BrowserHelperObject,
  RunMachine, RunUser,
  AppPaths, ShellExtensions,
  VendorMachine, VendorUser,
  ControlPanel, Clients,
  UninstallKey, InstallerData, MachineInstaller, UserInstaller, ClassesRootInstaller,
  Services, Devices, Firewall, EventLog, ShellNameCache,
  Count
};
static_assert(static_cast<int>(ScanCategory::Count) == 40);

enum class ScanState : uint8_t { Running = 0, CancelRequested = 1, Idle = 2 };

// The value of a key as text: strings unexpanded; a 32-bit number as signed decimal; any other
// type as its bytes up to the first zero in the ANSI code page; empty when missing.
std::wstring ReadValueText(HKEY key, const std::wstring& valueName);
// The same for value data already read (`size` bytes of `type`).
std::wstring ValueTextFromData(DWORD type, const BYTE* data, DWORD size);

// The path a shortcut file points to, or "unable to resolve link". COM must be initialised on the
// calling thread.
std::wstring ResolveShortcut(const std::wstring& path);
// The nearest folder below `base` (searched level by level) whose lower-cased name equals
// `target`; the path, or empty. Names beginning with "." and links to elsewhere are passed over.
std::wstring FindFolderByName(const std::wstring& base, const std::wstring& target);

class TRegeditScanClasses {
 public:
  TRegeditScanClasses();
  ~TRegeditScanClasses();
  TRegeditScanClasses(const TRegeditScanClasses&) = delete;
  TRegeditScanClasses& operator=(const TRegeditScanClasses&) = delete;

  // Stores the result lists and the image list (may be null: no icons), copies the record and
  // derives the search key. Precedes every scan.
  void Init(TShowRegInfoList* regList, TFileInfoList* fileList, HWND owner,
            const TSoftInfo& record, HIMAGELIST imageList);
  // The index of the big registry areas that the scan matches the program against: a batch's,
  // shared by the scans of its programs (it must outlive the scan), or null for one of the
  // scan's own, read afresh by each Scan.
  void UseIndex(TScanIndex* index) { sharedIndex_ = index; }
  // The ownership map the scan's gate answers from: a batch's, read once for its programs, or
  // null for one of the gate's own.
  void UseOwnershipMap(std::shared_ptr<const TOwnershipMap> map) { map_ = std::move(map); }
  void Scan();
  void ScanFilesOnly();
  void ScanToolbar(const std::wstring& clsid);
  // May be called from another thread (a console's Ctrl+C) or from a message handler that the
  // scan's message pumping runs.
  void Cancel();
  void Clear();

  ScanState State() const { return state_.load(); }
  bool Cancelled() const { return state_.load() == ScanState::CancelRequested; }
  // Whether the last Scan or ScanFilesOnly was cancelled (its results are partial); the state
  // itself is idle again once a cancelled scan has stopped.
  bool WasCancelled() const { return cancelSeen_.load(); }
  const std::wstring& SearchKey() const { return searchKey_; }
  const TSoftInfo& Record() const { return record_; }
  const std::vector<std::wstring>& ComponentPaths() const { return componentPaths_; }
  void AddComponentPath(const std::wstring& path) { componentPaths_.push_back(path); }
  void ClearComponentPaths() { componentPaths_.clear(); }
  HIMAGELIST ImageList() const { return imageList_; }
  TShowRegInfoList& RegItems() { return *regList_; }
  TFileInfoList& FileItems() { return *fileList_; }
  // What the scan found as the program's and the gate kept, in the order found.
  TKeptItemList& KeptItems() { return kept_; }
  // Notes an item the gate kept (once per item).
  void NoteKept(TKeptItem item, const TGateVerdict& verdict);

  // ---- shared by the areas ----
  TGroupList& Category(ScanCategory category) { return categories_[static_cast<size_t>(category)]; }

  // Records the key at `keyPath` under `root` and its whole subtree into `list` under `name`;
  // nothing when `list` holds `name` already, the key does not open or the safety gate refuses
  // it. The new group or null.
  TRegeditItemGroup* AddKey(TGroupList& list, HKEY root, std::wstring_view name,
                            std::wstring_view keyPath);
  // Whether a key or value item (its path as ComparableKeyPath gives it, "|" and the value name
  // for a value) is recorded already; records it when not.
  bool RecordOnce(uint32_t root, const std::wstring& keyPath, const std::wstring* valueName);
  // Records one value of an opened key (into `group` too when given), unless the gate refuses it.
  void AddValue(const std::wstring& valueName, HKEY key, HKEY root, TRegeditItemGroup* group,
                std::wstring_view keyPath);
  // Opens a key read-only, in the record's view.
  UniqueKey OpenKey(HKEY root, std::wstring_view keyPath) const;
  REGSAM ViewAccess() const;
  // Whether keys are read in the 64-bit view: the record's view, or the 64-bit view forced for
  // the installer's machine data (see ScopedView64).
  bool ReadsView64() const { return record_.Is64Bit || forceView64_; }
  // Reads the 64-bit view for as long as it lives, when `on`.
  class ScopedView64 {
   public:
    ScopedView64(TRegeditScanClasses& scan, bool on) : scan_(scan), old_(scan.forceView64_) {
      scan.forceView64_ = old_ || on;
    }
    ~ScopedView64() { scan_.forceView64_ = old_; }
    ScopedView64(const ScopedView64&) = delete;
    ScopedView64& operator=(const ScopedView64&) = delete;

   private:
    TRegeditScanClasses& scan_;
    bool old_;
  };
  // The safety gate for this scan's program, made at its first use after Init.
  TSafetyGate& Gate();
  // Lets the window process pending messages (at most once per system tick).
  void PumpMessages();
  // The index the areas match against, and the test its reading stops at (messages pumped,
  // then the cancel state).
  TScanIndex& Index();
  TScanIndex::StopTest IndexStop();

  // ---- registry areas: classes, COM and shell ----
  void ScanClassIds();                                                       // class identifiers
  void ScanAppIdsByValue();                                                  // AppID by value
  void ScanClasses(HKEY root, std::wstring_view base, ScanCategory category); // ProgIDs, types
  void ScanCommonFileClasses();                                              // "*", exefile ...
  void ScanInterfaces();
  void ScanAllFilesHandlers();
  void ScanRunEntries(HKEY root, std::wstring_view base, ScanCategory category);
  void ScanAppPaths();
  void ScanShellExtensionLists();
  void ScanVendorKeys(HKEY root, std::wstring_view base, ScanCategory category);
  // The same into a list of the caller's (the other registry view's pass, whose names repeat
  // those of the first).
  void ScanVendorKeys(HKEY root, std::wstring_view base, TGroupList& list);
  void ScanControlPanel();
  void ScanClients();

  // ---- registry areas: uninstall key, installer, services, firewall, caches ----
  void ScanUninstallKeyAndInstaller(const std::wstring& productCode);
  void ScanServices();
  void ScanFirewall();
  void ScanEventLog();
  void ScanShellNameCache();

  // ---- file system ----
  // `productCode` empty: no installer cache folder.
  void ScanFiles(const std::wstring& productCode);
  void AddFileItem(const std::wstring& path, int32_t kind, int64_t size);

 private:
  void ClearResults();
  void BeginScan();

  std::array<TGroupList, static_cast<size_t>(ScanCategory::Count)> categories_;
  TShowRegInfoList* regList_ = nullptr;
  TFileInfoList* fileList_ = nullptr;
  HIMAGELIST imageList_ = nullptr;
  HWND owner_ = nullptr;
  TSoftInfo record_;
  std::wstring searchKey_;
  std::wstring uninstallKeyPath_;
  std::vector<std::wstring> componentPaths_;
  std::atomic<ScanState> state_{ScanState::Idle};
  std::atomic<bool> cancelSeen_{false};
  bool forceView64_ = false;
  std::unique_ptr<TSafetyGate> gate_;
  std::shared_ptr<const TOwnershipMap> map_;
  TKeptItemList kept_;
  std::unordered_set<std::wstring> keptSeen_;
  // Every registry item recorded, in the form the gate compares (root, view, folded path and
  // value): the same key reached through the classes root and its real place is recorded once.
  std::unordered_set<std::wstring> recorded_;
  TScanIndex* sharedIndex_ = nullptr;
  std::unique_ptr<TScanIndex> ownIndex_;
  DWORD lastPump_ = 0;
  TShowRegInfoList ownRegList_;   // stand-ins until Init gives the caller's lists
  TFileInfoList ownFileList_;
};

// The search key of a record's install location: the location (its folder when it names a file),
// lower-cased, with a trailing backslash. Empty when the location is empty, a drive root, a
// network share root, the Windows or system folder, Program Files, a protected folder or a folder
// the file operations refuse to treat as a program's.
std::wstring DeriveSearchKey(const std::wstring& installLocation);

// The record a forced uninstall of one file scans: named after the file, its folder as the
// install location, and the file itself (TSoftInfo::ForcedFile), by which the safety gate tells
// what of the folder is the file's program's.
TSoftInfo ForcedFileRecord(const std::wstring& path);

// The folders never taken as a program's install folder, lower-cased with a trailing backslash.
std::vector<std::wstring> ProtectedFolders();

}  // namespace tavik
