#include "app/application_list_export.h"

#include <cwchar>

#include "sys/text.h"

namespace tavik {

namespace {

constexpr wchar_t kNewLine[] = L"\r\n";

std::wstring TwoDigits(int value) {
  wchar_t text[16];
  std::swprintf(text, 16, L"%02d", value);
  return text;
}

void AddLine(std::wstring& text, std::wstring_view line) {
  text += line;
  text += kNewLine;
}

void AddField(std::wstring& text, const std::wstring& label, std::wstring_view value) {
  text += label;
  text += L": ";
  AddLine(text, value);
}

}  // namespace

std::wstring ExportTimeText(const CivilDateTime& t) {
  wchar_t year[16];
  std::swprintf(year, 16, L"%04d", t.year);
  return TwoDigits(t.month) + L"-" + TwoDigits(t.day) + L"-" + year + L" " + TwoDigits(t.hour) +
         L":" + TwoDigits(t.minute) + L":" + TwoDigits(t.second);
}

std::wstring ApplicationListText(const TExportLabels& labels, const TExportHeader& header,
                                 const TSoftInfoList& records) {
  const std::wstring rule(36, L'=');
  std::wstring text;
  AddLine(text, rule);
  AddLine(text, labels.SoftwareList);
  AddLine(text, labels.AppVersion + L":" + header.ProgramVersion);
  AddLine(text, header.WindowsVersion);
  AddLine(text, labels.ExportTime + L":" + header.ExportTime);
  AddLine(text, rule);
  AddLine(text, L"");
  const std::wstring separator(46, L'-');
  for (const auto& record : records) {
    if (!record || record->Hidden) continue;
    const TSoftInfo& r = *record;
    AddField(text, labels.SaveName, r.DisplayName);
    AddField(text, labels.SaveVersion, r.DisplayVersion);
    AddField(text, labels.SavePublisher, r.Publisher);
    AddField(text, labels.SaveInstallTime, r.InstallDate);
    AddField(text, labels.SaveUseSize, r.UseSize);
    AddField(text, labels.SaveHelpinfo, r.HelpLink);
    AddField(text, labels.SaveRegistryKey, r.RootKey + r.KeyPath);
    AddField(text, labels.SaveUninstallCmd, r.UninstallString);
    AddLine(text, separator);
    AddLine(text, L"");
  }
  return text;
}

std::wstring ExportFileName(std::wstring_view chosen) {
  std::wstring name(chosen);
  if (AsciiUpper(name).find(L".TXT") == std::wstring::npos) name += L".txt";
  return name;
}

}  // namespace tavik
