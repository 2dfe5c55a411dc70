#include "app/application_list_export.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "sys/text.h"

namespace tavik {
namespace {

std::unique_ptr<TSoftInfo> Record(std::wstring name, std::wstring root, std::wstring keyPath,
                                  bool is64Bit, bool hidden) {
  auto r = std::make_unique<TSoftInfo>();
  r->DisplayName = std::move(name);
  r->DisplayVersion = L"2.1.0";
  r->Publisher = L"Quillwork Labs";
  r->InstallDate = L"3/14/2024";
  r->UseSize = L"61.25 MB";
  r->HelpLink = L"-";
  r->RootKey = std::move(root);
  r->KeyPath = std::move(keyPath);
  r->UninstallString = L"\"C:\\Program Files\\" + r->DisplayName + L"\\uninst.exe\" /S";
  r->Is64Bit = is64Bit;
  r->Hidden = hidden;
  return r;
}

// The text split at CR LF. A line end without its CR (or a CR alone) gives "<bad line end>",
// a last line without its end "<unended: ...>".
std::vector<std::wstring> Lines(const std::wstring& text) {
  std::vector<std::wstring> lines;
  size_t start = 0;
  for (size_t end; (end = text.find(L"\r\n", start)) != std::wstring::npos; start = end + 2)
    lines.push_back(text.substr(start, end - start));
  if (start != text.size()) lines.push_back(L"<unended: " + text.substr(start) + L">");
  for (const auto& line : lines)
    if (line.find_first_of(L"\r\n") != std::wstring::npos) return {L"<bad line end>"};
  return lines;
}

constexpr wchar_t kUninstall[] = L"\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

TEST(ApplicationListExport, WholeTextInRecordOrderWithoutHiddenRecords) {
  TSoftInfoList records;
  records.push_back(Record(L"Lumen Notes", L"HKEY_LOCAL_MACHINE",
                           std::wstring(kUninstall) + L"\\Lumen Notes", false, false));
  records.push_back(Record(L"Lumen Notes", L"HKEY_CURRENT_USER",
                           std::wstring(kUninstall) + L"\\Lumen Notes", false, true));
  records.push_back(nullptr);
  // A 64-bit program: its row reads "Orbit Sketch(x64)", the export its name alone.
  records.push_back(Record(L"Orbit Sketch", L"HKEY_LOCAL_MACHINE",
                           std::wstring(kUninstall) + L"\\{5D1A7C2E-0B3F-4E9A-8C61-2F4B7D9E0A13}",
                           true, false));
  records.push_back(Record(L"Kestrel (x64) Tools", L"HKEY_CURRENT_USER",
                           std::wstring(kUninstall) + L"\\Kestrel", true, false));
  records[4]->HelpLink = L"https://kestrel.example/help";
  records[4]->Publisher = L"-";
  records[4]->InstallDate = L"";

  TExportHeader header{L"0.1.0.0", L"Windows 7", ExportTimeText({2024, 3, 9, 7, 5, 3, 999})};
  const std::vector<std::wstring> expected = {
      L"====================================",
      L"Software List",
      L"Application Version:0.1.0.0",
      L"Windows 7",
      L"Exported Time:03-09-2024 07:05:03",
      L"====================================",
      L"",
      L"Software Name: Lumen Notes",
      L"Version: 2.1.0",
      L"Publisher: Quillwork Labs",
      L"Install Time: 3/14/2024",
      L"Size: 61.25 MB",
      L"Help info: -",
      L"Registry Key: HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall"
      L"\\Lumen Notes",
      L"Uninstall Command: \"C:\\Program Files\\Lumen Notes\\uninst.exe\" /S",
      L"----------------------------------------------",
      L"",
      L"Software Name: Orbit Sketch",
      L"Version: 2.1.0",
      L"Publisher: Quillwork Labs",
      L"Install Time: 3/14/2024",
      L"Size: 61.25 MB",
      L"Help info: -",
      L"Registry Key: HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall"
      L"\\{5D1A7C2E-0B3F-4E9A-8C61-2F4B7D9E0A13}",
      L"Uninstall Command: \"C:\\Program Files\\Orbit Sketch\\uninst.exe\" /S",
      L"----------------------------------------------",
      L"",
      // A name of the registry's own that holds "(x64)" keeps it.
      L"Software Name: Kestrel (x64) Tools",
      L"Version: 2.1.0",
      L"Publisher: -",
      L"Install Time: ",
      L"Size: 61.25 MB",
      L"Help info: https://kestrel.example/help",
      L"Registry Key: HKEY_CURRENT_USER\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall"
      L"\\Kestrel",
      L"Uninstall Command: \"C:\\Program Files\\Kestrel (x64) Tools\\uninst.exe\" /S",
      L"----------------------------------------------",
      L"",
  };
  const std::wstring text = ApplicationListText({}, header, records);
  const auto lines = Lines(text);
  ASSERT_EQ(lines.size(), expected.size()) << ToUtf8(text);
  for (size_t i = 0; i < lines.size(); ++i)
    EXPECT_EQ(ToUtf8(lines[i]), ToUtf8(expected[i])) << "line " << i + 1;
  EXPECT_EQ(text.substr(text.size() - 4), L"\r\n\r\n") << "the last record's empty line ends it";
}

TEST(ApplicationListExport, TranslatedLabelsAndAnEmptyInventory) {
  TExportLabels labels;
  labels.SoftwareList = L"Programmliste";
  labels.AppVersion = L"Programmversion";
  labels.ExportTime = L"Exportiert am";
  labels.SaveName = L"Programmname";
  labels.SaveRegistryKey = L"Registrierungsschl\u00fcssel";
  TExportHeader header{L"Unknown", L"", L"12-31-1999 23:59:59"};
  EXPECT_EQ(ApplicationListText(labels, header, {}),
            L"====================================\r\nProgrammliste\r\nProgrammversion:Unknown\r\n"
            L"\r\nExportiert am:12-31-1999 23:59:59\r\n====================================\r\n"
            L"\r\n");

  TSoftInfoList one;
  one.push_back(Record(L"Z", L"HKEY_LOCAL_MACHINE", L"\\K", false, false));
  const auto lines = Lines(ApplicationListText(labels, header, one));
  ASSERT_EQ(lines.size(), 17u);
  EXPECT_EQ(lines[7], L"Programmname: Z");
  EXPECT_EQ(lines[8], L"Version: 2.1.0");
  EXPECT_EQ(lines[13], L"Registrierungsschl\u00fcssel: HKEY_LOCAL_MACHINE\\K");
}

TEST(ApplicationListExport, TimeText) {
  struct Case { CivilDateTime time; std::wstring text; } cases[] = {
      {{2024, 3, 9, 7, 5, 3, 0}, L"03-09-2024 07:05:03"},
      {{1999, 12, 31, 23, 59, 59, 999}, L"12-31-1999 23:59:59"},
      {{2000, 1, 1, 0, 0, 0, 0}, L"01-01-2000 00:00:00"},
      {{2107, 10, 28, 12, 30, 0, 0}, L"10-28-2107 12:30:00"},
  };
  for (const auto& c : cases) EXPECT_EQ(ExportTimeText(c.time), c.text) << ToUtf8(c.text);
}

TEST(ApplicationListExport, TxtIsAppendedUnlessTheNameHoldsItAnywhere) {
  struct Case { std::wstring chosen; std::wstring written; } cases[] = {
      {L"C:\\Users\\me\\Software List", L"C:\\Users\\me\\Software List.txt"},
      {L"C:\\out\\list.txt", L"C:\\out\\list.txt"},
      {L"C:\\out\\LIST.TXT", L"C:\\out\\LIST.TXT"},
      {L"C:\\out\\list.Txt.bak", L"C:\\out\\list.Txt.bak"},
      {L"C:\\notes.txt.d\\list", L"C:\\notes.txt.d\\list"},
      {L"C:\\out\\list.tx", L"C:\\out\\list.tx.txt"},
      {L"C:\\out\\list.csv", L"C:\\out\\list.csv.txt"},
      {L"C:\\out\\listtxt", L"C:\\out\\listtxt.txt"},
      {L"C:\\out\\list.t\u0131xt", L"C:\\out\\list.t\u0131xt.txt"},
      {L"", L".txt"},
  };
  for (const auto& c : cases) EXPECT_EQ(ExportFileName(c.chosen), c.written) << ToUtf8(c.chosen);
}

}  // namespace
}  // namespace tavik
