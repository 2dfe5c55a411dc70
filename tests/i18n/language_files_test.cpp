// The language files shipped in assets/lang: every language holds the same sections and keys,
// and English holds each message of the windows with its English text.
#include <gtest/gtest.h>

#include <cwctype>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "i18n/ext_ini_file.h"
#include "sys/text.h"

namespace tavik {
namespace {

const char* const kLanguages[] = {"English", "Deutsch"};

const wchar_t* const kWindows[] = {L"UninstallForm_Main", L"Uninstalling_Form", L"PowerScan_Form",
                                   L"ForceUninstall_Form", L"LogManager_Form"};

std::string ReadBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

struct LanguageFile {
  std::string name;
  std::string bytes;
  TExtIniFile texts;
};

LanguageFile Load(const char* language) {
  LanguageFile file;
  file.name = std::string(language) + ".lng";
  file.bytes = ReadBytes(std::string(TAVIK_LANGUAGE_SOURCE_DIR) + "/" + file.name);
  ByteOrderMark mark = DetectByteOrderMark(file.bytes);
  file.texts.LoadFromText(
      DecodeUnicodeText(std::string_view(file.bytes).substr(mark.length), mark.encoding));
  return file;
}

// Section name -> the names of its lines, as stored.
std::map<std::wstring, std::vector<std::wstring>> Layout(const TExtIniFile& texts) {
  std::map<std::wstring, std::vector<std::wstring>> layout;
  std::vector<std::wstring> sections;
  texts.ReadSections(sections);
  for (const auto& section : sections) texts.ReadSection(section, layout[section]);
  return layout;
}

// The key names as the look-ups see them: letter case and order do not matter.
std::set<std::wstring> FoldedKeys(const std::vector<std::wstring>& names) {
  std::set<std::wstring> keys;
  for (const auto& name : names) keys.insert(AsciiLower(name));
  return keys;
}

// The printf directives of a text in order ("%d", "%s", "%%"), which a translation must keep.
std::wstring Directives(const std::wstring& text) {
  std::wstring directives;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != L'%') continue;
    size_t end = i + 1;
    while (end < text.size() && !iswalpha(text[end]) && text[end] != L'%') ++end;
    directives += text.substr(i, end + 1 - i) + L" ";
    i = end;
  }
  return directives;
}

TEST(LanguageFiles, AreUnicodeWithByteOrderMarkAndWellFormed) {
  for (const char* language : kLanguages) {
    LanguageFile file = Load(language);
    ASSERT_FALSE(file.bytes.empty()) << file.name << " not found in " << TAVIK_LANGUAGE_SOURCE_DIR;
    // Without a mark the file would be read in the ANSI code page and lose its letters.
    EXPECT_EQ(DetectByteOrderMark(file.bytes).encoding, TextEncoding::Utf8) << file.name;
    std::set<std::wstring> sections;
    for (const auto& [section, names] : Layout(file.texts)) {
      // A second section or key of the same name would never be read.
      EXPECT_TRUE(sections.insert(AsciiLower(section)).second)
          << file.name << ": section twice: " << ToUtf8(section);
      std::set<std::wstring> keys;
      for (const auto& name : names) {
        EXPECT_FALSE(name.empty()) << file.name << ": a line without a key in " << ToUtf8(section);
        EXPECT_TRUE(keys.insert(AsciiLower(name)).second)
            << file.name << ": key twice: " << ToUtf8(section) << " " << ToUtf8(name);
        EXPECT_FALSE(file.texts.ReadString(section, name, L"").empty())
            << file.name << ": empty text: " << ToUtf8(section) << " " << ToUtf8(name);
      }
    }
    EXPECT_EQ(file.texts.ReadString(L"Main", L"DisplayName", L""), FromUtf8(language))
        << file.name;
  }
}

TEST(LanguageFiles, EveryLanguageHasTheSectionsAndKeysOfEnglish) {
  LanguageFile english = Load("English");
  auto englishLayout = Layout(english.texts);
  for (const char* language : kLanguages) {
    LanguageFile file = Load(language);
    auto layout = Layout(file.texts);
    for (const auto& [section, names] : englishLayout) {
      auto found = layout.find(section);
      ASSERT_NE(found, layout.end()) << file.name << ": missing section " << ToUtf8(section);
      EXPECT_EQ(FoldedKeys(found->second), FoldedKeys(names))
          << file.name << ": other keys in " << ToUtf8(section);
      for (const auto& name : names) {
        std::wstring englishText = english.texts.ReadString(section, name, L"");
        std::wstring text = file.texts.ReadString(section, name, L"");
        EXPECT_EQ(Directives(text), Directives(englishText))
            << file.name << ": " << ToUtf8(section) << " " << ToUtf8(name) << " = " << ToUtf8(text);
      }
    }
    for (const auto& [section, names] : layout)
      EXPECT_TRUE(englishLayout.count(section))
          << file.name << ": section unknown to English: " << ToUtf8(section);
  }
}

TEST(LanguageFiles, EachWindowHasItsTitleAndMessages) {
  for (const char* language : kLanguages) {
    LanguageFile file = Load(language);
    for (const wchar_t* window : kWindows) {
      std::wstring components = std::wstring(L"Uninstaller_") + window;
      EXPECT_TRUE(file.texts.ValueExists(components, std::wstring(window) + L".Caption"))
          << file.name << ": no title in " << ToUtf8(components);
      std::wstring messages = components + L"_M";
      std::vector<std::wstring> keys;
      file.texts.ReadSection(messages, keys);
      EXPECT_FALSE(keys.empty()) << file.name << ": no messages in " << ToUtf8(messages);
      for (const auto& key : keys)
        EXPECT_TRUE(StartsWith(key, L"M_")) << file.name << ": " << ToUtf8(messages) << " "
                                            << ToUtf8(key);
    }
  }
}

TEST(LanguageFiles, EnglishHoldsTheEnglishMessages) {
  struct Message { const wchar_t* window; const wchar_t* key; const wchar_t* text; } messages[] = {
      {L"UninstallForm_Main", L"M_SoftwareList", L"Software List"},
      {L"UninstallForm_Main", L"M_AppVersion", L"Application Version"},
      {L"UninstallForm_Main", L"M_ExportTime", L"Exported Time"},
      {L"UninstallForm_Main", L"M_SaveDlgName", L"Software List"},
      {L"UninstallForm_Main", L"M_SaveName", L"Software Name"},
      {L"UninstallForm_Main", L"M_SaveVersion", L"Version"},
      {L"UninstallForm_Main", L"M_SavePublisher", L"Publisher"},
      {L"UninstallForm_Main", L"M_SaveInstallTime", L"Install Time"},
      {L"UninstallForm_Main", L"M_SaveUseSize", L"Size"},
      {L"UninstallForm_Main", L"M_SaveHelpinfo", L"Help info"},
      {L"UninstallForm_Main", L"M_SaveUninstallCmd", L"Uninstall Command"},
      {L"UninstallForm_Main", L"M_SaveRegistryKey", L"Registry Key"},
      {L"UninstallForm_Main", L"M_UnknowsOSType", L"Unknown operation system"},
      {L"UninstallForm_Main", L"M_SearchSoftware", L"Search Software"},
      {L"UninstallForm_Main", L"M_JournalScanOne", L"Find leftovers (1)"},
      {L"UninstallForm_Main", L"M_JournalScan", L"Find leftovers (%d)"},
      {L"UninstallForm_Main", L"M_SureUninstall",
       L"Are you sure you want to uninstall the selected programs?"},
      {L"UninstallForm_Main", L"M_SelectProgram", L"Please select a program at first."},
      {L"UninstallForm_Main", L"M_SelectOneItem", L"Please select at least one program."},
      {L"UninstallForm_Main", L"M_SureRemoveEntry",
       L"Are you sure to remove the selected program entry?"},
      {L"UninstallForm_Main", L"M_SoftwareFormat", L"Software Name (Total:%d)"},
      {L"UninstallForm_Main", L"M_OneItem", L"1 Item"},
      {L"UninstallForm_Main", L"M_Items", L"%d Items"},
      {L"UninstallForm_Main", L"M_InstallerUnknown", L"Unknown"},
      {L"UninstallForm_Main", L"M_InstallerStore", L"Store or launcher"},
      {L"Uninstalling_Form", L"M_NoLeftFind", L"No left items found."},
      {L"Uninstalling_Form", L"M_CreateRestorePoint", L"Creating System Restore Point"},
      {L"Uninstalling_Form", L"M_CreateRegBackup", L"Creating a full registry backup"},
      {L"Uninstalling_Form", L"M_StandardUninstall", L"Standard Uninstall"},
      {L"Uninstalling_Form", L"M_CreateRPFinish", L"Creating System Restore Point Finished."},
      {L"Uninstalling_Form", L"M_CreateRBFinish", L"Creating a Full Registry Backup Finished."},
      {L"Uninstalling_Form", L"M_Uninstalling", L"Uninstalling"},
      {L"Uninstalling_Form", L"M_UninstallFinish", L"Uninstall Finished."},
      {L"Uninstalling_Form", L"M_Operation", L"Operation"},
      {L"Uninstalling_Form", L"M_DateTime", L"Date"},
      {L"Uninstalling_Form", L"M_ForcedUninstall", L"Forced Uninstall"},
      {L"Uninstalling_Form", L"M_CreateRPFailed", L"No System Restore Point Was Created."},
      {L"Uninstalling_Form", L"M_CreateRBFailed", L"No Registry Backup Was Made."},
      {L"Uninstalling_Form", L"M_Result", L"Result"},
      {L"Uninstalling_Form", L"M_NotStarted", L"Not run: the uninstaller could not be started"},
      {L"Uninstalling_Form", L"M_NotRunList",
       L"Not uninstalled, the uninstaller could not be started:"},
      {L"Uninstalling_Form", L"M_FileNotRemoved",
       L"Not removed: the file could neither be deleted nor scheduled for deletion"},
      {L"Uninstalling_Form", L"M_FileRefused",
       L"Not removed: the file lies in a folder of the system or the user"},
      {L"PowerScan_Form", L"M_SureDeleteItems",
       L"Are you sure you want to delete the selected items?"},
      {L"PowerScan_Form", L"M_Deleting", L"Deleting"},
      {L"PowerScan_Form", L"M_DeleteFinish", L"Delete finished."},
      {L"PowerScan_Form", L"M_DeleteEnd", L"Deleted: %d. At next start: %d. Kept: %d. Failed: %d."},
      {L"PowerScan_Form", L"M_DeleteSeeLog", L"Not everything was deleted; the log tells why: %s"},
      {L"PowerScan_Form", L"M_SelectAll", L"Select All"},
      {L"PowerScan_Form", L"M_DeselectAll", L"Deselect All"},
      {L"PowerScan_Form", L"M_Option", L"Operation"},
      {L"PowerScan_Form", L"M_PowerfulScan", L"Powerful Scan"},
      {L"PowerScan_Form", L"M_DateTime", L"Date"},
      {L"PowerScan_Form", L"M_Kept", L"Kept"},
      {L"PowerScan_Form", L"M_KeptOtherProgram", L"belongs to %s"},
      {L"PowerScan_Form", L"M_KeptUserFolder", L"a folder of the user"},
      {L"PowerScan_Form", L"M_KeptSystemFolder", L"a folder of the system"},
      {L"PowerScan_Form", L"M_KeptWindowsClass", L"a class that Windows registers"},
      {L"PowerScan_Form", L"M_KeptShared", L"shared with other programs"},
      {L"PowerScan_Form", L"M_KeptSharedWith", L"shared with %s"},
      {L"PowerScan_Form", L"M_KeptAreaKey", L"a registry root or an area's own key"},
      {L"PowerScan_Form", L"M_KeptLink", L"reached through a junction or symbolic link"},
      {L"PowerScan_Form", L"M_KeptBadPath", L"not a full path"},
      {L"PowerScan_Form", L"M_KeptTooLarge", L"too large to be one program's"},
      {L"ForceUninstall_Form", L"M_SelectAgain", L"Invalid path. Please select again!"},
      {L"ForceUninstall_Form", L"M_Unknown", L"Unknown"},
      {L"LogManager_Form", L"M_SureDelSelect",
       L"Are you sure to delete the selected file? The deletion CANNOT be restored."},
      // Delete All asks with its own key: under the key of Delete it would ask about "the
      // selected file" as soon as any language file holds that key.
      {L"LogManager_Form", L"M_SureDelAll",
       L"Are you sure to delete all files? The deletion CANNOT be restored."},
      {L"LogManager_Form", L"M_SureRestore",
       L"Put back what this deletion removed? Nothing that exists again is overwritten."},
      {L"LogManager_Form", L"M_RestoreDone",
       L"Restored: %d. Left alone (exists again): %d. Failed: %d."},
  };
  LanguageFile english = Load("English");
  std::map<std::wstring, size_t> perWindow;
  for (const auto& m : messages) {
    std::wstring section = std::wstring(L"Uninstaller_") + m.window + L"_M";
    EXPECT_EQ(english.texts.ReadString(section, m.key, L"<missing>"), m.text)
        << ToUtf8(section) << " " << ToUtf8(m.key);
    ++perWindow[section];
  }
  // Nothing beyond them: a message that no window reads is a misspelt key.
  for (const auto& [section, count] : perWindow) {
    std::vector<std::wstring> keys;
    english.texts.ReadSection(section, keys);
    EXPECT_EQ(keys.size(), count) << ToUtf8(section);
  }
}

}  // namespace
}  // namespace tavik
