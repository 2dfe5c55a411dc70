#include "i18n/language.h"

#include <windows.h>
#include <shlobj.h>

#include <utility>

#include "sys/folders.h"
#include "sys/handles.h"
#include "sys/text.h"

namespace tavik {

namespace {

constexpr wchar_t kExtension[] = L".lng";
constexpr size_t kExtensionLength = 4;

// The sibling product's settings file, below the application-data folder.
constexpr wchar_t kChoiceFile[] = L"Tavik\\Solvara V4\\Main.ini";

std::wstring WithoutTrailingBackslash(std::wstring folder) {
  if (!folder.empty() && (folder.back() == L'\\' || folder.back() == L'/')) folder.pop_back();
  return folder;
}

std::wstring WithTrailingBackslash(std::wstring folder) {
  if (!folder.empty() && folder.back() != L'\\' && folder.back() != L'/') folder += L'\\';
  return folder;
}

}  // namespace

TLanguage::TLanguage(std::wstring prefix, const std::wstring& programFolder,
                     const std::wstring& extraFolder)
    : Prefix(std::move(prefix)) {
  ListFolder(WithTrailingBackslash(programFolder) + kLanguageFolder);
  ListFolder(extraFolder);
}

void TLanguage::ListFolder(const std::wstring& folder) {
  Folder = WithoutTrailingBackslash(folder);
  if (Folder.empty()) return;
  WIN32_FIND_DATAW data;
  UniqueFindHandle find(FindFirstFileW((Folder + L"\\*" + kExtension).c_str(), &data));
  if (!find) return;
  do {
    // The pattern also matches long names whose short name ends in ".lng" ("x.lngx"), and
    // folders: only files that really end in ".lng" are language files.
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    std::wstring_view fileName(data.cFileName);
    if (fileName.size() <= kExtensionLength || !EndsWithIgnoreCase(fileName, kExtension)) continue;
    std::wstring name(fileName.substr(0, fileName.size() - kExtensionLength));
    LanguageNames.push_back(name);
    int32_t previous = LanguageIndex;
    LanguageIndex = int32_t(LanguageNames.size() - 1);
    std::wstring loaded = Select(name);
    // A file that cannot be read keeps the texts of the one before: the index stays theirs, and
    // the file's own name stands in for its display name.
    if (loaded.empty()) LanguageIndex = previous;
    DisplayNames.push_back(EqualsIgnoreCase(loaded, name)
                               ? ReadText(L"Main", L"DisplayName", name)
                               : name);
  } while (FindNextFileW(find.get(), &data));
}

void TLanguage::SelectLanguage(const std::wstring& name) { Select(name); }

std::wstring TLanguage::Select(const std::wstring& name) {
  std::wstring chosen = name;
  if (IndexOfLanguage(chosen) < 0 || !FileExists(LanguageFile(chosen))) chosen = kDefaultLanguage;
  int32_t index = IndexOfLanguage(chosen);
  std::wstring path = LanguageFile(chosen);
  if (index < 0 || !FileExists(path)) return {};
  // A file that cannot be read (locked, vanished) leaves the loaded texts in place.
  if (!Texts.LoadFromFile(path)) return {};
  LanguageIndex = index;
  return chosen;
}

std::wstring TLanguage::ReadLanguageChoice() {
  return ReadLanguageChoice(SpecialFolderPath(CSIDL_APPDATA));
}

std::wstring TLanguage::ReadLanguageChoice(const std::wstring& appDataFolder) {
  // Without the folder the path would name a file in the current drive's root, or, for a
  // relative path, in the Windows folder.
  if (appDataFolder.empty()) return {};
  std::wstring path = WithTrailingBackslash(appDataFolder) + kChoiceFile;
  std::wstring buffer(256, L'\0');
  for (;;) {
    DWORD length = GetPrivateProfileStringW(L"Main", L"Language", kDefaultLanguage, buffer.data(),
                                            DWORD(buffer.size()), path.c_str());
    // A value that does not fit comes back cut, with size - 1 characters.
    if (length + 1 < buffer.size()) {
      buffer.resize(length);
      return buffer;
    }
    if (buffer.size() >= 32768) return {};
    buffer.assign(buffer.size() * 4, L'\0');
  }
}

std::wstring TLanguage::ReadText(std::wstring_view section, std::wstring_view key,
                                 std::wstring_view defaultValue) const {
  return Texts.ReadString(section, key, defaultValue);
}

std::wstring TLanguage::ComponentSection(std::wstring_view windowName) const {
  std::wstring section = Prefix;
  section += L'_';
  section += windowName;
  return section;
}

std::wstring TLanguage::MessageSection(std::wstring_view windowName) const {
  return ComponentSection(windowName) + L"_M";
}

int32_t TLanguage::IndexOfLanguage(std::wstring_view name) const {
  for (size_t i = 0; i < LanguageNames.size(); ++i)
    if (EqualsIgnoreCase(LanguageNames[i], name)) return int32_t(i);
  return -1;
}

std::wstring TLanguage::LanguageFile(std::wstring_view name) const {
  if (Folder.empty()) return {};  // never a file in the current drive's root
  std::wstring path = Folder;
  path += L'\\';
  path += name;
  path += kExtension;
  return path;
}

}  // namespace tavik
