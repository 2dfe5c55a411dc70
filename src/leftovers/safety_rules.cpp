/*
 * Folds file paths and registry key paths into one comparable form and applies the gate's text
 * rules to them. ComparableKeyPath underlies the key checks: IsDegenerateKey matches its pieces
 * against kAreaKeys through IsAreaOrAbove, and ClassKeyOf splits them into a class name and the
 * rest, which IsWindowsClass and IsOwnPartOfSharedClass then judge. NamesPathOutside and
 * PathsNamedIn scan a registration's raw text for drive-qualified and UNC paths with the same
 * start test.
 */
#include "leftovers/safety_rules.h"

#include <algorithm>

#include "sys/path_form.h"
#include "sys/text.h"

namespace tavik {

namespace {

bool IsSlash(wchar_t c) { return c == L'\\' || c == L'/'; }
bool IsLetter(wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }
bool IsWordChar(wchar_t c) { return IsLetter(c) || (c >= L'0' && c <= L'9') || c == L'_'; }

std::vector<std::wstring> SplitPieces(std::wstring_view text) { return SplitPathPieces(text); }

std::wstring Join(const std::vector<std::wstring>& pieces, size_t from, size_t to) {
  std::wstring text;
  for (size_t i = from; i < to && i < pieces.size(); ++i) {
    if (!text.empty()) text += L'\\';
    text += pieces[i];
  }
  return text;
}

// The keys the scan walks as areas, below a machine or user root ("*" stands for any one
// name). Each of them, and every key above one, belongs to everyone.
constexpr const wchar_t* kAreaKeys[] = {
    L"software\\classes\\clsid",
    L"software\\classes\\interface",
    L"software\\classes\\typelib",
    L"software\\classes\\appid",
    L"software\\classes\\installer\\products",
    L"software\\classes\\installer\\features",
    L"software\\classes\\installer\\upgradecodes",
    L"software\\classes\\installer\\components",
    L"software\\classes\\installer\\patches",
    L"software\\classes\\mime\\database\\content type",
    L"software\\classes\\systemfileassociations",
    L"software\\classes\\software\\microsoft\\windows\\currentversion\\ext\\settings",
    L"software\\microsoft\\windows\\currentversion\\uninstall",
    L"software\\microsoft\\windows\\currentversion\\run",
    L"software\\microsoft\\windows\\currentversion\\runonce",
    L"software\\microsoft\\windows\\currentversion\\runonceex",
    L"software\\microsoft\\windows\\currentversion\\app paths",
    L"software\\microsoft\\windows\\currentversion\\shell extensions\\approved",
    L"software\\microsoft\\windows\\currentversion\\shell extensions\\blocked",
    L"software\\microsoft\\windows\\currentversion\\explorer\\browser helper objects",
    L"software\\microsoft\\windows\\currentversion\\explorer\\shell folders",
    L"software\\microsoft\\windows\\currentversion\\explorer\\user shell folders",
    L"software\\microsoft\\windows\\currentversion\\ext\\preapproved",
    L"software\\microsoft\\windows\\currentversion\\ext\\settings",
    L"software\\microsoft\\windows\\currentversion\\ext\\stats",
    L"software\\microsoft\\windows\\currentversion\\control panel\\cpls",
    L"software\\microsoft\\windows\\currentversion\\installer\\userdata\\*\\products",
    L"software\\microsoft\\windows\\currentversion\\installer\\userdata\\*\\components",
    L"software\\microsoft\\windows\\currentversion\\installer\\folders",
    L"software\\microsoft\\windows\\currentversion\\installer\\upgradecodes",
    L"software\\microsoft\\windows\\shellnoroam\\muicache",
    L"software\\microsoft\\internet explorer\\toolbar\\webbrowser",
    L"software\\microsoft\\internet explorer\\extensions",
    L"software\\microsoft\\windows nt\\currentversion",
    L"software\\clients\\*",
    L"software\\policies",
    L"system\\currentcontrolset\\services\\eventlog\\application",
    L"system\\currentcontrolset\\services\\eventlog\\system",
    L"system\\currentcontrolset\\services\\sharedaccess\\parameters\\firewallpolicy\\firewallrules",
    L"system\\currentcontrolset\\services\\sharedaccess\\parameters\\firewallpolicy\\"
    L"restrictedservices\\configurable\\system",
    L"system\\currentcontrolset\\services\\sharedaccess\\parameters\\firewallpolicy\\"
    L"restrictedservices\\static\\system",
    L"system\\currentcontrolset\\services\\sharedaccess\\parameters\\firewallpolicy\\"
    L"standardprofile\\authorizedapplications\\list",
    // A device key names its bus and device: Enum\Root\LEGACY_ACME, never Enum\Root.
    L"system\\currentcontrolset\\enum\\*",
    L"system\\currentcontrolset\\control",
};

// Class containers whose entries are registrations of their own ("clsid\{x}").
constexpr const wchar_t* kRegistrationContainers[] = {L"clsid", L"interface", L"typelib",
                                                      L"appid"};

// Classes and file types that Windows registers itself.
constexpr const wchar_t* kWindowsClasses[] = {
    L"*", L"allfilesystemobjects", L"folder", L"directory", L"drive", L"unknown", L"network",
    L"printers", L"desktopbackground", L"librarylocation", L"exefile", L"dllfile", L"ocxfile",
    L"sysfile", L"cplfile", L"scrfile", L"lnkfile", L"piffile", L"internetshortcut", L"txtfile",
    L"inifile", L"inffile", L"regfile", L"batfile", L"cmdfile", L"comfile", L"vbsfile",
    L"vbefile", L"jsfile", L"jsefile", L"wsffile", L"wshfile", L"htmlfile", L"mhtmlfile",
    L"xmlfile", L"xslfile", L"http", L"https", L"ftp", L"file", L"mailto", L"news", L"nntp",
    L"snews", L"telnet", L"ldap", L"res", L"about", L"javascript", L"vbscript", L"ms-settings",
    L"giffile", L"icofile", L"jpegfile", L"pjpegfile", L"pngfile", L"paint.picture",
    L"tifimage.document", L"wmffile", L"emffile", L"rtffile", L"wordpad.document.1",
    L"compressedfolder", L"zipfile", L"cabfolder", L"msi.package", L"msi.patch", L"chm.file",
    L"hlpfile", L"fonfile", L"ttffile", L"otffile", L"mscfile", L"soundrec", L"wavfile",
    L"certificate_wab_auto_file", L"evtfile", L"evtxfile", L"diagcab", L"ms-help",
    L".txt", L".text", L".log", L".ini", L".inf", L".reg", L".bat", L".cmd", L".com", L".exe",
    L".dll", L".ocx", L".sys", L".drv", L".cpl", L".scr", L".lnk", L".pif", L".url", L".vbs",
    L".vbe", L".js", L".jse", L".wsf", L".wsh", L".htm", L".html", L".shtml", L".xht",
    L".xhtml", L".mht", L".mhtml", L".xml", L".xsl", L".gif", L".ico", L".jpg", L".jpeg",
    L".jpe", L".jfif", L".png", L".bmp", L".dib", L".tif", L".tiff", L".wmf", L".emf",
    L".rtf", L".zip", L".cab", L".msi", L".msp", L".chm", L".hlp", L".fon", L".ttf", L".otf",
    L".msc", L".wav", L".evt", L".evtx", L".cer", L".crt", L".folder",
};

// A "*" matches exactly one name: "software\clients\*" covers "software\clients\mail" but not a
// key one level below it.
bool PieceMatches(const std::wstring& piece, std::wstring_view pattern) {
  return pattern == L"*" || piece == pattern;
}

// Whether `pieces[from..]` is the key `pattern` or lies above it.
bool IsAreaOrAbove(const std::vector<std::wstring>& pieces, size_t from,
                   std::wstring_view pattern) {
  // Needs from <= pieces.size(). True when the key has no more pieces than the pattern and each
  // matches the pattern's piece at its depth: "software\classes" against "software\classes\clsid"
  // is 2 of 3 pieces, both matching, so true; "software\classes\clsid\{x}" has 4 and is false.
  const std::vector<std::wstring> area = SplitPieces(pattern);
  const size_t depth = pieces.size() - from;
  if (depth > area.size()) return false;
  for (size_t i = 0; i < depth; ++i)
    if (!PieceMatches(pieces[from + i], area[i])) return false;
  return true;
}

}  // namespace

std::wstring ComparablePath(std::wstring_view path) { return AsciiLower(NormalPathText(path)); }

bool IsRootPath(std::wstring_view comparable) {
  if (comparable.size() == 3 && comparable[1] == L':') return true;
  // After the leading two backslashes, at most two pieces make a root: "\\server\share" gives two
  // and is a root, "\\server\share\x" gives three and is not.
  if (comparable.size() > 2 && comparable[0] == L'\\' && comparable[1] == L'\\')
    return SplitPieces(comparable.substr(2)).size() <= 2;
  return false;
}

bool IsSameOrInside(std::wstring_view path, std::wstring_view folder) {
  if (folder.empty() || path.size() < folder.size()) return false;
  if (path.substr(0, folder.size()) != folder) return false;
  // The prefix must end on a piece boundary: for folder "c:\app", "c:\app\x" is inside and
  // "c:\apps" is not; a folder ending in a backslash, such as "c:\", takes any path it prefixes.
  return path.size() == folder.size() || folder.back() == L'\\' || path[folder.size()] == L'\\';
}

std::vector<std::wstring> PathPieces(std::wstring_view comparable) {
  if (comparable.size() >= 3 && comparable[1] == L':') return SplitPieces(comparable.substr(3));
  if (comparable.size() > 2 && comparable[0] == L'\\') {
    // UNC paths drop their server and share pieces; a share root, like text in neither form, gives
    // an empty list.
    std::vector<std::wstring> all = SplitPieces(comparable.substr(2));
    if (all.size() <= 2) return {};
    return std::vector<std::wstring>(all.begin() + 2, all.end());
  }
  return {};
}

// Returns "?" for an unknown root or an empty HKEY_USERS path, which IsDegenerateKey treats as
// degenerate.
std::wstring ComparableKeyPath(uint32_t root, std::wstring_view keyPath) {
  std::vector<std::wstring> pieces = SplitPieces(AsciiLower(keyPath));
  std::wstring tag;
  switch (root) {
    case kClassesRootCode:
      // Classes-root keys read as the machine's: "CLSID\{x}" gives
      // "hklm\software\classes\clsid\{x}".
      tag = L"hklm";
      pieces.insert(pieces.begin(), {L"software", L"classes"});
      break;
    case kLocalMachineCode: tag = L"hklm"; break;
    case kCurrentUserCode: tag = L"hkcu"; break;
    // Every user's hive reads as hkcu, so a key under HKEY_USERS and the same key under
    // HKEY_CURRENT_USER compare equal.
    case kUsersCode:
      tag = L"hkcu";
      if (pieces.empty()) return L"?";
      pieces.erase(pieces.begin());  // the user's id
      break;
    default: return L"?";
  }
  // i advances only when nothing was erased, so the piece moved into slot i is checked again:
  // "software\wow6432node\acme" loses the piece at i == 1 and gives "software\acme"; below
  // software\classes the check is at i == 2.
  for (size_t i = 0; i < pieces.size();) {
    const bool afterSoftware = i == 1 && pieces[0] == L"software";
    const bool afterClasses = i == 2 && pieces[0] == L"software" && pieces[1] == L"classes";
    if ((afterSoftware || afterClasses) && pieces[i] == L"wow6432node") {
      pieces.erase(pieces.begin() + long(i));
      continue;
    }
    // Only numbered sets match, 13 characters starting with "controlset": "controlset001" reads
    // "currentcontrolset", while "currentcontrolset" itself has 17 characters and is left as is.
    if (i == 1 && pieces[0] == L"system" && pieces[i].size() == 13 &&
        pieces[i].compare(0, 10, L"controlset") == 0)
      pieces[i] = L"currentcontrolset";
    ++i;
  }
  std::wstring path = tag;
  for (const std::wstring& piece : pieces) path += L"\\" + piece;
  return path;
}

bool IsDegenerateKey(uint32_t root, std::wstring_view keyPath) {
  const std::wstring path = ComparableKeyPath(root, keyPath);
  if (path == L"?") return true;
  std::vector<std::wstring> pieces = SplitPieces(path);
  // The root tag and one name ("HKEY_LOCAL_MACHINE\SOFTWARE") hold everyone's keys.
  if (pieces.size() <= 2) return true;
  // pieces[0] is the root tag, so areas are matched from 1. "system\currentcontrolset\enum\pci"
  // matches all four pieces of "...\enum\*" and is degenerate; "...\enum\pci\dev" has five and
  // passes.
  for (const wchar_t* area : kAreaKeys)
    if (IsAreaOrAbove(pieces, 1, area)) return true;
  return false;
}

TClassKey ClassKeyOf(uint32_t root, std::wstring_view keyPath) {
  const std::vector<std::wstring> pieces = SplitPieces(ComparableKeyPath(root, keyPath));
  TClassKey key;
  if (pieces.size() < 4 || pieces[1] != L"software" || pieces[2] != L"classes") return key;
  key.isClass = true;
  size_t restFrom = 4;
  key.name = pieces[3];
  // Entries of CLSID, Interface, TypeLib and AppID are classes of their own:
  // "clsid\{a}\inprocserver32" gives name "clsid\{a}" and rest "inprocserver32", while the
  // container key alone keeps name "clsid" and an empty rest.
  for (const wchar_t* container : kRegistrationContainers)
    if (key.name == container && pieces.size() >= 5) {
      key.name += L"\\" + pieces[4];
      restFrom = 5;
    }
  key.rest = Join(pieces, restFrom, pieces.size());
  return key;
}

bool IsWindowsClass(std::wstring_view name) {
  const std::wstring folded = AsciiLower(name);
  for (const wchar_t* known : kWindowsClasses)
    if (folded == known) return true;
  return false;
}

// A verb needs a name below shell ("shell\open" true, "shell" false); a handler needs a type and a
// name below shellex ("shellex\contextmenuhandlers\x" true). Only a value may sit directly in
// openwithprogids or openwithlist; the same rest given as a key returns false.
bool IsOwnPartOfSharedClass(std::wstring_view rest, bool isValue) {
  const std::vector<std::wstring> pieces = SplitPieces(AsciiLower(rest));
  if (pieces.empty()) return false;
  if (pieces[0] == L"shell") return pieces.size() >= 2;
  if (pieces[0] == L"shellex") return pieces.size() >= 3;
  if (isValue && pieces.size() == 1)
    return pieces[0] == L"openwithprogids" || pieces[0] == L"openwithlist";
  return false;
}

namespace {

// Where a path that goes on from `from` ends: at a quote, a space or the end of the text.
size_t EndOfPath(const std::wstring& text, size_t from) {
  size_t end = std::min(from, text.size());
  while (end < text.size() && text[end] != L'"' && text[end] != L' ') ++end;
  return end;
}

}  // namespace

// Walks the folded text once; the first drive, UNC or "%name%\" path that does not start in the
// search folder ends the walk with true, and own paths are stepped over.
bool NamesPathOutside(std::wstring_view text, std::wstring_view searchKey) {
  const std::wstring lower = AsciiLower(text);
  // The install folder itself, written without its trailing backslash, is the program's too.
  std::wstring_view folder = searchKey;
  if (!folder.empty() && folder.back() == L'\\') folder.remove_suffix(1);
  // With search key "c:\app\", isOwn accepts "c:\app\x.exe" (slashes read as backslashes) and the
  // bare "c:\app" at the end of the text or before a quote, comma or semicolon, and rejects
  // "c:\application".
  auto isOwn = [&](size_t at) {
    if (searchKey.empty()) return false;
    std::wstring_view rest = std::wstring_view(lower).substr(at);
    std::wstring path(rest);
    for (wchar_t& c : path)
      if (c == L'/') c = L'\\';
    if (path.compare(0, searchKey.size(), searchKey) == 0) return true;
    if (path.compare(0, folder.size(), folder) != 0) return false;
    if (path.size() == folder.size()) return true;
    // A space may go on with the name ("c:\app tool"): only a quote, comma or semicolon ends it.
    const wchar_t next = path[folder.size()];
    return next == L'"' || next == L',' || next == L';';
  };
  for (size_t i = 0; i < lower.size(); ++i) {
    const wchar_t c = lower[i];
    const bool wordStart = i == 0 || !IsWordChar(lower[i - 1]);
    if (IsLetter(c) && wordStart && i + 2 < lower.size() && lower[i + 1] == L':' &&
        IsSlash(lower[i + 2])) {
      if (!isOwn(i)) return true;
      // Steps over the own path from the folder's length to the next quote or space: for a quote,
      // then c:\app\tool.exe, a quote and " /x", with key "c:\app\", the path starts at 1, the
      // skip runs from 7 to the quote at 16, and i becomes 15 before the loop's ++i.
      i = EndOfPath(lower, i + folder.size()) - 1;  // what lies in the folder is the program's
      continue;
    }
    if (c == L'\\' && i + 2 < lower.size() && lower[i + 1] == L'\\' && lower[i + 2] != L'\\' &&
        (i == 0 || lower[i - 1] != L'\\')) {
      if (!isOwn(i)) return true;
      i = EndOfPath(lower, i + folder.size()) - 1;
      continue;
    }
    if (c == L'%') {
      // "%name%\" names a folder the system chooses.
      size_t end = lower.find(L'%', i + 1);
      if (end == std::wstring::npos) break;
      // Only a nonempty name whose closing percent is followed by a slash counts as outside;
      // "%appdata%" with no slash after it is stepped over.
      if (end > i + 1 && end + 1 < lower.size() && IsSlash(lower[end + 1])) return true;
      i = end;
    }
  }
  return false;
}

std::vector<std::wstring> PathsNamedIn(std::wstring_view text) {
  std::vector<std::wstring> paths;
  for (size_t i = 0; i < text.size(); ++i) {
    const wchar_t c = text[i];
    const bool wordStart = i == 0 || !IsWordChar(text[i - 1]);
    const bool drive = IsLetter(c) && wordStart && i + 2 < text.size() && text[i + 1] == L':' &&
                       IsSlash(text[i + 2]);
    const bool unc = c == L'\\' && i + 2 < text.size() && text[i + 1] == L'\\' &&
                     text[i + 2] != L'\\' && (i == 0 || text[i - 1] != L'\\');
    if (!drive && !unc) continue;
    size_t end = i;
    // A path runs to a quote, comma or semicolon, so blanks stay inside it: "C:\a b\x.exe /s" is
    // one path, but "C:\a.exe C:\b.dll" gives two, since a blank followed by a drive start ends
    // the first.
    while (end < text.size() && text[end] != L'"' && text[end] != L',' && text[end] != L';') {
      // A second path after a blank begins a place of its own ("a.exe C:\b.dll").
      if (text[end] == L' ' && end + 3 < text.size() && IsLetter(text[end + 1]) &&
          text[end + 2] == L':' && IsSlash(text[end + 3]))
        break;
      ++end;
    }
    std::wstring path(text.substr(i, end - i));
    while (!path.empty() && path.back() == L' ') path.pop_back();
    paths.push_back(std::move(path));
    // Resumes at the end character; the loop's ++i steps past it, so after a blank that ended a
    // path the next letter starts the second one.
    i = end;
  }
  return paths;
}

}  // namespace tavik
