#include "leftovers/ownership_rules.h"

#include <gtest/gtest.h>

#include "leftovers/safety_rules.h"
#include "sys/path_form.h"
#include "sys/text.h"

namespace tavik {
namespace {

TEST(PathForm, KeepsTheSpellingAndExpandsNothing) {
  struct Case {
    const wchar_t* path;
    const wchar_t* normal;
  } cases[] = {
      {L"c:\\Program Files\\Acme\\", L"C:\\Program Files\\Acme"},
      {L"C:/Users/Public/./Music", L"C:\\Users\\Public\\Music"},
      // A variable is a name like any other: it is neither expanded nor judged by its value.
      {L"C:\\%HOMEPATH%\\..\\users\\Public\\Pictures", L"C:\\users\\Public\\Pictures"},
      {L"C:\\%HOMEPATH%\\x", L"C:\\%HOMEPATH%\\x"},
      {L"\\\\?\\unc\\Server\\Share\\Dir", L"\\\\Server\\Share\\Dir"},
      {L"C:\\Music. \\x", L"C:\\Music\\x"},
      {L"%APPDATA%\\x", L""},
      {L"C:\\a\\..\\..", L""},
  };
  for (const Case& c : cases) EXPECT_EQ(NormalPathText(c.path), c.normal) << ToUtf8(c.path);
}

TEST(OwnershipRules, KeyDepthAndPieces) {
  EXPECT_EQ(KeyDepth(L"c:\\"), 0);
  EXPECT_EQ(KeyDepth(L"c:\\a\\b"), 2);
  EXPECT_EQ(KeyDepth(L"\\\\server\\share"), 0);
  EXPECT_EQ(KeyDepth(L"\\\\server\\share\\a"), 1);
  EXPECT_EQ(KeyDepth(L"hklm\\software\\acme"), 3);
  EXPECT_EQ(KeyPieces(L"c:\\a\\b"), (std::vector<std::wstring>{L"a", L"b"}));
  EXPECT_EQ(KeyPieces(L"\\\\s\\share\\x"), (std::vector<std::wstring>{L"x"}));
}

// The machine of these cases: the drive, the user's Music folder, Program Files, two programs in
// a vendor's folder (a suite named like the vendor, and Lumen Notes), an App Paths entry (loose)
// and the scanned program's own claims, given per case.
struct Machine {
  TClaimTable claims;
  Machine() {
    claims.Add(L"c:\\", TOwnerKind::System, 0);
    claims.Add(L"c:\\users\\public\\music", TOwnerKind::UserData, 0);
    claims.Add(L"c:\\program files", TOwnerKind::System, 0);
    claims.Add(L"c:\\program files\\lumen", TOwnerKind::Program, 1);           // the suite
    claims.Add(L"c:\\program files\\lumen\\lumen notes", TOwnerKind::Program, 2);
    claims.Add(L"c:\\program files\\lumen\\lumen notes\\helper", TOwnerKind::Program, 3, false,
               true);                                                        // App Paths
    claims.Add(L"c:\\tools\\shared", TOwnerKind::Program, 4, false, true);  // a service
  }
};

TEST(OwnershipRules, TheNearestOwnerWins) {
  const Machine machine;
  TClaimTable scan;
  scan.Add(L"c:\\program files\\lumen\\lumen notes\\", TOwnerKind::Own, 0);
  scan.Add(L"c:\\tools", TOwnerKind::Own, 0);
  scan.Add(L"c:\\users\\public\\music", TOwnerKind::Own, 0);  // an install location that is Music
  struct Case {
    const wchar_t* key;
    std::vector<uint32_t> own;  // installed entries that are the scanned program
    TOwnerKind kind;
    uint32_t owner;
  } cases[] = {
      // Lumen Notes is still installed and is the scanned program: its folder is its own,
      // below the suite's.
      {L"c:\\program files\\lumen\\lumen notes\\notes.dat", {2}, TOwnerKind::Program, 2},
      // Loose evidence inside the program's own folder counts for nobody.
      {L"c:\\program files\\lumen\\lumen notes\\helper\\h.exe", {2}, TOwnerKind::Program, 2},
      // A stale record: the installed Lumen Notes is another program with an equal claim.
      {L"c:\\program files\\lumen\\lumen notes\\notes.dat", {}, TOwnerKind::Program, 2},
      {L"c:\\program files\\lumen\\readme.txt", {2}, TOwnerKind::Program, 1},
      {L"c:\\program files\\other", {2}, TOwnerKind::System, 0},
      // An own claim equal to a folder of the user's loses to it.
      {L"c:\\users\\public\\music\\song.mp3", {}, TOwnerKind::UserData, 0},
      // Loose evidence deeper than the own claim, but inside it: nobody's.
      {L"c:\\tools\\shared\\s.exe", {}, TOwnerKind::Own, 0},
      {L"c:\\tools\\mine.exe", {}, TOwnerKind::Own, 0},
      {L"d:\\x", {}, TOwnerKind::Own, 99},
  };
  for (const Case& c : cases) {
    const TClaim* claim = NearestOwner(c.key, machine.claims, scan, c.own);
    if (c.owner == 99) {
      EXPECT_EQ(claim, nullptr) << ToUtf8(c.key);
      continue;
    }
    ASSERT_NE(claim, nullptr) << ToUtf8(c.key);
    EXPECT_EQ(int(claim->kind), int(c.kind)) << ToUtf8(c.key);
    EXPECT_EQ(claim->owner, c.owner) << ToUtf8(c.key);
  }
}

TEST(OwnershipRules, ExactClaimsAndWhatLiesBelowAFolder) {
  const Machine machine;
  TClaimTable scan;
  scan.Add(L"c:\\users\\public\\music\\setup.exe", TOwnerKind::Own, 0, true);
  const TClaim* file = NearestOwner(L"c:\\users\\public\\music\\setup.exe", machine.claims, scan, {});
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(int(file->kind), int(TOwnerKind::Own));
  // The file's claim is the file's alone.
  const TClaim* beside = NearestOwner(L"c:\\users\\public\\music\\a.mp3", machine.claims, scan, {});
  ASSERT_NE(beside, nullptr);
  EXPECT_EQ(int(beside->kind), int(TOwnerKind::UserData));

  // The suite's folder holds Lumen Notes' folder; loose claims hold nothing of anyone.
  const TClaim* below = machine.claims.ForeignBelow(L"c:\\program files\\lumen", {1});
  ASSERT_NE(below, nullptr);
  EXPECT_EQ(below->owner, 2u);
  EXPECT_EQ(machine.claims.ForeignBelow(L"c:\\program files\\lumen\\lumen notes", {2}), nullptr);
  EXPECT_EQ(machine.claims.ForeignBelow(L"c:\\program files\\lumen", {1, 2}), nullptr);
  EXPECT_EQ(machine.claims.ForeignBelow(L"c:\\program", {}), nullptr);  // no piece "program"
}

TEST(OwnershipRules, NamesOfAProgram) {
  struct Case {
    const wchar_t* name;
    const wchar_t* publisher;
    const wchar_t* key;
    std::vector<std::wstring> names;
  } cases[] = {
      {L"Tool 23.01", L"", L"Tool", {L"tool 23.01", L"tool"}},
      {L"Acme Tool (x64) 2.1", L"Acme", L"{12345678-1234-1234-1234-123456789012}",
       {L"acme tool (x64) 2.1", L"acme tool", L"tool"}},
      {L"Acme Studio", L"Acme", L"AcmeStudio_is1", {L"acme studio", L"studio", L"acmestudio"}},
      {L"Acme Go", L"Acme", L"", {L"acme go"}},  // "go" is too short to name the program
      {L"", L"-", L"", {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ProgramNames(c.name, AsciiLower(c.publisher), c.key), c.names) << ToUtf8(c.name);
  EXPECT_EQ(NameWithoutVersion(L"Media Player v2.4-beta"), L"Media Player");
  EXPECT_EQ(NameWithoutVersion(L"7 Wonders"), L"7 Wonders");
  EXPECT_FALSE(IsVendorName(L"-"));
  EXPECT_FALSE(IsVendorName(L"Microsoft Corporation"));
  EXPECT_TRUE(IsVendorName(L"Prismfold Labs"));
}

TEST(OwnershipRules, PlacesARegistrationNames) {
  struct Case {
    const wchar_t* text;
    std::vector<std::wstring> paths;
  } cases[] = {
      {L"\"C:\\Program Files\\Acme\\acme.exe\" \"%1\"", {L"C:\\Program Files\\Acme\\acme.exe"}},
      {L"C:\\App\\app.exe C:\\Other\\x.dll,1", {L"C:\\App\\app.exe", L"C:\\Other\\x.dll"}},
      {L"rundll32.exe \\\\server\\share\\a.dll,Entry", {L"\\\\server\\share\\a.dll"}},
      {L"Apartment", {}},
      {L"{00000000-0000-0000-0000-000000000000}", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(PathsNamedIn(c.text), c.paths) << ToUtf8(c.text);
}

}  // namespace
}  // namespace tavik
