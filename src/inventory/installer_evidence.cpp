/*
 * Gathers what RecogniseInstaller needs to know about one record and returns it with the verdict.
 * ReadInstallerFacts copies the key name and uninstall command from the record and expands the
 * command's path variables. It then reopens the record's uninstall key in the record's view to
 * read the WindowsInstaller, Burn and Inno Setup values and the quiet command. Last, it resolves
 * the program that the command names and, when that file exists, inspects it:
 * IsNsisUninstallerFile finds where the image ends in the first 4096 bytes and checks the 28 bytes
 * at the next 512-byte boundary.
 */
#include "inventory/installer_evidence.h"

#include <windows.h>

#include <string>

#include "inventory/app_frame.h"
#include "inventory/nsis_mark.h"
#include "inventory/program_attributes.h"
#include "sys/folders.h"
#include "sys/handles.h"
#include "sys/registry.h"
#include "sys/text.h"

namespace tavik {

namespace {

// Up to `size` bytes of the open file from `offset`; what was read.
std::string ReadAt(HANDLE file, uint32_t offset, size_t size) {
  std::string bytes(size, '\0');
  OVERLAPPED at = {};
  at.Offset = offset;
  DWORD read = 0;
  // A failed read counts as zero bytes, so the caller gets an empty string, which both
  // PeOverlayOffset and IsNsisUninstallerHeader reject by its size. A read that stops at the end
  // of the file is cut to what arrived. The offset travels in the OVERLAPPED, so neither read
  // needs a seek.
  if (!ReadFile(file, bytes.data(), DWORD(size), &read, &at)) read = 0;
  bytes.resize(read);
  return bytes;
}

// "unins000.dat" beside "unins000.exe".
bool InnoDataBeside(const std::wstring& file) {
  if (file.size() < 4 || !EndsWithIgnoreCase(file, L".exe")) return false;
  return FileExists(file.substr(0, file.size() - 4) + L".dat");
}

}  // namespace

bool IsNsisUninstallerFile(const std::wstring& path) {
  if (path.empty()) return false;
  // All share modes are asked for, so a file that another process holds open can still be read.
  UniqueKernelHandle file(CreateFileW(path.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  // Example: sections whose raw data ends at 0x9A10 give an overlay at 0x9A10, and the header is
  // read at 0x9C00.
  const auto overlay = PeOverlayOffset(ReadAt(file.get(), 0, kPeHeadersSize));
  if (!overlay) return false;
  return IsNsisUninstallerHeader(
      ReadAt(file.get(), NsisHeaderOffset(*overlay), kNsisFirstHeaderSize));
}

InstallerFacts ReadInstallerFacts(const TSoftInfo& record) {
  InstallerFacts facts;
  InstallerEvidence& e = facts.evidence;
  e.KeyName = std::wstring(KeyNameOf(record.KeyPath));
  e.UninstallString = record.UninstallString;
  // The command is expanded before the file is extracted from it, so a command that begins with a
  // token names a path that FileExists can check.
  TAppFrame().ExpandPathVariables(e.UninstallString);

  std::wstring path = record.KeyPath;
  while (!path.empty() && path.front() == L'\\') path.erase(0, 1);
  const HKEY root = RootKeyFromName(record.RootKey);
  // A toolbar has no uninstall key of its own, and an unresolved root or a key that won't open
  // leaves the evidence as the record gave it.
  if (!record.IsToolbar && root != nullptr && root != kInvalidRootKey && !path.empty()) {
    if (UniqueKey key = OpenRegKey(root, path, record.Is64Bit, KEY_QUERY_VALUE)) {
      ReadIntegerValue(key.get(), L"WindowsInstaller", e.WindowsInstaller);
      ReadStringValue(key.get(), L"BundleCachePath", e.BundleCachePath);
      ReadStringValue(key.get(), L"BundleProviderKey", e.BundleProviderKey);
      ReadStringValue(key.get(), L"BundleUpgradeCode", e.BundleUpgradeCode);
      std::wstring inno;
      // Either value is enough, and the second is read only when the first is missing. `inno` only
      // receives the text; it is not kept.
      e.InnoSetupValues = ReadStringValue(key.get(), L"Inno Setup: Setup Version", inno) ||
                          ReadStringValue(key.get(), L"Inno Setup: App Path", inno);
      std::wstring quiet;
      // When the entry has no quiet command, QuietUninstallString stays empty and is not expanded.
      if (ReadStringValue(key.get(), L"QuietUninstallString", quiet)) {
        facts.QuietUninstallString = Trim(quiet);
        TAppFrame().ExpandPathVariables(facts.QuietUninstallString);
      }
    }
  }
  // A blank command skips the file checks, so UninstallerFile stays empty and both file flags stay
  // false.
  if (!Trim(e.UninstallString).empty()) {
    const std::wstring file = ExtractProgramFile(e.UninstallString);
    // A missing file leaves the flags false and UninstallerFile empty, so the file-name tests in
    // RecogniseInstaller see an empty name.
    if (FileExists(file)) {
      e.UninstallerFile = file;
      e.NsisUninstaller = IsNsisUninstallerFile(file);
      e.InnoDataBeside = InnoDataBeside(file);
    }
  }
  facts.kind = RecogniseInstaller(e);
  return facts;
}

}  // namespace tavik
