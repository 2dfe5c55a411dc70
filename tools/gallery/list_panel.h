// The gallery's panel of the grouped list view (TkvListView).
#pragma once

#include <windows.h>

namespace tavik {

class TGalleryWindow;

// Puts the grouped list view into the panel (`area`, in the gallery's client area, about
// 600 × 300): a list with every cell kind, groups shown as header rows and 2,000 rows held by a
// row model (the list's row source), brought
// by the script's mouse into its states — a collapsed and an expanded group, rows normal,
// hovered (over a link), selected and checked, the header's check box checked, a header item
// hovered, one pressed and the sort marker on another. Its rows and header items are registered
// as instances (gallery.AddDemoArea): "list_row", "list_group", "list_header" and
// "list_header_check".
void AddListViewPanel(TGalleryWindow& gallery, const RECT& area);

}  // namespace tavik
