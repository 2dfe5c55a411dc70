// TLanguage: the language files (".lng") beside the executable, the language chosen in the
// sibling product's settings, and the translation of a window in place.
//
// A window makes one while it is being created:
//   TLanguage language(kLanguagePrefix, ProgramFolder(),
//                      ProgramFolder() + kToolboxLanguageFolder);
//   language.SelectLanguage(language.ReadLanguageChoice());
//   language.TranslateComponent(components);
//   text = language.ReadText(language.MessageSection(L"PowerScan_Form"), L"M_...", L"English");
// and then lets it go; nothing is kept between windows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "i18n/ext_ini_file.h"

namespace tavik {

class TComponentTable;

// The prefix of every section of the program's language files.
inline constexpr wchar_t kLanguagePrefix[] = L"Uninstaller";
// The folders of language files, directly under the executable's folder. Files are listed in
// both and loaded from the one listed last, the second.
inline constexpr wchar_t kLanguageFolder[] = L"Language";
inline constexpr wchar_t kToolboxLanguageFolder[] = L"Toolbox_Language";
// The language used when the chosen one has no file.
inline constexpr wchar_t kDefaultLanguage[] = L"English";

class TLanguage {
 public:
  // Lists `programFolder` + "Language", then `extraFolder`; the last file listed stays loaded.
  // `programFolder` is the executable's folder (normally with its trailing backslash).
  TLanguage(std::wstring prefix, const std::wstring& programFolder,
            const std::wstring& extraFolder);

  // Adds the ".lng" files of a folder to the lists, loading each once to read its display name,
  // and makes the folder (without a trailing backslash) the one files are loaded from.
  void ListFolder(const std::wstring& folder);

  // Loads the named language from `Folder`; a name that is not listed or has no file there
  // means English. When English has no file there either, `Texts` keeps what it held.
  void SelectLanguage(const std::wstring& name);

  // The language chosen in the sibling product's settings file, "Tavik\Solvara V4\Main.ini"
  // below the user's roaming application-data folder: "English" when the file or its value is
  // missing, empty when the path cannot be made or the file cannot be read.
  static std::wstring ReadLanguageChoice();
  // The same below the given application-data folder.
  static std::wstring ReadLanguageChoice(const std::wstring& appDataFolder);

  // Sets the texts of the window and of its components from the section Prefix + "_" + the
  // window's name, the windowless labels that the window paints included (the window repaints
  // them). A missing key keeps the current text; a failing control ends the walk, keeping the
  // texts set so far.
  void TranslateComponent(TComponentTable& components) const;

  std::wstring ReadText(std::wstring_view section, std::wstring_view key,
                        std::wstring_view defaultValue) const;

  // The section of a window's components, Prefix + "_" + name, and of its messages, that + "_M".
  std::wstring ComponentSection(std::wstring_view windowName) const;
  std::wstring MessageSection(std::wstring_view windowName) const;

  std::wstring Prefix;
  std::wstring Folder;                     // the folder listed last, without a trailing backslash
  std::vector<std::wstring> LanguageNames; // file names without ".lng", in listing order
  std::vector<std::wstring> DisplayNames;  // parallel to LanguageNames
  int32_t LanguageIndex = -1;              // the loaded language's first position; -1: none
  TExtIniFile Texts;                       // the loaded language file

 private:
  // SelectLanguage, giving the name whose file was loaded, or empty when none was.
  std::wstring Select(const std::wstring& name);
  int32_t IndexOfLanguage(std::wstring_view name) const;
  std::wstring LanguageFile(std::wstring_view name) const;
};

}  // namespace tavik
