// A TkvListView filled for showing and measuring: the skin's pictures on every picture
// property, one column of each cell kind (0…7), a few groups and as many sample rows as asked,
// held by a row model (TListRows) that the list shows. The gallery shows it; the list tests use
// it. A program using it links tavik_skin.
#pragma once

#include <windows.h>

#include "controls/list_rows.h"
#include "controls/list_view.h"
#include "controls/list_view_draw.h"
#include "controls/window_base.h"

namespace tavik {

// The image lists and the rows the demo list refers to; they must outlive it.
struct TListDemoResources {
  UniqueImageList icons;       // IconImgList and the groups' title images, 16 × 16
  UniqueImageList sortImages;  // SortImage: arrow down (0), arrow up (1)
  TListRows rows;              // the list's row source
};

struct TListDemoOptions {
  int rows = 40;
  bool groups = true;      // three groups shown as header rows
  bool checkBoxes = true;  // row check boxes and the header's check box
};

// The columns in order: their captions, widths and cell kinds (kinds 0…7 each once).
inline constexpr int kDemoColumnCount = 8;

// Every picture property from the skin, the image lists, fonts and colours of a light list
// with a dark header; owner drawing and both custom bars on. False when a picture is missing.
bool ApplyListSkin(TkvListView& list, TListDemoResources& resources, HMODULE module = nullptr);
// The eight columns and their cell kinds (InitColumns included).
void AddDemoColumns(TkvListView& list);
// `count` sample rows after the present ones, inside one update bracket; rows fall into the
// groups 1, 2 and 3 by thirds.
void AddDemoRows(TListRows& rows, int count);
// The groups 1 "Applications", 2 "Utilities" and 3 "Games" (title images 0, 1, 2).
void AddDemoGroups(TkvListView& list);

// All of it: skin, columns, rows (in resources.rows, the list's row source), groups (shown as
// header rows when asked) and the scroll bars brought up to date. False when the skin is
// incomplete.
bool FillListDemo(TkvListView& list, TListDemoResources& resources,
                  const TListDemoOptions& options = {}, HMODULE module = nullptr);
// Names the list `name` in the owner's component table and binds the header's check box to
// checking or unchecking every row, as an owner of a list with check boxes does.
void BindListDemo(TWindowBase& owner, const std::wstring& name, TkvListView& list,
                  TListDemoResources& resources);

}  // namespace tavik
