/*
 * Tests ShortcutLinkType and ShortcutTarget on real files: links saved by the shell's own link
 * object, links built by test::LnkBytes and written to disk, a fixture network link, and a file
 * held open by another handle. The Shortcut fixture makes a folder in the temp folder and hands
 * out paths through Path, which records each one so TearDown can delete it. The fixture also holds
 * a COM apartment for the whole test, so SaveShellLink can create the shell link object and
 * release it through ComRef before COM is uninitialized. Every case that yields no local target is
 * expected to give an empty target string.
 */
#include "sys/shortcut.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include "sys/folders.h"
#include "sys/lnk_bytes.h"
#include "sys/text.h"

namespace tavik {
namespace {

// Holds a COM interface and releases it.
template <typename Interface>
class ComRef {
 public:
  ComRef() = default;
  ~ComRef() {
    if (p_) p_->Release();
  }
  // Copying is deleted so that two ComRefs never release the same interface.
  ComRef(const ComRef&) = delete;
  ComRef& operator=(const ComRef&) = delete;
  Interface* operator->() const { return p_; }
  Interface* get() const { return p_; }
  // Hands out the address of the held pointer for a creation or QueryInterface call to fill; a
  // pointer already held would be overwritten without Release, and here it is only called on an
  // empty ComRef.
  void** put() { return reinterpret_cast<void**>(&p_); }

 private:
  Interface* p_ = nullptr;
};

class ComApartment {
 public:
  // result_ keeps CoInitialize's result, and S_FALSE (already initialized on this thread) also
  // counts as success, so each call that counted is balanced by one CoUninitialize.
  ComApartment() : result_(CoInitialize(nullptr)) {}
  ~ComApartment() {
    if (SUCCEEDED(result_)) CoUninitialize();
  }

 private:
  HRESULT result_;
};

// A shortcut saved by the shell's own link object.
bool SaveShellLink(const std::wstring& target, const std::wstring& linkFile) {
  ComRef<IShellLinkW> link;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              link.put())))
    return false;
  if (FAILED(link->SetPath(target.c_str()))) return false;
  ComRef<IPersistFile> file;
  if (FAILED(link->QueryInterface(IID_IPersistFile, file.put()))) return false;
  return SUCCEEDED(file->Save(linkFile.c_str(), TRUE));
}

void WriteBytes(const std::wstring& path, const std::string& bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  // ASSERT_NE in a void helper returns only from WriteBytes; the calling test goes on.
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << ToUtf8(path);
  DWORD written = 0;
  WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr);
  CloseHandle(file);
}

class Shortcut : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = TempFolder() + L"tavik-shortcut-test";
    // A failure here, as when the folder already exists, is ignored and the tests use the folder
    // as it is.
    CreateDirectoryW(folder_.c_str(), nullptr);
  }
  void TearDown() override {
    // Files go first, then the "Lumen Notes" subfolder, then the folder, because RemoveDirectoryW
    // removes only empty folders.
    for (const auto& file : created_) DeleteFileW(file.c_str());
    RemoveDirectoryW((folder_ + L"\\Lumen Notes").c_str());
    RemoveDirectoryW(folder_.c_str());
  }
  std::wstring Path(const std::wstring& name) {
    created_.push_back(folder_ + L"\\" + name);
    return created_.back();
  }

  // Declared first, com_ is constructed before and destroyed after the other members, so COM stays
  // initialized for the whole test.
  ComApartment com_;
  std::wstring folder_;
  std::vector<std::wstring> created_;
};

TEST_F(Shortcut, ShellLinksResolveToTheirLocalTarget) {
  CreateDirectoryW((folder_ + L"\\Lumen Notes").c_str(), nullptr);
  std::vector<std::wstring> targets = {Path(L"Lumen Notes\\lumen.exe"), Path(L"plain.txt")};
  // A name with a character of the ANSI code page outside ASCII.
  BOOL lossy = FALSE;
  char ansi[8];
  // The result is 1 with no lossy flag only when the ANSI code page has one byte for ä; otherwise
  // that case is skipped instead of failing.
  if (WideCharToMultiByte(CP_ACP, 0, L"\u00e4", 1, ansi, sizeof(ansi), nullptr, &lossy) == 1 &&
      !lossy)
    targets.push_back(Path(L"M\u00e4rz.exe"));
  for (size_t i = 0; i < targets.size(); ++i) {
    WriteBytes(targets[i], "x");
    const std::wstring link = Path(L"link" + std::to_wstring(i) + L".lnk");
    ASSERT_TRUE(SaveShellLink(targets[i], link)) << ToUtf8(targets[i]);
    EXPECT_EQ(ShortcutLinkType(link), kShortcutLocal) << ToUtf8(targets[i]);
    // The target must come back exactly as given to SetPath, including the folder name with a
    // blank.
    EXPECT_EQ(ShortcutTarget(link), targets[i]);
  }
}

TEST_F(Shortcut, KindsOfFilesThatGiveNoLocalTarget) {
  // The L"" prefix joins the narrow fixture-folder literal into a wide literal.
  const std::wstring network = std::wstring(L"" TAVIK_LNK_FIXTURES) + L"/network.lnk";
  const std::wstring badHeader = Path(L"bad-header.lnk");
  // 0x4D is one more than the 76-byte (0x4C) header size, so the header check fails.
  WriteBytes(badHeader, test::LnkBytes({.headerSize = 0x4D}));
  const std::wstring truncated = Path(L"truncated.lnk");
  // Sixty bytes end inside the 76-byte header.
  WriteBytes(truncated, test::LnkBytes({}).substr(0, 60));
  const std::wstring both = Path(L"both.lnk");
  WriteBytes(both, test::LnkBytes({.linkInfoFlags = 3}));
  const std::wstring none = Path(L"no-link-info.lnk");
  WriteBytes(none, test::LnkBytes({.hasLinkInfo = false}));
  const std::wstring empty = Path(L"empty.lnk");
  WriteBytes(empty, "");
  struct Case { std::wstring file; int type; } cases[] = {
      {network, kShortcutNetwork},
      {both, kShortcutLocalAndNetwork},
      {none, kShortcutOtherTarget},
      {badHeader, kShortcutBadHeader},
      {folder_ + L"\\missing.lnk", kShortcutMissing},
      {folder_, kShortcutMissing},  // a folder is no shortcut file
      {L"", kShortcutMissing},
      {truncated, kShortcutReadError},
      {empty, kShortcutReadError},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ShortcutLinkType(c.file), c.type) << ToUtf8(c.file);
    EXPECT_EQ(ShortcutTarget(c.file), L"") << ToUtf8(c.file);
  }
}

// A file that cannot be read (held open without sharing) is a read error.
TEST_F(Shortcut, UnreadableFileIsAReadError) {
  const std::wstring locked = Path(L"locked.lnk");
  WriteBytes(locked, test::LnkBytes({}));
  HANDLE holder = CreateFileW(locked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  // With share mode 0, every other open of the file fails while holder stays open.
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  EXPECT_EQ(ShortcutLinkType(locked), kShortcutReadError);
  EXPECT_EQ(ShortcutTarget(locked), L"");
  CloseHandle(holder);
  // Once the handle closes, the same file reads as a local link, so the read error came only from
  // the lock.
  EXPECT_EQ(ShortcutLinkType(locked), kShortcutLocal);
}

// When the ANSI path names nothing, the other candidates are tried: here the wide text after it.
TEST_F(Shortcut, LaterCandidatesWhenTheAnsiPathIsMissing) {
  const std::wstring target = Path(L"wide.txt");
  WriteBytes(target, "x");
  std::string widePath;
  // Writes the wide path as UTF-16LE by hand, low byte first, so the bytes do not depend on the
  // host's byte order.
  for (wchar_t c : target) {
    widePath += static_cast<char>(c & 0xFF);
    widePath += static_cast<char>(c >> 8);
  }
  // Two zero bytes end the UTF-16 text.
  widePath += std::string(2, '\0');
  const std::wstring link = Path(L"wide.lnk");
  WriteBytes(link,
             test::LnkBytes({.localBasePath = "C:\\nowhere\\gone.exe", .afterPath = widePath}));
  EXPECT_EQ(ShortcutTarget(link), target);
}

}  // namespace
}  // namespace tavik
