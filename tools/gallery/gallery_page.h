// The gallery's page: its cards of controls, their states and the script that brings each
// instance into its state.
#pragma once

namespace tavik {

class TGalleryWindow;

// Places every card on the gallery and makes its instances; called once at creation.
void BuildGalleryPage(TGalleryWindow& gallery);

}  // namespace tavik
