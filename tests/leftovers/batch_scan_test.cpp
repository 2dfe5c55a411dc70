// The leftover scans of a batch against fixtures in the prefix's registry: two programs whose
// registrations share the big areas (class identifiers, classes and file types, interfaces,
// services, App Paths, vendor keys) give, scanned as one batch in either order, exactly the items
// that their scans alone give; a cancel stops the batch; an index part whose reading was stopped
// is read again whole.
#include "leftovers/batch_scan.h"

#include <gtest/gtest.h>

#include "leftovers/class_scan_fixtures.h"
#include "leftovers/regedit_scan.h"
#include "leftovers/safety_gate.h"

namespace tavik {
namespace {

using test::FixtureKey;
using test::ItemText;
using test::ScratchFolder;

constexpr wchar_t kClassA[] = L"{5B1E0C11-7A7E-4C47-9A2D-3E1B2C0BA701}";
constexpr wchar_t kClassB[] = L"{5B1E0C11-7A7E-4C47-9A2D-3E1B2C0BA702}";
constexpr wchar_t kCommandB[] = L"{5B1E0C11-7A7E-4C47-9A2D-3E1B2C0BA703}";
constexpr wchar_t kLibA[] = L"{5B1E0C11-7A7E-4C47-9A2D-3E1B2C0BA704}";
constexpr wchar_t kAppIdB[] = L"{5B1E0C11-7A7E-4C47-9A2D-3E1B2C0BA705}";
constexpr wchar_t kInterfaceA[] = L"{5B1E0C11-7A7E-4C47-9A2D-3E1B2C0BA706}";
constexpr wchar_t kInterfaceB[] = L"{5B1E0C11-7A7E-4C47-9A2D-3E1B2C0BA707}";

const std::wstring kClasses = L"Software\\Classes\\";
const std::wstring kServices = L"SYSTEM\\CurrentControlSet\\services\\";
const std::wstring kAppPaths = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\";

// Every field of every item, one line each, so that a difference names the item and the field.
std::vector<std::wstring> Lines(const TShowRegInfoList& regs, const TFileInfoList& files) {
  std::vector<std::wstring> lines;
  for (const TShowRegInfo& item : regs)
    lines.push_back(ItemText(item) + L" view64=" + (item.View64 ? L"1" : L"0") + L" reserved=" +
                    std::to_wstring(item.Reserved));
  for (const TFileInfo& item : files)
    lines.push_back(L"file " + item.Path + L" kind=" + std::to_wstring(item.Kind) + L" size=" +
                    std::to_wstring(item.Size));
  return lines;
}

std::vector<std::wstring> ScanAlone(const TSoftInfo& record) {
  TShowRegInfoList regs;
  TFileInfoList files;
  TRegeditScanClasses scan;
  scan.Init(&regs, &files, nullptr, record, nullptr);
  scan.Scan();
  EXPECT_FALSE(scan.WasCancelled());
  return Lines(regs, files);
}

// Whether an item is among the lines: a key as "HKLM\path", a value as "HKLM\path [name]".
bool Holds(const std::vector<std::wstring>& lines, const std::wstring& item) {
  for (const std::wstring& line : lines)
    if (line.rfind(item + L" ", 0) == 0) return true;
  return false;
}

// Two programs with registrations in the same areas, each found only by its own folder.
struct TwoPrograms {
  ScratchFolder folderA{L"TavikTest Batch Alpha"};
  ScratchFolder folderB{L"TavikTest Batch Beta"};
  std::vector<std::unique_ptr<FixtureKey>> keys;

  FixtureKey& Key(HKEY root, const std::wstring& path) {
    keys.push_back(std::make_unique<FixtureKey>(root, path));
    return *keys.back();
  }

  TwoPrograms() {
    folderA.WriteFile(L"alpha.dll");
    folderB.WriteFile(L"beta.exe");
    const std::wstring a = folderA.Path(), b = folderB.Path();
    // Class identifiers: A's by its in-process server, with a ProgID and a type library; B's by
    // its local server, with an application identifier; one more of B's only through a command.
    FixtureKey& classA = Key(HKEY_LOCAL_MACHINE, kClasses + L"CLSID\\" + kClassA);
    classA.Set(L"InprocServer32", L"", a + L"\\alpha.dll");
    classA.Set(L"ProgID", L"", L"TavikBatch.Alpha.1");
    classA.Set(L"TypeLib", L"", kLibA);
    FixtureKey& classB = Key(HKEY_LOCAL_MACHINE, kClasses + L"CLSID\\" + kClassB);
    classB.Set(L"LocalServer32", L"", L"\"" + b + L"\\beta.exe\" /automation");
    classB.Set(L"", L"AppID", kAppIdB);
    Key(HKEY_LOCAL_MACHINE, kClasses + L"CLSID\\" + kCommandB)
        .Set(L"shell\\run\\command", L"", b + L"\\beta.exe --run");
    Key(HKEY_LOCAL_MACHINE, kClasses + L"AppID\\" + kAppIdB).Set(L"", L"", L"Beta server");
    Key(HKEY_LOCAL_MACHINE, kClasses + L"AppID\\tavikbatchbeta.exe").Set(L"", L"AppID", kAppIdB);
    Key(HKEY_LOCAL_MACHINE, kClasses + L"TypeLib\\" + kLibA)
        .Set(L"1.0\\0\\win32", L"", a + L"\\alpha.dll");
    // Classes: A's ProgID and its version-independent one; B's class that opens with its program,
    // with a file type naming it; a class of A's verb that names a file of the system too, which
    // the gate keeps to its verb.
    Key(HKEY_LOCAL_MACHINE, kClasses + L"TavikBatch.Alpha.1").Set(L"CLSID", L"", kClassA);
    Key(HKEY_LOCAL_MACHINE, kClasses + L"TavikBatch.Alpha")
        .Set(L"CurVer", L"", L"TavikBatch.Alpha.1");
    Key(HKEY_LOCAL_MACHINE, kClasses + L"TavikBatch.BetaDoc")
        .Set(L"shell\\open\\command", L"", L"\"" + b + L"\\beta.exe\" \"%1\"");
    Key(HKEY_LOCAL_MACHINE, kClasses + L".tavikbatchbeta").Set(L"", L"", L"TavikBatch.BetaDoc");
    FixtureKey& shared = Key(HKEY_LOCAL_MACHINE, kClasses + L"TavikBatch.SharedDoc");
    shared.Set(L"shell\\edit\\command", L"", L"\"" + a + L"\\alpha.exe\" \"%1\"");
    shared.Set(L"DefaultIcon", L"", L"C:\\windows\\system32\\shell32.dll,3");
    // Interfaces: one of A's type library, one whose proxy is B's class.
    Key(HKEY_LOCAL_MACHINE, kClasses + L"Interface\\" + kInterfaceA).Set(L"TypeLib", L"", kLibA);
    Key(HKEY_LOCAL_MACHINE, kClasses + L"Interface\\" + kInterfaceB)
        .Set(L"ProxyStubClsid32", L"", kClassB);
    // A service of each, App Paths of B, and a vendor key with values of both.
    Key(HKEY_LOCAL_MACHINE, kServices + L"TavikBatchAlphaSvc")
        .Set(L"", L"ImagePath", L"\"" + a + L"\\alpha.exe\" /service");
    Key(HKEY_LOCAL_MACHINE, kServices + L"TavikBatchBetaSvc")
        .Set(L"", L"ImagePath", b + L"\\beta.exe");
    Key(HKEY_LOCAL_MACHINE, kAppPaths + L"tavikbatchbeta.exe").Set(L"", L"", b + L"\\beta.exe");
    FixtureKey& vendor = Key(HKEY_CURRENT_USER, L"Software\\TavikBatch Vendor");
    vendor.Set(L"Alpha", L"Folder", a);
    vendor.Set(L"Beta\\Settings", L"Folder", b);
    vendor.Set(L"Beta\\Settings", L"Unrelated", L"C:\\elsewhere\\");
  }

  TSoftInfo Record(const ScratchFolder& folder, const std::wstring& name) const {
    TSoftInfo record;
    record.DisplayName = name;
    record.InstallLocation = folder.Path();
    record.UninstallString = L"\"" + folder.Path() + L"\\uninstall.exe\"";
    return record;
  }
  TSoftInfo Alpha() const { return Record(folderA, L"TavikTest Batch Alpha"); }
  TSoftInfo Beta() const { return Record(folderB, L"TavikTest Batch Beta"); }
};

TEST(BatchScan, ProgramsSharingAreasGetTheItemsOfTheirScansAlone) {
  TwoPrograms programs;
  const TSoftInfo alpha = programs.Alpha(), beta = programs.Beta();
  const std::vector<std::wstring> aloneA = ScanAlone(alpha), aloneB = ScanAlone(beta);

  // The fixtures reach every area the index holds, each program only its own.
  const std::wstring clsid = L"HKLM\\SOFTWARE\\Classes\\CLSID\\";
  const std::wstring classes = L"HKLM\\SOFTWARE\\Classes\\";
  const std::wstring walked = L"HKLM\\Software\\Classes\\";  // as the classes walk names them
  for (const std::wstring& item : std::vector<std::wstring>{
           clsid + kClassA, classes + L"TavikBatch.Alpha.1", walked + L"TavikBatch.Alpha",
        classes + L"TypeLib\\" + kLibA, classes + L"Interface\\" + std::wstring(kInterfaceA),
        L"HKLM\\SYSTEM\\CurrentControlSet\\services\\TavikBatchAlphaSvc",
        L"HKCU\\SOFTWARE\\TavikBatch Vendor\\Alpha [Folder]",
        walked + L"TavikBatch.SharedDoc\\shell\\edit"}) {
    EXPECT_TRUE(Holds(aloneA, item)) << "alpha lacks " << ToUtf8(item);
    EXPECT_FALSE(Holds(aloneB, item)) << "beta holds " << ToUtf8(item);
  }
  for (const std::wstring& item : std::vector<std::wstring>{
           clsid + kClassB, clsid + kCommandB + L"\\shell\\run", classes + L"AppID\\" + kAppIdB,
        classes + L"AppID\\tavikbatchbeta.exe", walked + L".tavikbatchbeta",
        walked + L"TavikBatch.BetaDoc",
        classes + L"Interface\\" + std::wstring(kInterfaceB),
        L"HKLM\\SYSTEM\\CurrentControlSet\\services\\TavikBatchBetaSvc",
        L"HKLM\\" + kAppPaths + L"tavikbatchbeta.exe",
        L"HKCU\\SOFTWARE\\TavikBatch Vendor\\Beta\\Settings [Folder]"}) {
    EXPECT_TRUE(Holds(aloneB, item)) << "beta lacks " << ToUtf8(item);
    EXPECT_FALSE(Holds(aloneA, item)) << "alpha holds " << ToUtf8(item);
  }
  // The gate keeps a class that names a system file to the program's verb.
  EXPECT_FALSE(Holds(aloneA, walked + L"TavikBatch.SharedDoc"));

  struct Order {
    const char* name;
    std::vector<const TSoftInfo*> records;
  } orders[] = {{"alpha, beta", {&alpha, &beta}},
                {"beta, alpha", {&beta, &alpha}},
                {"alpha twice", {&alpha, &beta, &alpha}}};
  for (const Order& order : orders) {
    TLeftoverBatch batch;
    for (const TSoftInfo* record : order.records) {
      TShowRegInfoList regs;
      TFileInfoList files;
      ASSERT_TRUE(batch.ScanProgram(*record, false, nullptr, nullptr, regs, files)) << order.name;
      EXPECT_EQ(Lines(regs, files), record == &alpha ? aloneA : aloneB)
          << order.name << ": " << ToUtf8(record->DisplayName);
    }
  }
}

// A message-only window that cancels a batch when it handles a message: the uninstall window's
// Cancel reaches the scan the same way, through the scan's message pumping.
constexpr UINT kCancelMessage = WM_APP + 7;
LRESULT CALLBACK CancelWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kCancelMessage) {
    reinterpret_cast<TLeftoverBatch*>(lParam)->Cancel();
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

TEST(BatchScan, CancelStopsTheRunningScanAndTheRestOfTheBatch) {
  TwoPrograms programs;
  const TSoftInfo alpha = programs.Alpha(), beta = programs.Beta();
  WNDCLASSW windowClass = {};
  windowClass.lpfnWndProc = CancelWindowProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"TavikTestBatchCancel";
  RegisterClassW(&windowClass);
  HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                nullptr, windowClass.hInstance, nullptr);
  ASSERT_NE(window, nullptr);

  TLeftoverBatch batch;
  TShowRegInfoList regs;
  TFileInfoList files;
  // The first program is scanned whole; the message waits for the second one's first pump.
  ASSERT_TRUE(batch.ScanProgram(alpha, false, nullptr, nullptr, regs, files));
  EXPECT_EQ(Lines(regs, files), ScanAlone(alpha));
  PostMessageW(window, kCancelMessage, 0, reinterpret_cast<LPARAM>(&batch));
  EXPECT_FALSE(batch.ScanProgram(beta, false, nullptr, nullptr, regs, files));
  EXPECT_TRUE(batch.Cancelled());
  // The rest of the batch is not scanned.
  EXPECT_FALSE(batch.ScanProgram(alpha, false, nullptr, nullptr, regs, files));
  EXPECT_TRUE(regs.empty());
  EXPECT_TRUE(files.empty());
  DestroyWindow(window);
}

TEST(BatchScan, IndexPartStoppedWhileReadingIsReadAgainWhole) {
  TwoPrograms programs;
  TScanIndex whole;
  const std::vector<TClassIdEntry>* all = whole.ClassIds(false, [] { return false; });
  ASSERT_NE(all, nullptr);
  ASSERT_GT(all->size(), 3u);

  TScanIndex index;
  int budget = 3;
  EXPECT_EQ(index.ClassIds(false, [&] { return budget-- <= 0; }), nullptr);
  const std::vector<TClassIdEntry>* again = index.ClassIds(false, [] { return false; });
  ASSERT_NE(again, nullptr);
  ASSERT_EQ(again->size(), all->size());
  for (size_t i = 0; i < all->size(); ++i) {
    EXPECT_EQ((*again)[i].Id, (*all)[i].Id) << i;
    EXPECT_EQ((*again)[i].InprocServer, (*all)[i].InprocServer) << ToUtf8((*all)[i].Id);
    EXPECT_EQ((*again)[i].Commands.size(), (*all)[i].Commands.size()) << ToUtf8((*all)[i].Id);
  }
  // Read once: a later request does not read again (a stop test that always stops is not asked).
  EXPECT_EQ(index.ClassIds(false, [] { return true; }), again);
}

TEST(BatchScan, KnownFoldersScopeAnswersForItsLifetimeOnly) {
  const std::vector<std::wstring> system = SystemKnownFolders();
  ASSERT_FALSE(system.empty());
  const std::vector<std::wstring> outer = {L"c:\\tavik scope outer"};
  const std::vector<std::wstring> inner = {L"c:\\tavik scope inner", L"c:\\second"};
  {
    TKnownFoldersScope first(outer);
    EXPECT_EQ(SystemKnownFolders(), outer);
    {
      TKnownFoldersScope second(inner);
      EXPECT_EQ(SystemKnownFolders(), inner);
    }
    EXPECT_EQ(SystemKnownFolders(), outer);
  }
  EXPECT_EQ(SystemKnownFolders(), system);
}

}  // namespace
}  // namespace tavik
