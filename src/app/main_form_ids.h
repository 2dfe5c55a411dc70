// The control and menu command ids of the main window.
#pragma once

#include <windows.h>

namespace tavik::form_ids {

inline constexpr UINT kList = 100;
inline constexpr UINT kSearchEdit = 101;
inline constexpr UINT kFirstControl = 200;  // image buttons, then links from kFirstControl + 100

// PMSoft, the list's popup menu.
inline constexpr UINT kPopMenuUninstall = 1001;
inline constexpr UINT kPopMenuRemoveEntry = 1002;
inline constexpr UINT kPopMenuRefresh = 1003;
inline constexpr UINT kPopMenuOpenFolder = 1004;
inline constexpr UINT kPopMenuViewEntry = 1005;
inline constexpr UINT kPopMenuSearchOnline = 1006;
inline constexpr UINT kPopMenuViewStyle = 1007;
inline constexpr UINT kPopMenuViewStyleIcon = 1008;
inline constexpr UINT kPopMenuViewStyleDetails = 1009;
// PopupMenu_Manager, the "More" menu.
inline constexpr UINT kManagerExport = 1101;
inline constexpr UINT kManagerLogs = 1102;
inline constexpr UINT kManagerRestorePoint = 1103;

}  // namespace tavik::form_ids
