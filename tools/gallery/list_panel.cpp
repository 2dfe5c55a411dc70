#include "list_panel.h"

#include "gallery_window.h"

namespace tavik {

void AddListViewPanel(TGalleryWindow& /*gallery*/, const RECT& /*area*/) {
  // LIST VIEW PANEL: the grouped list view joins the gallery here.
}

}  // namespace tavik
