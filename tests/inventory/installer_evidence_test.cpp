// The installer kind and quiet form of programs laid out in the real registry and file system as
// each kind's installer leaves them (tests/fixtures/installer-kinds), and NSIS's header in a real
// program's file.
#include "inventory/installer_evidence.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "i18n/ext_ini_file.h"
#include "inventory/analysis_fixture.h"
#include "inventory/installed_programs.h"
#include "inventory/nsis_mark.h"
#include "sys/text.h"
#include "sys/folders.h"
#include "test_support/test_paths.h"
#include "uninstall/quiet_form.h"

namespace tavik {
namespace {

using test::ProgramEntry;
using test::ProgramFolder;

// The stand-in for every uninstaller: a real program of the system.
constexpr wchar_t kStandIn[] = L"notepad.exe";

// Opens with CREATE_ALWAYS, so an existing file is truncated and a new one is created. Returns
// true only when WriteFile succeeds and reports every byte written. The handle is closed on both
// of those outcomes once the open has worked.
bool WriteBytes(const std::wstring& path, const std::string& bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok = WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr) &&
                  written == bytes.size();
  CloseHandle(file);
  return ok;
}

// Returns the section's lines as ReadSectionValues gives them. The loops below treat each line as
// name=value and split it at the first '='.
std::vector<std::wstring> Lines(const TExtIniFile& ini, const wchar_t* section) {
  std::vector<std::wstring> lines;
  ini.ReadSectionValues(section, lines);
  return lines;
}

// Turns the UTF-8 path given at build time into a wide Windows path. It is called again at each
// use, so nothing is cached.
std::wstring FixturesFolder() {
  return test::WindowsPath(FromUtf8(TAVIK_INSTALLER_KIND_FIXTURES));
}

// Each .ini fixture describes one program: its uninstall entry under [Entry], the files in its
// folder under [Files], and under [Expect] the kind id and either the quiet command or a piece of
// the refusal.
TEST(InstallerEvidence, LayoutsOfEachKind) {
  WIN32_FIND_DATAW found;
  // FindFirstFileW fails both for a wrong folder and for a folder with no .ini file, so this
  // single assertion reports either case along with the folder's path.
  HANDLE find = FindFirstFileW((FixturesFolder() + L"\\*.ini").c_str(), &found);
  ASSERT_NE(find, INVALID_HANDLE_VALUE) << ToUtf8(FixturesFolder());
  std::vector<std::wstring> names;
  // This is a do-while because FindFirstFileW has already filled found with the first match.
  do names.push_back(found.cFileName);
  while (FindNextFileW(find, &found));
  FindClose(find);
  // At least eight fixtures are required, so a folder that has lost most of its files fails here
  // rather than passing on a few.
  EXPECT_GE(names.size(), 8u);

  for (const std::wstring& name : names) {
    SCOPED_TRACE(ToUtf8(name));
    TExtIniFile ini;
    ASSERT_TRUE(ini.LoadFromFile(FixturesFolder() + L"\\" + name));
    // The folder name is the file name less its four-character ".ini". For example, "x.ini" gives
    // the folder "TavikKind x".
    ProgramFolder app(L"TavikKind " + name.substr(0, name.size() - 4));
    // Every "{app}" in fixture text becomes this program's folder, so fixtures never hold a
    // machine's own path.
    auto expand = [&](const std::wstring& text) { return ReplaceAll(text, L"{app}", app.Path()); };

    const std::wstring keyName = ini.ReadString(L"Entry", L"Key", L"");
    ASSERT_FALSE(keyName.empty());
    // The entry starts with key, name and uninstall string. The loop below sets every other value
    // and sets these again with {app} expanded.
    ProgramEntry entry(keyName, ini.ReadString(L"Entry", L"DisplayName", L""),
                       expand(ini.ReadString(L"Entry", L"UninstallString", L"")));
    for (const std::wstring& line : Lines(ini, L"Entry")) {
      const size_t equals = line.find(L'=');
      const std::wstring value = line.substr(0, equals), data = line.substr(equals + 1);
      // "Key" names the registry key itself rather than a value in it, so it is not written as a
      // value.
      if (value == L"Key") continue;
      // A "dword:" value is parsed in decimal from the seventh character on, so "dword:1" sets the
      // DWORD 1. Any other value is written as text.
      if (StartsWith(data, L"dword:"))
        entry.SetDword(value, DWORD(std::stoul(data.substr(6))));
      else
        entry.Set(value, expand(data));
    }
    // A value of "program" copies kStandIn under that file name. Any other value goes to
    // app.WriteFile with 16.
    for (const std::wstring& line : Lines(ini, L"Files")) {
      const size_t equals = line.find(L'=');
      if (line.substr(equals + 1) == L"program")
        app.CopySystemProgram(kStandIn, line.substr(0, equals));
      else
        app.WriteFile(line.substr(0, equals), 16);
    }

    // The record as the inventory reads it from the entry.
    TSoftInfoList records;
    // The whole inventory is enumerated again for each fixture. RecordIndexOf then finds this
    // entry's record, and a negative result means the inventory did not pick the entry up.
    EnumerateUninstallEntries(records, false);
    const int index = test::RecordIndexOf(records, entry);
    ASSERT_GE(index, 0);
    const TSoftInfo* record = records[size_t(index)].get();

    // Ids are compared as UTF-8 text so a mismatch prints readable names.
    const InstallerFacts facts = ReadInstallerFacts(*record);
    EXPECT_EQ(ToUtf8(InstallerKindId(facts.kind)),
              ToUtf8(ini.ReadString(L"Expect", L"Installer", L"")));
    // No fixture carries its own QuietUninstallString, so the quiet form checked below can only
    // come from the kind.
    EXPECT_TRUE(facts.QuietUninstallString.empty());
    const QuietForm form = QuietFormOf(facts.QuietUninstallString, facts.kind, facts.evidence);
    const std::wstring quiet = expand(ini.ReadString(L"Expect", L"Quiet", L""));
    // A fixture with a Quiet line must yield exactly that command from the kind. One without it
    // must be refused, and its Refusal text must occur inside form.refusal.
    if (!quiet.empty()) {
      EXPECT_EQ(form.source, QuietSource::Kind);
      EXPECT_EQ(ToUtf8(form.command), ToUtf8(quiet));
    } else {
      EXPECT_EQ(form.source, QuietSource::None);
      const std::wstring refusal = ini.ReadString(L"Expect", L"Refusal", L"");
      ASSERT_FALSE(refusal.empty());
      EXPECT_NE(form.refusal.find(refusal), std::wstring::npos) << ToUtf8(form.refusal);
    }
  }
}

// The entry's own quiet value comes first, trimmed, whatever the kind.
TEST(InstallerEvidence, EntryQuietValue) {
  // The key ends in "_is1", which alone makes the kind Inno Setup. The quiet value has blanks on
  // both sides to show they are trimmed.
  ProgramFolder app(L"TavikKind Quiet");
  app.CopySystemProgram(kStandIn, L"unins000.exe");
  ProgramEntry entry(L"TavikKind Quiet_is1", L"TavikKind Quiet",
                     L"\"" + app.In(L"unins000.exe") + L"\"");
  entry.Set(L"QuietUninstallString", L" \"" + app.In(L"unins000.exe") + L"\" /SILENT ");
  TSoftInfoList records;
  EnumerateUninstallEntries(records, false);
  const int index = test::RecordIndexOf(records, entry);
  ASSERT_GE(index, 0);
  const InstallerFacts facts = ReadInstallerFacts(*records[size_t(index)]);
  EXPECT_EQ(facts.kind, InstallerKind::InnoSetup);
  const QuietForm form = QuietFormOf(facts.QuietUninstallString, facts.kind, facts.evidence);
  // The entry's value wins over the kind: it is used trimmed, and Inno Setup's own switches are
  // not added to it.
  EXPECT_EQ(form.source, QuietSource::Entry);
  EXPECT_EQ(ToUtf8(form.command), ToUtf8(L"\"" + app.In(L"unins000.exe") + L"\" /SILENT"));
}

// NSIS's first header where makensis puts it, behind a real program's image: only an
// uninstaller's header counts, and nowhere else in the file.
TEST(InstallerEvidence, NsisHeaderInAProgramFile) {
  // The bytes of the system's copy of kStandIn. A real image shows that PeOverlayOffset handles
  // more than synthetic headers.
  const std::string program = test::FileBytes(SystemFolder() + L"\\" + kStandIn);
  // Only the first kPeHeadersSize bytes are given, as when the file is read; the image end comes
  // from the section table.
  const auto overlay = PeOverlayOffset(program.substr(0, kPeHeadersSize));
  ASSERT_TRUE(overlay.has_value());
  // The image is cut at its end and padded with zeros up to NsisHeaderOffset, which rounds up to
  // the next 0x200 boundary (0x16401 gives 0x16600). The header appended next therefore sits
  // exactly where the check looks.
  std::string image = program.substr(0, *overlay);
  image.resize(NsisHeaderOffset(*overlay), '\0');
  // Builds the 28-byte first header with the given flags in byte 0. The length is passed
  // explicitly because the literal contains NUL bytes.
  auto header = [](char flags) {
    std::string bytes("\0\0\0\0\xEF\xBE\xAD\xDENullsoftInst\x10\0\0\0\x20\0\0\0", 28);
    bytes[0] = flags;
    return bytes;
  };
  ProgramFolder folder(L"TavikKind Nsis");
  // Flags 1 marks an uninstaller, and flags 0 an installer, which must not count. The unchanged
  // program has nothing appended; "late.exe" puts the header 512 bytes past the boundary;
  // "short.exe" keeps only 20 of its 28 bytes.
  struct Case { const wchar_t* name; std::string bytes; bool nsis; } cases[] = {
      {L"uninst.exe", image + header(1) + std::string(64, 'x'), true},
      {L"setup.exe", image + header(0) + std::string(64, 'x'), false},  // an installer
      {L"plain.exe", program, false},
      {L"late.exe", image + std::string(512, '\0') + header(1), false},
      {L"short.exe", image + header(1).substr(0, 20), false},
  };
  for (const Case& c : cases) {
    const std::wstring path = folder.Path() + L"\\" + c.name;
    ASSERT_TRUE(WriteBytes(path, c.bytes));
    EXPECT_EQ(IsNsisUninstallerFile(path), c.nsis) << ToUtf8(c.name);
  }
  // A missing file and an empty path both give false rather than failing the call.
  EXPECT_FALSE(IsNsisUninstallerFile(folder.Path() + L"\\missing.exe"));
  EXPECT_FALSE(IsNsisUninstallerFile(L""));
}

}  // namespace
}  // namespace tavik
