#include "app/context_menu_verb.h"

#include <windows.h>

#include "sys/handles.h"
#include "sys/registry.h"
#include "sys/registry_text.h"

namespace tavik {

namespace {

bool SetDefaultString(const std::wstring& keyPath, const std::wstring& value) {
  UniqueKey key;
  const std::wstring path(RelativeKeyPath(keyPath));
  if (RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                      key.put(), nullptr) != ERROR_SUCCESS)
    return false;
  return RegSetValueExW(key.get(), nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                        DWORD((value.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

}  // namespace

std::wstring ContextMenuVerbCommand(const std::wstring& cliPath) {
  return L"\"" + cliPath + L"\" context-menu \"%1\"";
}

bool RegisterContextMenuVerb(const std::wstring& cliPath) {
  const std::wstring verb = kContextMenuVerbKey;
  if (cliPath.empty() || !UnregisterContextMenuVerb()) return false;
  if (SetDefaultString(verb, kContextMenuVerbCaption) &&
      SetDefaultString(verb + L"\\command", ContextMenuVerbCommand(cliPath)))
    return true;
  UnregisterContextMenuVerb();
  return false;
}

bool UnregisterContextMenuVerb() {
  return DeleteRegKey(HKEY_CURRENT_USER, kContextMenuVerbKey, false);
}

}  // namespace tavik
