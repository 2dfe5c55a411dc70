// tavik-cli: the engine of Tavik Uninstaller without the windows, for scripts and tests.
//
//   tavik-cli list [--json] [--all]
//   tavik-cli list [--category C] [--search TEXT] [--analyze] [--json]
//   tavik-cli info --index N [--json]
//   tavik-cli remove-entry --index N
//   tavik-cli scan ((--index N | --name NAME)... | --file PATH | --record FILE (--index N)...
//                  | --journal ID) [--json]
//   tavik-cli journal [--json]
//   tavik-cli delete --scan FILE [--items all|N,M,...] [--json]
//   tavik-cli restore --run ID [--json]
//   tavik-cli runs [--json]
//   tavik-cli uninstall (--index N | --name NAME)... [--quiet] [--no-restore-point] [--no-backup]
//                       [--json]
//   tavik-cli forced --file PATH [--quiet] [--no-restore-point] [--no-backup] [--json]
//   tavik-cli export --file PATH
//   tavik-cli context-menu FILE | --register | --unregister
//
// Exit codes: 0 done, 1 the operation failed, 2 bad command line.
#include <windows.h>

#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/console.h"
#include "version.h"

namespace tavik::cli {

// Writes the message with the program prefix and a help hint, adding the final newline itself. It
// returns kUsageError so a command can reject its arguments in one statement with return
// UsageError(...), as ListCommand does. For example, UsageError(L"no command given") writes
// tavik-cli: no command given (try "tavik-cli help") and a newline.
int UsageError(const std::wstring& message) {
  WriteError(L"tavik-cli: " + message + L" (try \"tavik-cli help\")\n");
  return kUsageError;
}

namespace {

// Printed unchanged by the help command. It holds no format placeholders, so any change here shows
// up exactly as typed.
constexpr wchar_t kUsage[] =
    L"Usage: tavik-cli COMMAND [OPTIONS]\n"
    L"\n"
    L"Commands:\n"
    L"  list [--json] [--all]     the installed programs in record order; --json prints the\n"
    L"                            records as a JSON array, --all includes hidden records\n"
    L"  list [--category C] [--search TEXT] [--analyze] [--json]\n"
    L"                            the rows of a category as the program's list shows them:\n"
    L"                            caption and ten sub-items (size, install date, version,\n"
    L"                            publisher, help link, folder, root key, key path, record\n"
    L"                            index, 64-bit as -1 or 0) with what the software cache\n"
    L"                            supplied; C is all (the default), toolbars, recent, large,\n"
    L"                            rarely or updates; --search keeps the programs whose name\n"
    L"                            contains TEXT; --analyze runs one analysis pass first and\n"
    L"                            writes the cache\n"
    L"  info --index N [--json]   record N with its uninstaller's folder and date, its icon\n"
    L"                            file, the guessed install date and its last use\n"
    L"  remove-entry --index N    deletes the uninstall entry of record N from the registry\n"
    L"                            (the program itself stays installed)\n"
    L"  scan --index N | --name NAME | --file PATH | --record FILE --index N | --journal ID\n"
    L"       [--json]             the leftovers an uninstall run would find for record N, the\n"
    L"                            program of that name, a file removed by force, record N\n"
    L"                            of a saved \"list --json --all\" output (for a program that\n"
    L"                            is gone from the list) or entry ID of the journal of removed\n"
    L"                            programs (then marked scanned); registry items, then files and\n"
    L"                            folders, in the order of the leftover tree; Ctrl+C cancels.\n"
    L"                            --index and --name may be repeated (with --record, --index):\n"
    L"                            the programs are scanned as one batch, as an uninstall run\n"
    L"                            scans them (--json: an array of one object per program).\n"
    L"                            Nothing is changed\n"
    L"  delete --scan FILE [--items all|N,M,...] [--json]\n"
    L"                            deletes the items of a saved \"scan --json\" output (all, or\n"
    L"                            those numbered from 0 in its order: registry items, then\n"
    L"                            files and folders) as the Powerful Scan window does: nothing\n"
    L"                            the safety gate refuses, registry items and files first, then\n"
    L"                            folders, a file in use at the next start, and the same block in\n"
    L"                            the uninstall log; prints each item's outcome; exit code 1 when\n"
    L"                            anything failed; what goes is kept in an undo run (its id is\n"
    L"                            printed) so that \"restore\" can put it back\n"
    L"  restore --run ID [--json] puts back what the deletion of undo run ID kept: registry\n"
    L"                            keys and values in their views, files and folders; anything\n"
    L"                            that exists again is left alone and reported as a conflict;\n"
    L"                            exit code 1 when anything conflicted or failed\n"
    L"  runs [--json]             lists the undo runs: id, time, operation, item counts, size\n"
    L"  uninstall (--index N | --name NAME)... [--quiet] [--no-restore-point] [--no-backup]\n"
    L"            [--json]        runs the programs' own uninstallers one after the other, each\n"
    L"                            waited for until its whole process tree has ended, after one\n"
    L"                            System Restore point and one registry backup, and logs the run;\n"
    L"                            --quiet runs each program's silent uninstall (refused, exit\n"
    L"                            code 2, for a program that has none); exit code 0 when every\n"
    L"                            program's entry is gone; Ctrl+C stops the run\n"
    L"  forced --file PATH [--quiet] [--no-restore-point] [--no-backup] [--json]\n"
    L"                            the forced uninstall of a file (a shortcut gives its target):\n"
    L"                            the program installed in the file's own folder is uninstalled\n"
    L"                            as \"uninstall\" does; when none is, the file itself is deleted\n"
    L"                            (in use: at the next start) and logged; files in the user's or\n"
    L"                            the system's folders are refused; exit code 0 when the program's\n"
    L"                            entry or the file is gone\n"
    L"  journal [--json]          the journal of removed programs: each program whose uninstaller\n"
    L"                            a run started, when, and whether its leftover scan ran\n"
    L"  export --file PATH        writes the program list as the main window's \"Export\n"
    L"                            Application List\" does (\".txt\" is appended unless PATH\n"
    L"                            holds it), in the system's ANSI code page\n"
    L"  context-menu FILE         hands FILE to Tavik Uninstaller's forced uninstall: writes a\n"
    L"                            hand-over file and starts TavikUninstaller.exe /rightmenu\n"
    L"                            (what Explorer's context-menu verb runs)\n"
    L"  context-menu --register | --unregister\n"
    L"                            adds or removes that verb on every file, for this user\n"
    L"  help                      this text\n"
    L"  version                   the program's version\n";

// Picks the command from the first argument by exact, case-sensitive comparison and hands that
// command the remaining arguments. The command's return value becomes the exit code. For example,
// {"list", "--json"} calls ListCommand({"--json"}), while "List" matches nothing and ends as an
// unknown command.
int Run(const std::vector<std::wstring>& arguments) {
  // This test must come before arguments[0] is read, since an empty vector has no first element.
  if (arguments.empty()) return UsageError(L"no command given");
  const std::wstring& command = arguments[0];
  // The command name is dropped here, so each command's parser sees only its own options.
  std::vector<std::wstring> rest(arguments.begin() + 1, arguments.end());
  if (command == L"list") return ListCommand(rest);
  if (command == L"info") return InfoCommand(rest);
  if (command == L"remove-entry") return RemoveEntryCommand(rest);
  if (command == L"scan") return ScanCommand(rest);
  if (command == L"delete") return DeleteCommand(rest);
  if (command == L"restore") return RestoreCommand(rest);
  if (command == L"runs") return RunsCommand(rest);
  if (command == L"uninstall") return UninstallCommand(rest);
  if (command == L"forced") return ForcedCommand(rest);
  if (command == L"export") return ExportCommand(rest);
  if (command == L"context-menu") return ContextMenuCommand(rest);
  if (command == L"journal") return JournalCommand(rest);
  // Asking for help is not an error. The usage text goes through WriteOut rather than the error
  // path, and the exit code is 0.
  if (command == L"help" || command == L"--help" || command == L"-h" || command == L"/?") {
    WriteOut(kUsage);
    return 0;
  }
  if (command == L"version" || command == L"--version") {
    // The version macro is joined to a std::wstring, so it has to be a wide string.
    WriteOut(std::wstring(L"tavik-cli ") + TAVIK_VERSION_TEXT_W + L"\n");
    return 0;
  }
  // Anything else ends here, including an option placed before the command, such as "--json list",
  // which is reported as an unknown command.
  return UsageError(L"unknown command \"" + command + L"\"");
}

}  // namespace
}  // namespace tavik::cli

// The wide-character entry point, so arguments arrive as wide strings. argv[0], the program's own
// path, is left out of the vector.
int wmain(int argc, wchar_t** argv) {
  std::vector<std::wstring> arguments(argv + 1, argv + argc);
  // An exception derived from std::exception, such as a failed allocation while building output,
  // is reported and gives exit code 1 instead of ending the process. Exceptions of other types are
  // not caught here.
  try {
    return tavik::cli::Run(arguments);
  } catch (const std::exception&) {
    tavik::cli::WriteError(L"tavik-cli: out of memory or internal error\n");
    return 1;
  }
}
