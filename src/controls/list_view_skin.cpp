/*
 * Loads each skin picture of the list view by file name from the given module and hands it to the
 * matching setter of the list, covering the header, check boxes, row backgrounds, cell buttons,
 * stars, progress bar, group bands and toggles, and both custom scroll bars. The result tells
 * whether every picture loaded.
 */
#include "controls/list_view_skin.h"

#include "controls/skin.h"

namespace tavik {

bool ApplyListViewPictures(TkvListView& list, HMODULE module) {
  bool complete = true;
  // Each picture is loaded even after an earlier one failed, because LoadSkinPicture runs before
  // the && that updates `complete`. The picture is returned to its setter whether or not it
  // converts to true.
  auto load = [&](const wchar_t* name) {
    DibSection picture = LoadSkinPicture(name, module);
    complete = complete && static_cast<bool>(picture);
    return picture;
  };
  list.SetHeaderBackgound(load(L"list_header.png"));
  list.SetHeaderHoverImage(load(L"list_header_hover.png"));
  list.SetHeaderDownImage(load(L"list_header_down.png"));
  list.SetHeaderDividingPic(load(L"list_header_divider.png"));
  // The same two check-box files serve both the header's check box here and the rows' check boxes
  // below.
  list.SetPictureChecked(load(L"check_checked.png"));
  list.SetPictureUnchecked(load(L"check_unchecked.png"));
  list.SetItemNormalBackGround(load(L"row_normal.png"));
  list.SetItemHoverBackGround(load(L"row_hover.png"));
  list.SetItemSelectBackGround(load(L"row_selected.png"));
  list.SetItemCheckBoxImage(load(L"check_checked.png"));
  list.SetItemUnCheckBoxImage(load(L"check_unchecked.png"));
  list.SetButtonNormalImage(load(L"cell_button_normal.png"));
  list.SetButtonHoverImage(load(L"cell_button_hover.png"));
  list.SetButtonDownImage(load(L"cell_button_pressed.png"));
  list.SetStarLight(load(L"star_full.png"));
  list.SetStarHalf(load(L"star_half.png"));
  list.SetStarGray(load(L"star_empty.png"));
  list.SetProgressImage(load(L"progress_tile.png"));
  list.SetGroupBackGround(load(L"group_band.png"));
  list.SetGroupDownImage(load(L"group_expanded_normal.png"));
  list.SetGroupDownHoverImage(load(L"group_expanded_hover.png"));
  list.SetGroupDownPressImage(load(L"group_expanded_pressed.png"));
  list.SetGroupUpImage(load(L"group_collapsed_normal.png"));
  list.SetGroupUpHoverImage(load(L"group_collapsed_hover.png"));
  list.SetGroupUpPressImage(load(L"group_collapsed_pressed.png"));

  // Each bar takes a track, a thumb and a hover thumb, each in three parts, plus its two buttons,
  // each with a hover state.
  list.SetVerScrollBarBackGroud(load(L"vscroll_track.png"));
  list.SetVerScrollBarBgTop(load(L"vscroll_track_top.png"));
  list.SetVerScrollBarBgBottom(load(L"vscroll_track_bottom.png"));
  list.SetVerScrollBarPic(load(L"vscroll_thumb.png"));
  list.SetVerScrollBarTop(load(L"vscroll_thumb_top.png"));
  list.SetVerScrollBarBottom(load(L"vscroll_thumb_bottom.png"));
  list.SetVerScrollBarOverPic(load(L"vscroll_thumb_hover.png"));
  list.SetVerScrollBarOverTop(load(L"vscroll_thumb_hover_top.png"));
  list.SetVerScrollBarOverBottom(load(L"vscroll_thumb_hover_bottom.png"));
  list.SetVerScrollBarUpBtn(load(L"vscroll_up.png"));
  list.SetVerScrollBarHoverUpBtn(load(L"vscroll_up_hover.png"));
  list.SetVerScrollBarDownBtn(load(L"vscroll_down.png"));
  list.SetVerScrollBarHoverDownBtn(load(L"vscroll_down_hover.png"));
  // The horizontal bar uses the same setter names as the vertical one: its "Top" and "Bottom"
  // setters receive the left and right pieces, and "UpBtn" and "DownBtn" receive the left and
  // right buttons.
  list.SetHorScrollBarBackGroud(load(L"hscroll_track.png"));
  list.SetHorScrollBarBgTop(load(L"hscroll_track_left.png"));
  list.SetHorScrollBarBgBottom(load(L"hscroll_track_right.png"));
  list.SetHorScrollBarPic(load(L"hscroll_thumb.png"));
  list.SetHorScrollBarTop(load(L"hscroll_thumb_left.png"));
  list.SetHorScrollBarBottom(load(L"hscroll_thumb_right.png"));
  list.SetHorScrollBarOverPic(load(L"hscroll_thumb_hover.png"));
  list.SetHorScrollBarOverTop(load(L"hscroll_thumb_hover_left.png"));
  list.SetHorScrollBarOverBottom(load(L"hscroll_thumb_hover_right.png"));
  list.SetHorScrollBarUpBtn(load(L"hscroll_left.png"));
  list.SetHorScrollBarHoverUpBtn(load(L"hscroll_left_hover.png"));
  list.SetHorScrollBarDownBtn(load(L"hscroll_right.png"));
  list.SetHorScrollBarHoverDownBtn(load(L"hscroll_right_hover.png"));
  // False when any of the pictures above converted to false.
  return complete;
}

}  // namespace tavik
