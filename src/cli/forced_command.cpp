// tavik-cli forced --file PATH [--quiet] [--no-restore-point] [--no-backup] [--json]
// What the forced-uninstall window does for a file, without windows. A shortcut is followed to
// its local target; the file must exist and lie in a folder that a program may own (the same
// rules as the window's, ForcedFileFromPath). Then the installed program whose install folder is
// the file's own folder (FindByFolder) is uninstalled as "tavik-cli uninstall" does it (--quiet:
// its silent form, refused with exit code 2 when it has none); when no program matches, the file
// itself is deleted into an undo run (or copied there and scheduled for deletion at the next start
// when it is in use), after the same restore point and registry backup, and logged as a "Forced
// Uninstall" block.
//
// Exit code: 0 when the matched program's entry is gone, or the file was deleted or scheduled;
// 1 when the file is refused or missing, or the uninstall or deletion failed or was cancelled
// (Ctrl+C); 2 for bad arguments.
#include <windows.h>

#include <optional>

#include "cli/commands.h"
#include "cli/console.h"
#include "cli/json_writer.h"
#include "cli/uninstall_run.h"
#include "inventory/folder_match.h"
#include "inventory/inventory_rows.h"
#include "inventory/program_image_lists.h"
#include "inventory/software_cache_file.h"
#include "inventory/software_info.h"
#include "logs/log_blocks.h"
#include "logs/uninstall_log.h"
#include "uninstall/forced_file.h"

namespace tavik::cli {

namespace {

// The path as the system would open it from here: slashes as backslashes, relative to the
// current folder; empty when the system cannot make it full.
std::wstring FullPathOf(std::wstring path) {
  for (wchar_t& c : path)
    if (c == L'/') c = L'\\';
  const DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return L"";
  std::wstring full(needed, L'\0');
  const DWORD length = GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
  if (length == 0 || length >= needed) return L"";
  full.resize(length);
  return full;
}

const wchar_t* OutcomeText(TForcedFileOutcome outcome) {
  switch (outcome) {
    case TForcedFileOutcome::Missing: return L"missing";
    case TForcedFileOutcome::Deleted: return L"deleted";
    case TForcedFileOutcome::Scheduled: return L"scheduled";
    case TForcedFileOutcome::Failed: return L"failed";
    case TForcedFileOutcome::Refused: return L"refused";
  }
  return L"failed";
}

std::wstring FileNameOf(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// The forced-file run: the safeguards, the file removed, its block logged.
struct FileRun {
  TCliUninstallRun run;
  std::optional<TForcedFileOutcome> outcome;  // none: cancelled before
  std::wstring undoRun;                       // the undo run that keeps the file
};

FileRun RemoveFileByForce(const std::wstring& file, const TCliSafeguards& safeguards) {
  FileRun result;
  TConsoleBreak onBreak;
  RunSafeguards(safeguards, result.run);
  result.run.cancelled = TConsoleBreak::CancelRequested();
  if (result.run.cancelled) return result;
  result.outcome = RemoveForcedFile(file, &result.undoRun);
  std::vector<std::wstring> logLines;
  if (*result.outcome != TForcedFileOutcome::Missing) {
    TUninstallLogEntry entry;
    entry.Name = FileNameOf(file);
    entry.Operation = L"Forced Uninstall";
    entry.DateText = LogDateTextNow();
    if (*result.outcome == TForcedFileOutcome::Failed)
      entry.Result = L"Not deleted: the file could not be deleted or scheduled for deletion";
    if (*result.outcome == TForcedFileOutcome::Refused)
      entry.Result = L"Not removed: the file lies in a folder of the system or the user";
    logLines = UninstallBlockLines(entry);
  }
  // The day's log gets its header also when nothing was removed, as in the window.
  result.run.logged = WriteUninstallLog(logLines);
  return result;
}

}  // namespace

int ForcedCommand(const std::vector<std::wstring>& args) {
  std::wstring given;
  bool json = false, quiet = false, haveFile = false;
  TCliSafeguards safeguards;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::wstring& arg = args[i];
    if (arg == L"--file") {
      if (i + 1 >= args.size()) return UsageError(L"forced: --file needs a value");
      if (haveFile) return UsageError(L"forced: give --file once");
      given = args[++i];
      haveFile = true;
    } else if (arg == L"--json") {
      json = true;
    } else if (arg == L"--quiet") {
      quiet = true;
    } else if (arg == L"--no-restore-point") {
      safeguards.restorePoint = false;
    } else if (arg == L"--no-backup") {
      safeguards.backup = false;
    } else {
      return UsageError(L"forced: unknown argument \"" + arg + L"\"");
    }
  }
  if (!haveFile || given.empty()) return UsageError(L"forced: give --file PATH");

  // "%" is refused before the path is made full: the system would keep it as a name.
  const std::wstring file =
      given.find(L'%') != std::wstring::npos ? L"" : ForcedFileFromPath(FullPathOf(given));
  if (file.empty()) {
    WriteError(L"tavik-cli: forced: \"" + given +
               L"\" is refused: no existing file (or shortcut to a local one) in a folder that "
               L"a program may own; nothing run\n");
    return kFailed;
  }

  ProgramImageLists images;
  InventoryRowList rows;
  TSoftwareInfo inventory(&rows, images.Small.get(), images.Large.get(), images.Huge.get(),
                          SoftwareCachePath(), L"1 Item", L"%d Items", false);
  const TSoftInfoList& records = inventory.Records();
  const TFolderMatch match = FindByFolder(records, file);

  std::vector<TCliUninstallTarget> targets;
  if (match.Found()) {
    std::wstring refusal;
    auto target = UninstallTargetOf(records, size_t(match.Index), quiet, refusal);
    if (!target) return UsageError(L"forced: " + refusal);
    targets.push_back(std::move(*target));
  }

  FileRun fileRun;
  if (match.Found())
    fileRun.run = RunUninstallTargets(records, targets, safeguards);
  else
    fileRun = RemoveFileByForce(file, safeguards);
  const TCliUninstallRun& run = fileRun.run;
  const bool succeeded =
      match.Found() ? run.AllGone(targets.size())
                    : !run.cancelled && fileRun.outcome &&
                          (*fileRun.outcome == TForcedFileOutcome::Deleted ||
                           *fileRun.outcome == TForcedFileOutcome::Scheduled);

  if (json) {
    JsonWriter out;
    out.BeginObject();
    out.Key("file");
    out.String(file);
    out.Key("kind");
    out.Integer(match.Found() ? 0 : 1);
    if (match.Found()) {
      out.Key("match");
      out.BeginObject();
      out.Key("index");
      out.Integer(match.Index);
      out.Key("name");
      out.String(match.DisplayName);
      out.Key("size");
      out.String(match.UseSize);
      out.Key("installDate");
      out.String(match.InstallDate);
      out.EndObject();
    }
    WriteUninstallRunJson(out, run);
    out.Key("fileOutcome");
    out.String(fileRun.outcome ? OutcomeText(*fileRun.outcome) : L"");
    out.Key("undo");
    out.String(fileRun.undoRun);
    out.EndObject();
    WriteOutUtf8(out.Text() + "\n");
  } else {
    WriteOut(L"File: " + file + L"\n");
    if (match.Found()) {
      WriteOut(L"Program: [" + std::to_wstring(match.Index) + L"] " + match.DisplayName +
               L" (its install folder holds the file)\n");
      WriteUninstallRunText(run);
    } else {
      WriteOut(L"Program: none installed in the file's folder; the file itself is removed\n");
      WriteSafeguardLines(run);
      if (fileRun.outcome) {
        const TForcedFileOutcome outcome = *fileRun.outcome;
        WriteOut(std::wstring(L"Forced Uninstall: ") +
                 (outcome == TForcedFileOutcome::Scheduled
                      ? L"in use, scheduled for deletion at the next start"
                      : OutcomeText(outcome)) +
                 L"\n");
        if (!fileRun.undoRun.empty())
          WriteOut(L"Undo:" + fileRun.undoRun + L" (tavik-cli restore --run " + fileRun.undoRun +
                   L")\n");
      }
      if (run.cancelled) WriteOut(L"Cancelled: the run stopped, nothing was logged\n");
    }
  }
  return succeeded ? 0 : kFailed;
}

}  // namespace tavik::cli
