// The gallery's panel of the grouped list view (TkvListView).
#pragma once

#include <windows.h>

namespace tavik {

class TGalleryWindow;

// LIST VIEW PANEL: the place of the grouped list view in the gallery. It gets the gallery and
// the panel's rectangle in the gallery's client area (about 600 × 300) and puts there a list
// with every cell kind, groups and 2,000 rows, registering its instances and states with
// gallery.AddDemo and their mouse steps with gallery.Script like the other cards
// (gallery_page.cpp). Until then the gallery paints the empty panel.
void AddListViewPanel(TGalleryWindow& gallery, const RECT& area);

}  // namespace tavik
