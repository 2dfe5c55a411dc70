// tavik-cli info --index N [--json]: one record with what the analysis derives from its files:
// the uninstaller's folder and date, the icon file and index, the guessed install date and the
// last use.
#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/console.h"
#include "cli/json_writer.h"
#include "cli/record_output.h"
#include "inventory/installed_programs.h"
#include "inventory/installer_evidence.h"
#include "inventory/program_attributes.h"
#include "sys/locale.h"

namespace tavik::cli {

namespace {

std::wstring DateText(TDateTime date) {
  // A zero date shows as "-". Otherwise the locale's short date is followed by " hh:mm:ss" with
  // two-digit fields. The 16-character buffer fits those 9 characters and the terminator.
  if (date.IsZero()) return L"-";
  std::wstring text = FormatShortDate(date);
  CivilDateTime civil = date.ToCivil();
  wchar_t time[16];
  swprintf(time, 16, L" %02d:%02d:%02d", civil.hour, civil.minute, civil.second);
  return text + time;
}

}  // namespace

int InfoCommand(const std::vector<std::wstring>& args) {
  std::wstring error;
  // --json is a flag; --index takes a value.
  auto parsed = ParseArguments(args, {{L"--json"}, {L"--index"}}, error);
  if (!parsed) return UsageError(L"info: " + error);
  auto indexText = parsed->Option(L"--index");
  if (!indexText) return UsageError(L"info: --index N is required");

  TSoftInfoList list;
  // The list is collected afresh on each call, so an index refers to the programs as they are now.
  CollectInstalledPrograms(list);
  // The highest accepted index is size-1. With no programs that is -1, which rejects every index.
  auto index = ParseIndex(*indexText, static_cast<long long>(list.size()) - 1);
  if (!index)
    return UsageError(L"info: no record " + *indexText + L" (there are " +
                      std::to_wstring(list.size()) + L")");

  const TSoftInfo& record = *list[size_t(*index)];
  std::wstring folder = UninstallerFolder(record);
  TDateTime uninstallerDate = UninstallerFileDate(record);
  IconFile icon = IconFileOf(record);
  GuessedDate installed = GuessInstallDate(record);
  TDateTime lastUse = LastUseDate(record);

  // JSON gives the derived dates as day counts from Days(), not as formatted text.
  if (parsed->Has(L"--json")) {
    JsonWriter json;
    json.BeginObject();
    WriteRecordFields(json, {size_t(*index), &record, InstallerKindId(InstallerKindOf(record))});
    json.Key("UninstallerFolder"); json.String(folder);
    json.Key("UninstallerFileDate"); json.Number(uninstallerDate.Days());
    json.Key("IconFile"); json.String(icon.file);
    json.Key("IconFileIndex"); json.Integer(icon.index);
    json.Key("GuessedInstallDate"); json.String(installed.text);
    json.Key("GuessedInstallDateT"); json.Number(installed.date.Days());
    json.Key("LastUseDate"); json.Number(lastUse.Days());
    json.EndObject();
    WriteOutUtf8(json.Text() + "\n");
    return 0;
  }

  std::wstring text;
  auto line = [&](const wchar_t* name, const std::wstring& value) {
    text += name;
    text += L": ";
    // Empty values are printed as "-", so every line has something after the colon.
    text += value.empty() ? L"-" : value;
    text += L"\n";
  };
  line(L"Index", std::to_wstring(*index));
  line(L"Name", record.DisplayName);
  line(L"Version", record.DisplayVersion);
  line(L"Publisher", record.Publisher);
  // Root and path are joined directly, with no separator added between them.
  line(L"Registry", record.RootKey + record.KeyPath + (record.Is64Bit ? L" (64-bit view)" : L""));
  line(L"Uninstall command", record.UninstallString);
  line(L"Install location", record.InstallLocation);
  line(L"Size", record.UseSize);
  line(L"Uninstaller folder", folder);
  line(L"Uninstaller date", DateText(uninstallerDate));
  // Shown as "file,index". A record without an icon file falls to "-".
  line(L"Icon", icon.file.empty() ? L"" : icon.file + L"," + std::to_wstring(icon.index));
  line(L"Installed", installed.text);
  line(L"Installed (guessed)", DateText(installed.date));
  line(L"Last use", DateText(lastUse));
  // This line appears only for hidden records.
  if (record.Hidden) line(L"Hidden", L"yes (a duplicate or a system component)");
  WriteOut(text);
  return 0;
}

}  // namespace tavik::cli
