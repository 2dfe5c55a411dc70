// The installer kind of an uninstall entry and its uninstaller's file, and the quiet form that
// the kind gives: one table, each row an entry as its installer writes it.
#include "inventory/installer_kind.h"

#include <gtest/gtest.h>

#include "sys/text.h"
#include "uninstall/quiet_form.h"

namespace tavik {
namespace {

// A braced product code that IsProductCode accepts. The Windows Installer rows expect it back
// inside "/X{…}" whether it came from the command or from the key name.
constexpr wchar_t kCode[] = L"{6B1D3F4A-8C27-4E59-9A0B-3C5D7E2F1A84}";

// One table row. The field quiet holds the whole expected command when source is Kind, and a
// substring of the refusal when source is None.
struct Case {
  const wchar_t* what;
  InstallerEvidence entry;
  InstallerKind kind;
  QuietSource source;
  const wchar_t* quiet;  // the command, or a part of the refusal
};

// Sets only the key name, uninstall string and uninstaller file. Every other evidence field keeps
// InstallerEvidence's defaults, so a row states only what sets it apart.
InstallerEvidence Entry(const wchar_t* key, const wchar_t* command, const wchar_t* file) {
  InstallerEvidence e;
  e.KeyName = key;
  e.UninstallString = command;
  e.UninstallerFile = file;
  return e;
}

// Takes the evidence by value, lets the lambda change that copy, and returns it. This lets rows of
// a constant array add fields such as WindowsInstaller or NsisUninstaller inline.
template <typename Change>
InstallerEvidence With(InstallerEvidence e, Change change) {
  change(e);
  return e;
}

// Within each group, a row that carries the kind's evidence sits beside a near miss with the same
// file name or command but without that evidence, which must come out Unknown or be refused. For
// example, "nsis" and "uninst.exe without the header" differ only in NsisUninstaller. Steam and
// Epic URLs give StoreManaged with a refusal naming the scheme, while an https argument stays
// Unknown.
const Case kCases[] = {
    // Windows Installer: the product code from the command, or from the key with WindowsInstaller.
    {L"msi by command", Entry(kCode, L"MsiExec.exe /I{6B1D3F4A-8C27-4E59-9A0B-3C5D7E2F1A84}",
                              L"C:\\windows\\system32\\msiexec.exe"),
     InstallerKind::WindowsInstaller, QuietSource::Kind,
     L"MsiExec.exe /X{6B1D3F4A-8C27-4E59-9A0B-3C5D7E2F1A84} /qn /norestart"},
    {L"msi by value", With(Entry(kCode, L"\"C:\\Cache\\setup.exe\" /remove", L"C:\\Cache\\setup.exe"),
                           [](auto& e) { e.WindowsInstaller = 1; }),
     InstallerKind::WindowsInstaller, QuietSource::Kind,
     L"MsiExec.exe /X{6B1D3F4A-8C27-4E59-9A0B-3C5D7E2F1A84} /qn /norestart"},
    {L"msi without a product code", With(Entry(L"Cinder", L"C:\\Cinder\\setup.exe", L""),
                                         [](auto& e) { e.WindowsInstaller = 1; }),
     InstallerKind::WindowsInstaller, QuietSource::None, L"Windows Installer entry without"},
    // NSIS: only the file's header says so; the usual file names alone do not.
    {L"nsis", With(Entry(L"Kestrel Clock", L"\"C:\\Program Files\\Kestrel Clock\\uninst.exe\"",
                         L"C:\\Program Files\\Kestrel Clock\\uninst.exe"),
                   [](auto& e) { e.NsisUninstaller = true; }),
     InstallerKind::Nsis, QuietSource::Kind, L"\"C:\\Program Files\\Kestrel Clock\\uninst.exe\" /S"},
    {L"nsis with its own arguments", With(Entry(L"Tern", L"\"C:\\Tern\\Uninstall.exe\" /user",
                                                L"C:\\Tern\\Uninstall.exe"),
                                          [](auto& e) { e.NsisUninstaller = true; }),
     InstallerKind::Nsis, QuietSource::Kind, L"\"C:\\Tern\\Uninstall.exe\" /S /user"},
    {L"nsis unquoted with blanks", With(Entry(L"Tern", L"C:\\Program Files\\Tern\\uninst.exe",
                                              L"C:\\Program Files\\Tern\\uninst.exe"),
                                        [](auto& e) { e.NsisUninstaller = true; }),
     InstallerKind::Nsis, QuietSource::Kind, L"\"C:\\Program Files\\Tern\\uninst.exe\" /S"},
    {L"uninst.exe without the header", Entry(L"Tern", L"\"C:\\Tern\\uninst.exe\"", L"C:\\Tern\\uninst.exe"),
     InstallerKind::Unknown, QuietSource::None, L"unknown installer"},
    // Inno Setup: the key name, its values, or its uninstaller beside its data file.
    {L"inno by key", Entry(L"{A1B2}_is1", L"\"C:\\Heron\\unins000.exe\"", L"C:\\Heron\\unins000.exe"),
     InstallerKind::InnoSetup, QuietSource::Kind,
     L"\"C:\\Heron\\unins000.exe\" /VERYSILENT /SUPPRESSMSGBOXES /NORESTART"},
    {L"inno by values", With(Entry(L"Heron", L"C:\\Heron\\unins001.exe", L"C:\\Heron\\unins001.exe"),
                             [](auto& e) { e.InnoSetupValues = true; }),
     InstallerKind::InnoSetup, QuietSource::Kind,
     L"\"C:\\Heron\\unins001.exe\" /VERYSILENT /SUPPRESSMSGBOXES /NORESTART"},
    {L"inno by files", With(Entry(L"Heron", L"\"C:\\Heron\\unins000.exe\"", L"C:\\Heron\\unins000.exe"),
                            [](auto& e) { e.InnoDataBeside = true; }),
     InstallerKind::InnoSetup, QuietSource::Kind,
     L"\"C:\\Heron\\unins000.exe\" /VERYSILENT /SUPPRESSMSGBOXES /NORESTART"},
    {L"unins000.exe alone", Entry(L"Heron", L"\"C:\\Heron\\unins000.exe\"", L"C:\\Heron\\unins000.exe"),
     InstallerKind::Unknown, QuietSource::None, L"unknown installer"},
    // WiX Burn: the cached bundle, whatever the uninstall command says.
    {L"burn", With(Entry(L"{B0B1}", L"\"C:\\ProgramData\\Package Cache\\{B0B1}\\plover.exe\"  /uninstall",
                         L"C:\\ProgramData\\Package Cache\\{B0B1}\\plover.exe"),
                   [](auto& e) {
                     // The cached bundle path decides the quiet command: plover-setup.exe is run,
                     // not the plover.exe named in the uninstall string, and the expected form
                     // adds "/uninstall /quiet /norestart" to it.
                     e.BundleCachePath = L"C:\\ProgramData\\Package Cache\\{B0B1}\\plover-setup.exe";
                     // The next row shows that an upgrade code alone, with neither this key nor a
                     // cache path, still gives WixBurn and falls back to the command's own
                     // program.
                     e.BundleProviderKey = L"{B0B1}";
                   }),
     InstallerKind::WixBurn, QuietSource::Kind,
     L"\"C:\\ProgramData\\Package Cache\\{B0B1}\\plover-setup.exe\" /uninstall /quiet /norestart"},
    {L"burn without a cache path", With(Entry(L"{B0B1}", L"\"C:\\Cache\\b.exe\" /uninstall", L"C:\\Cache\\b.exe"),
                                        [](auto& e) { e.BundleUpgradeCode = L"{C0C1}"; }),
     InstallerKind::WixBurn, QuietSource::Kind, L"\"C:\\Cache\\b.exe\" /uninstall /quiet /norestart"},
    // Squirrel: Update.exe --uninstall.
    {L"squirrel", Entry(L"wren", L"C:\\Users\\u\\AppData\\Local\\wren\\Update.exe --uninstall",
                        L"C:\\Users\\u\\AppData\\Local\\wren\\Update.exe"),
     InstallerKind::Squirrel, QuietSource::Kind,
     L"\"C:\\Users\\u\\AppData\\Local\\wren\\Update.exe\" --uninstall -s"},
    {L"Update.exe of another kind", Entry(L"wren", L"\"C:\\wren\\Update.exe\" --check", L"C:\\wren\\Update.exe"),
     InstallerKind::Unknown, QuietSource::None, L"unknown installer"},
    // InstallShield: quiet only with a Windows Installer product behind it.
    {L"installshield over msi",
     With(Entry(kCode,
                L"\"C:\\Program Files (x86)\\InstallShield Installation Information\\"
                L"{6B1D3F4A-8C27-4E59-9A0B-3C5D7E2F1A84}\\setup.exe\" -runfromtemp -l0x0409 -removeonly",
                L"C:\\Program Files (x86)\\InstallShield Installation Information\\"
                L"{6B1D3F4A-8C27-4E59-9A0B-3C5D7E2F1A84}\\setup.exe"),
          [](auto& e) { e.WindowsInstaller = 1; }),
     InstallerKind::InstallShield, QuietSource::Kind,
     L"MsiExec.exe /X{6B1D3F4A-8C27-4E59-9A0B-3C5D7E2F1A84} /qn /norestart"},
    {L"installshield script setup", Entry(L"Ibis", L"\"C:\\Ibis\\setup.exe\" -runfromtemp -removeonly",
                                          L"C:\\Ibis\\setup.exe"),
     InstallerKind::InstallShield, QuietSource::None, L"InstallShield setup without a response file"},
    {L"installshield classic", Entry(L"Ibis", L"C:\\WINDOWS\\IsUninst.exe -fC:\\Ibis\\Uninst.isu",
                                     L"C:\\WINDOWS\\IsUninst.exe"),
     InstallerKind::InstallShield, QuietSource::None, L"InstallShield setup without a response file"},
    // Stores and launchers remove their programs themselves.
    {L"steam", Entry(L"Steam App 440", L"\"C:\\Program Files (x86)\\Steam\\steam.exe\" steam://uninstall/440",
                     L"C:\\Program Files (x86)\\Steam\\steam.exe"),
     InstallerKind::StoreManaged, QuietSource::None, L"(steam://)"},
    {L"epic", Entry(L"Fortress", L"com.epicgames.launcher://apps/fortress?action=uninstall", L""),
     InstallerKind::StoreManaged, QuietSource::None, L"(com.epicgames.launcher://)"},
    {L"a web address is no launcher", Entry(L"Owl", L"\"C:\\Owl\\remove.exe\" https://owl.example/bye",
                                            L"C:\\Owl\\remove.exe"),
     InstallerKind::Unknown, QuietSource::None, L"unknown installer"},
    // A path with a quote never reaches a command.
    {L"quote in the path", With(Entry(L"Tern", L"C:\\Te\"rn\\uninst.exe", L"C:\\Te\"rn\\uninst.exe"),
                                [](auto& e) { e.NsisUninstaller = true; }),
     InstallerKind::Nsis, QuietSource::None, L"uninstaller path with a quote"},
    // The name of a program says nothing of its installer.
    {L"name", Entry(L"NSIS Inno Setup MSI", L"\"C:\\Names\\remove.exe\"", L"C:\\Names\\remove.exe"),
     InstallerKind::Unknown, QuietSource::None, L"unknown installer"},
};

// The form is built from the recognised kind, not the row's expected kind, so a wrong recognition
// also shows up as a wrong form. The entry's own quiet value is passed empty, so only the kind and
// the evidence decide.
TEST(InstallerKind, EntryAndFileGiveKindAndQuietForm) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(ToUtf8(c.what));
    const InstallerKind kind = RecogniseInstaller(c.entry);
    EXPECT_STREQ(InstallerKindId(kind), InstallerKindId(c.kind));
    const QuietForm form = QuietFormOf(L"", kind, c.entry);
    EXPECT_EQ(form.source, c.source);
    // A refused row must carry no command at all, not merely a refusal text.
    if (c.source == QuietSource::None) {
      EXPECT_TRUE(form.command.empty());
      EXPECT_NE(form.refusal.find(c.quiet), std::wstring::npos) << ToUtf8(form.refusal);
    } else {
      EXPECT_EQ(ToUtf8(form.command), ToUtf8(c.quiet));
    }
  }
}

// Every row is passed a padded quiet value of its own. Even rows whose kind refuses, such as the
// store rows or the quoted path, must then take that value, trimmed at both ends, with source
// Entry.
TEST(InstallerKind, EntryQuietValueComesFirst) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(ToUtf8(c.what));
    const QuietForm form = QuietFormOf(L"  \"C:\\Own\\quiet.exe\" --silent ", c.kind, c.entry);
    EXPECT_EQ(form.source, QuietSource::Entry);
    EXPECT_EQ(ToUtf8(form.command), "\"C:\\Own\\quiet.exe\" --silent");
  }
}

// Kinds and ids are paired by position, so the two arrays must keep the same length and order.
TEST(InstallerKind, NamesAndIds) {
  const InstallerKind kinds[] = {InstallerKind::Unknown, InstallerKind::WindowsInstaller,
                                 InstallerKind::Nsis, InstallerKind::InnoSetup,
                                 InstallerKind::WixBurn, InstallerKind::InstallShield,
                                 InstallerKind::Squirrel, InstallerKind::StoreManaged};
  const char* ids[] = {"unknown", "msi", "nsis", "inno", "burn", "installshield", "squirrel", "store"};
  // Kind ids are compared after conversion to UTF-8, while the source ids below are compared as
  // wide strings.
  for (size_t i = 0; i < std::size(kinds); ++i) EXPECT_EQ(ToUtf8(InstallerKindId(kinds[i])), ids[i]);
  EXPECT_STREQ(QuietSourceId(QuietSource::Entry), L"entry");
  EXPECT_STREQ(QuietSourceId(QuietSource::Kind), L"kind");
  EXPECT_STREQ(QuietSourceId(QuietSource::None), L"none");
}

// The rows show that the program is matched case-insensitively, quoted or unquoted even with
// blanks in its path. With an empty program the first token is still split off, so "u.exe /x"
// gives "/x", and an unclosed quote gives no arguments.
TEST(InstallerKind, CommandParts) {
  struct Part { const wchar_t* command; const wchar_t* program; const wchar_t* arguments; } parts[] = {
      {L"\"C:\\A B\\u.exe\" /x y", L"C:\\A B\\u.exe", L"/x y"},
      {L"C:\\A B\\u.exe /x", L"C:\\A B\\u.exe", L"/x"},
      {L"c:\\a b\\U.EXE", L"C:\\A B\\u.exe", L""},
      {L"u.exe /x", L"", L"/x"},
      {L"\"C:\\unclosed /x", L"", L""},
  };
  for (const Part& p : parts)
    EXPECT_EQ(ToUtf8(ArgumentsAfterProgram(p.command, p.program)), ToUtf8(p.arguments))
        << ToUtf8(p.command);
  // A product code needs its full length and hexadecimal digits. One digit short fails, and so
  // does a 'G' in the last place.
  EXPECT_TRUE(IsProductCode(kCode));
  EXPECT_FALSE(IsProductCode(L"{6B1D3F4A-8C27-4E59-9A0B-3C5D7E2F1A8}"));
  EXPECT_FALSE(IsProductCode(L"{6B1D3F4A-8C27-4E59-9A0B-3C5D7E2F1A8G}"));
  // The key name is the last component of the key path.
  EXPECT_EQ(ToUtf8(std::wstring(KeyNameOf(L"\\SOFTWARE\\X\\Uninstall\\Lumen Notes"))), "Lumen Notes");
  EXPECT_EQ(ToUtf8(LauncherScheme(L"x file://C:/a http://b uplay://uninstall/1")), "uplay");
  EXPECT_EQ(ToUtf8(LauncherScheme(L"C://Program Files/x.exe")), "");
}

}  // namespace
}  // namespace tavik
