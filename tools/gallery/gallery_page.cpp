/*
 * Builds the gallery page: cards of labelled tiles, each tile a size, a surface and a function
 * that creates its controls at a given point. The tile functions make controls through g.Make and
 * attach click or hover handlers by component name with g.Bind. Demo then gives each control a
 * name in the component table, lists it in the manifest and queues a script step that moves,
 * presses or clicks the mouse on it to reach the state in its name. BuildGalleryPage places the
 * cards in two columns, using the height each placement returns to put the next card below.
 */
#include "gallery_page.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

#include "controls/gif_player.h"
#include "controls/glow_label.h"
#include "controls/image_note.h"
#include "controls/list_scroll_bar.h"
#include "controls/page_note.h"
#include "controls/skin.h"
#include "gallery_window.h"
#include "held_control.h"
#include "list_panel.h"

namespace tavik {

namespace {

using Note = THeld<TImageNote>;
using Label = THeld<TGlowLabel>;
using Bar = THeld<TListScrollBar>;
// What the script does to an instance to bring it into its state.
using Drive = std::function<void(HWND)>;

constexpr COLORREF kWhite = RGB(0xFF, 0xFF, 0xFF);
constexpr COLORREF kBlack = RGB(0x00, 0x00, 0x00);
constexpr COLORREF kCategoryInk = RGB(0x33, 0x33, 0x33);
constexpr COLORREF kLink = RGB(0x2D, 0x8C, 0xDB);
constexpr COLORREF kLinkHover = RGB(0x1F, 0x6F, 0xB5);
constexpr COLORREF kChipLight = RGB(0xF5, 0xF7, 0xF9);

// The page's geometry.
constexpr int kMargin = 16, kGap = 10, kTop = 48 + 10;
// The title area card spans both columns and the gap between them: 552 + 16 + 616 = 1184 pixels.
constexpr int kLeftWidth = 552, kRightWidth = 616;
constexpr int kListHeight = 300;
// These sizes serve both as the scroll bar tiles' dimensions and in Along, which aims at the
// middle of the 14-pixel thickness.
constexpr int kBarLength = 150, kBarThickness = 14;

// The script step for tiles whose state is the one they have when created.
void Nothing(HWND) {}

// An image note of the gallery, its pictures from the skin, drawn over the page beneath it.
// A command (WS_TABSTOP) is reached with Tab and clicked with Space or Enter.
enum class Use { Command, Picture };
// Every note takes its ID from g.NextId() and gets the pictures in the order given, so picture
// indices used later refer to this list.
Note& MakeNote(TGalleryWindow& g, HWND parent, int x, int y, int width, int height,
               std::initializer_list<const wchar_t*> pictures, Use use,
               const wchar_t* caption = nullptr) {
  Note& note = g.Make<Note>();
  // A Picture note has no WS_TABSTOP, so keyboard focus passes over it.
  const DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN |
                      (use == Use::Command ? WS_TABSTOP : 0);
  note.Create(parent, x, y, width, height, g.NextId(), style, caption);
  for (const wchar_t* name : pictures) note.AddSkinPicture(name);
  note.SetTransparent(true);
  return note;
}

// The note draws its caption itself in `area` of it, centred vertically.
void ShowCaption(TGalleryWindow& g, TImageNote& note, RECT area, GalleryFont font,
                 COLORREF colour, CaptionAlignment alignment = CaptionAlignment::Center) {
  // lParam FALSE means no redraw, since the caption is not shown yet; the click handlers below
  // pass TRUE so a font change shows at once.
  SendMessageW(note.Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(g.Font(font)), FALSE);
  note.SetCaptionRect(area);
  note.SetCaptionAlignment(alignment);
  note.SetCaptionColor(colour);
  note.SetCaptionShown(true);
}

// A label on a control, filling the given rectangle of it, its text centred vertically.
TGlowLabel& MakeLabelOn(TGalleryWindow& g, HWND parent, RECT area, const wchar_t* text,
                        GalleryFont font, COLORREF colour,
                        LabelAlignment alignment = LabelAlignment::Center) {
  TGlowLabel& label = g.Make<TGlowLabel>();
  label.SetAutoSize(false);
  // The label's position and size come from `area`: {30, 0, 130, 40} gives a 100 by 40 label at
  // (30, 0).
  label.Create(parent, area.left, area.top, text, 0, area.right - area.left,
               area.bottom - area.top);
  SendMessageW(label.Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(g.Font(font)), FALSE);
  label.SetAlignment(alignment);
  label.SetLayout(LabelLayout::Center);
  label.SetTransparent(true);
  label.SetFontColor(colour);
  return label;
}

// "action_tab", "selected hover" -> "ActionTab", "SelectedHover".
std::wstring Pascal(const std::wstring& words) {
  // Each run of ASCII letters and digits becomes one word whose first lowercase letter is
  // capitalised; other characters only end a word. "page 1 shown" gives "Page1Shown", and "at
  // start: Advanced" gives "AtStartAdvanced".
  std::wstring name;
  bool start = true;
  for (wchar_t c : words) {
    const bool letter = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') ||
                        (c >= L'0' && c <= L'9');
    if (!letter) {
      start = true;
      continue;
    }
    name += start && c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c;
    start = false;
  }
  return name;
}

// The component name of an instance: "ImageNote_ActionTab_SelectedHover".
std::wstring NameOf(const wchar_t* prefix, const wchar_t* control, const wchar_t* state) {
  // For example, "ImageNote", "caption_min" and "hover" give "ImageNote_CaptionMin_Hover".
  return std::wstring(prefix) + L"_" + Pascal(control) + L"_" + Pascal(state);
}

// Names the instance in the gallery's component table, lists it in the manifest and has the
// script bring it into its state.
void Demo(TGalleryWindow& g, const std::wstring& name, ComponentKind kind, const wchar_t* control,
          const wchar_t* state, HWND window, const Drive& drive) {
  // The name passed here must match the one given to g.Bind, or the handler is not tied to this
  // control.
  g.Components().Add(name, kind, window);
  g.AddDemo(control, state, window);
  // The window and the drive are copied into the step because it runs later, after these reference
  // parameters have gone.
  g.Script([window, drive] { drive(window); });
}

// ---- the slate title area and the dialog header ----

GalleryTile ActionTab(TGalleryWindow& g, const wchar_t* state, const wchar_t* caption,
                      Drive drive) {
  // The tile's caption is display text ("selected, hover"), while `state` ("selected_hover") goes
  // into the component name. Both lambdas copy `drive` and capture `g` by reference.
  return {caption, 132, 30, Surface::Slate, [&g, state, drive](int x, int y) {
            Note& tab = MakeNote(g, g.Handle(), x, y, 132, 30,
                                 {L"tab_normal.png", L"tab_hover.png", L"tab_pressed.png",
                                  L"tab_selected.png", L"tab_selected_hover.png",
                                  L"tab_selected_pressed.png"},
                                 Use::Command, L"Uninstall");
            // Each triple is read as normal, hover and pressed: pictures 0 to 2 are the unselected
            // tab, and 3 to 5 are used once it is selected.
            tab.SetButtonImages({0, 1, 2});
            ShowCaption(g, tab, {0, 0, 132, 30}, GalleryFont::Bold, kWhite);
            const std::wstring name = NameOf(L"ImageNote", L"action_tab", state);
            // As the main window does: the clicked tab is the selected one, its caption black.
            g.Bind(name, TEvent::Click, [&tab](TControlEvent&) {
              // Only the pictures and caption colour change; nothing turns a selected tab back, so
              // each tile's single tab stays selected once clicked.
              tab.SetButtonImages({3, 4, 5});
              tab.SetCaptionColor(kBlack);
            });
            Demo(g, name, ComponentKind::ImageButton, L"action_tab", state, tab.Handle(), drive);
          }};
}

GalleryGroup ActionTabs(TGalleryWindow& g) {
  // (66, 15) is the middle of the 132 by 30 tab. `press` puts the button down without releasing
  // it, so the tab stays pressed.
  const auto hover = [](HWND w) { MouseMove(w, 66, 15); };
  const auto press = [](HWND w) { MouseMove(w, 66, 15); MouseDown(w, 66, 15); };
  // The selected state moves the mouse away to (-20, -20) afterwards, so the picture shown is the
  // plain selected one and not its hover.
  const auto select = [](HWND w) { MouseClick(w, 66, 15); };
  return {L"Action tab",
          {ActionTab(g, L"normal", L"normal", Nothing), ActionTab(g, L"hover", L"hover", hover),
           ActionTab(g, L"pressed", L"pressed", press),
           ActionTab(g, L"selected", L"selected",
                     [select](HWND w) { select(w); MouseMove(w, -20, -20); }),
           ActionTab(g, L"selected_hover", L"selected, hover",
                     [select, hover](HWND w) { select(w); hover(w); }),
           ActionTab(g, L"selected_pressed", L"selected, pressed",
                     [select](HWND w) { select(w); MouseDown(w, 66, 15); })}};
}

GalleryTile MoreButton(TGalleryWindow& g, const wchar_t* state, Drive drive) {
  // (32, 11), the hover point used for this tile, is the middle of the 64 by 22 button.
  return {state, 64, 22, Surface::Slate, [&g, state, drive](int x, int y) {
            Note& more = MakeNote(g, g.Handle(), x, y, 64, 22,
                                  {L"more_normal.png", L"more_hover.png"}, Use::Command,
                                  L"More");
            // There is no pressed picture, so the hover picture (1) also serves when pressed.
            more.SetButtonImages({0, 1, 1});
            ShowCaption(g, more, {8, 0, 42, 22}, GalleryFont::Text, kWhite);
            // The arrow is a child of the More note, at (44, 8) in the note's coordinates, to the
            // right of the caption area, which ends at 42.
            Note& arrow = MakeNote(g, more.Handle(), 44, 8, 9, 6, {L"more_arrow.png"},
                                   Use::Picture);
            arrow.SetImageIndex(0);
            Demo(g, NameOf(L"ImageNote", L"more_button", state), ComponentKind::ImageButton,
                 L"more_button", state, more.Handle(), drive);
          }};
}

GalleryTile Switch(TGalleryWindow& g, const wchar_t* state, Drive drive) {
  return {state, 32, 18, Surface::Slate, [&g, state, drive](int x, int y) {
            // The click point (16, 9) in the "on" tile's script is the middle of this 32 by 18
            // switch.
            Note& toggle = MakeNote(g, g.Handle(), x, y, 32, 18,
                                    {L"switch_off.png", L"switch_on.png"}, Use::Command,
                                    L"Batch Uninstall");
            toggle.SetImageIndex(0);
            const std::wstring name = NameOf(L"ImageNote", L"batch_switch", state);
            // As the main window's batch switch: a click turns it over.
            g.Bind(name, TEvent::Click, [&toggle](TControlEvent&) {
              // Picture 1 is switch_on.png; any other index becomes 1 and 1 becomes 0.
              toggle.SetImageIndex(toggle.ImageIndex() == 1 ? 0 : 1);
            });
            Demo(g, name, ComponentKind::ImageButton, L"batch_switch", state, toggle.Handle(),
                 drive);
          }};
}

// The four window buttons of the title area side by side, all in one state.
GalleryTile WindowButtons(TGalleryWindow& g, const wchar_t* state, Drive drive) {
  // Four 14-pixel buttons with three 10-pixel gaps make 86 pixels.
  return {state, 4 * 14 + 3 * 10, 14, Surface::Slate, [&g, state, drive](int x, int y) {
            const wchar_t* const kinds[] = {L"min", L"max", L"restore", L"close"};
            const wchar_t* const captions[] = {L"Minimize", L"Maximize", L"Restore", L"Close"};
            for (int i = 0; i < 4; ++i) {
              const std::wstring kind = kinds[i];
              const std::wstring normal = L"caption_" + kind + L"_normal.png";
              const std::wstring pressed = L"caption_" + kind + L"_pressed.png";
              const std::wstring hover = L"caption_" + kind + L"_hover.png";
              // Buttons start every 24 pixels, at x, x + 24, x + 48 and x + 72, so the last one
              // ends at 86.
              Note& button = MakeNote(g, g.Handle(), x + i * 24, y, 14, 14,
                                      {normal.c_str(), pressed.c_str(), hover.c_str()},
                                      Use::Command, captions[i]);
              // The pictures are loaded as normal, pressed, hover, so the triple {0, 2, 1} maps
              // hover to picture 2 and pressed to picture 1.
              button.SetButtonImages({0, 2, 1});
              const std::wstring control = L"caption_" + kind;
              Demo(g, NameOf(L"ImageNote", control.c_str(), state), ComponentKind::ImageButton,
                   control.c_str(), state, button.Handle(), drive);
            }
          }};
}

GalleryTile SearchClear(TGalleryWindow& g, const wchar_t* state, Drive drive) {
  return {state, 16, 16, Surface::Search, [&g, state, drive](int x, int y) {
            // The hover point (8, 8) used for this tile is the middle of the 16-pixel button.
            Note& clear = MakeNote(g, g.Handle(), x, y, 16, 16,
                                   {L"search_clear_normal.png", L"search_clear_hover.png"},
                                   Use::Command, L"Clear");
            clear.SetButtonImages({0, 1, 1});
            Demo(g, NameOf(L"ImageNote", L"search_clear", state), ComponentKind::ImageButton,
                 L"search_clear", state, clear.Handle(), drive);
          }};
}

// The uninstall window's two mode buttons as a pair: each holds the same two pictures, 1 marks
// the selected mode; a click on one selects it. `clickStandard`: the script clicks Standard.
GalleryTile ModeButtons(TGalleryWindow& g, const wchar_t* caption, bool clickStandard) {
  // The tile is 2 × 89 + 8 = 186 pixels wide; Advanced sits at x + 97, which is 89 plus the
  // 8-pixel gap.
  return {caption, 2 * 89 + 8, 19, Surface::Header, [&g, clickStandard](int x, int y) {
            Note& standard = MakeNote(g, g.Handle(), x, y, 89, 19,
                                      {L"mode_normal.png", L"mode_selected.png"}, Use::Command,
                                      L"Standard");
            Note& advanced = MakeNote(g, g.Handle(), x + 97, y, 89, 19,
                                      {L"mode_normal.png", L"mode_selected.png"}, Use::Command,
                                      L"Advanced");
            ShowCaption(g, standard, {0, 0, 89, 19}, GalleryFont::Text, kWhite);
            ShowCaption(g, advanced, {0, 0, 89, 19}, GalleryFont::Text, kWhite);
            standard.SetImageIndex(0);  // at start-up Advanced is the mode in force
            advanced.SetImageIndex(1);
            // The state names say what the script leaves: in the tile that clicks Standard,
            // Standard is "selected" and Advanced "normal". So the two tiles produce four distinct
            // component names.
            const wchar_t* standardState = clickStandard ? L"selected" : L"normal";
            const wchar_t* advancedState = clickStandard ? L"normal" : L"selected";
            const std::wstring standardName = NameOf(L"ImageNote", L"mode_standard", standardState);
            const std::wstring advancedName = NameOf(L"ImageNote", L"mode_advanced", advancedState);
            g.Bind(standardName, TEvent::Click, [&standard, &advanced](TControlEvent&) {
              standard.SetImageIndex(1);
              advanced.SetImageIndex(0);
            });
            g.Bind(advancedName, TEvent::Click, [&standard, &advanced](TControlEvent&) {
              standard.SetImageIndex(0);
              advanced.SetImageIndex(1);
            });
            // (44, 9) is close to the middle of the 89 by 19 button. The tile that does not click
            // leaves both buttons as created.
            const auto click = [clickStandard](HWND w) {
              if (clickStandard) MouseClick(w, 44, 9);
            };
            Demo(g, standardName, ComponentKind::ImageButton, L"mode_standard", standardState,
                 standard.Handle(), click);
            // Advanced is never driven; its picture changes only through Standard's click handler.
            Demo(g, advancedName, ComponentKind::ImageButton, L"mode_advanced", advancedState,
                 advanced.Handle(), Nothing);
          }};
}

GalleryCard TitleAreaCard(TGalleryWindow& g) {
  // Each factory returns a drive aimed at one point, so every tile gets the point at its own
  // middle.
  const auto hover = [](int x, int y) { return [x, y](HWND w) { MouseMove(w, x, y); }; };
  const auto press = [](int x, int y) {
    return [x, y](HWND w) { MouseMove(w, x, y); MouseDown(w, x, y); };
  };
  return {L"Title area and dialog header",
          L"TImageNote, TGlowLabel",
          {{ActionTabs(g),
            {L"More",
             {MoreButton(g, L"normal", Nothing), MoreButton(g, L"hover", hover(32, 11))}}},
           {{L"Batch switch",
             {Switch(g, L"off", Nothing),
              Switch(g, L"on", [](HWND w) { MouseClick(w, 16, 9); })}},
            {L"Window buttons",
             {WindowButtons(g, L"normal", Nothing), WindowButtons(g, L"hover", hover(7, 7)),
              WindowButtons(g, L"pressed", press(7, 7))}},
            {L"Search clear",
             {SearchClear(g, L"normal", Nothing), SearchClear(g, L"hover", hover(8, 8))}},
            {L"Mode buttons",
             {ModeButtons(g, L"at start: Advanced", false),
              ModeButtons(g, L"Standard clicked", true)}}}}};
}

// ---- the window's light surfaces ----

GalleryTile CategoryButton(TGalleryWindow& g, const wchar_t* state, Drive drive) {
  // The click point (78, 21) in this card's scripts is close to the middle of the 157 by 43
  // button. The caption starts at 34, leaving room on the left of the button.
  return {state, 157, 43, Surface::Side, [&g, state, drive](int x, int y) {
            Note& button = MakeNote(g, g.Handle(), x, y, 157, 43,
                                    {L"category_selected.png", L"category_hover.png"},
                                    Use::Command, L"All Programs");
            button.SetButtonImages({-1, 1, 1});  // an unselected button: no picture, 1 in hover
            ShowCaption(g, button, {34, 0, 150, 43}, GalleryFont::Text, kCategoryInk,
                        CaptionAlignment::Left);
            const std::wstring name = NameOf(L"ImageNote", L"category_button", state);
            // As the main window's category switch: the chosen button shows picture 0 and a
            // bold caption.
            g.Bind(name, TEvent::Click, [&g, &button](TControlEvent&) {
              // Picture 0, category_selected.png, is used for normal, hover and pressed alike once
              // chosen.
              button.SetButtonImages({0, 0, 0});
              SendMessageW(button.Handle(), WM_SETFONT,
                           reinterpret_cast<WPARAM>(g.Font(GalleryFont::Bold)), TRUE);
            });
            Demo(g, name, ComponentKind::ImageButton, L"category_button", state, button.Handle(),
                 drive);
          }};
}

GalleryTile LinkLabel(TGalleryWindow& g, const wchar_t* state, Drive drive) {
  return {state, 76, 16, Surface::Light, [&g, state, drive](int x, int y) {
            // A label made by hand rather than with MakeLabelOn, because it needs its own ID and
            // WS_TABSTOP.
            Label& label = g.Make<Label>();
            label.SetAutoSize(false);
            // A link is a command: Tab reaches it, Enter and Space follow it.
            label.Create(g.Handle(), x, y, L"Online help", g.NextId(), 76, 16,
                         WS_CHILD | WS_VISIBLE | WS_TABSTOP);
            SendMessageW(label.Handle(), WM_SETFONT,
                         reinterpret_cast<WPARAM>(g.Font(GalleryFont::Text)), FALSE);
            label.SetAlignment(LabelAlignment::Center);
            label.SetLayout(LabelLayout::Center);
            label.SetTransparent(true);
            label.SetFontColor(kLink);
            // The owner of a link: underlined and darker while the mouse is over it.
            const std::wstring name = NameOf(L"Label", L"link_label", state);
            g.Bind(name, TEvent::MouseEnter, [&g, &label](TControlEvent&) {
              // The underline and the darker colour are swapped in on MouseEnter and reverted on
              // MouseLeave, so the hover state lasts only while the script's mouse stays over (38,
              // 8).
              SendMessageW(label.Handle(), WM_SETFONT,
                           reinterpret_cast<WPARAM>(g.Font(GalleryFont::Underline)), TRUE);
              label.SetFontColor(kLinkHover);
            });
            g.Bind(name, TEvent::MouseLeave, [&g, &label](TControlEvent&) {
              SendMessageW(label.Handle(), WM_SETFONT,
                           reinterpret_cast<WPARAM>(g.Font(GalleryFont::Text)), TRUE);
              label.SetFontColor(kLink);
            });
            Demo(g, name, ComponentKind::Label, L"link_label", state, label.Handle(), drive);
          }};
}

// `shown`: the picture that the owner sets after the script's steps, -1 for none.
GalleryTile CheckBox(TGalleryWindow& g, const wchar_t* state, Drive drive, int shown = -1) {
  // The three pictures are unchecked (0), checked (1) and mixed (2).
  return {state, 16, 16, Surface::Light, [&g, state, drive, shown](int x, int y) {
            Note& box = MakeNote(g, g.Handle(), x, y, 16, 16,
                                 {L"check_unchecked.png", L"check_checked.png",
                                  L"check_mixed.png"},
                                 Use::Command, L"Select row");
            box.SetImageIndex(0);
            const std::wstring name = NameOf(L"ImageNote", L"check_box", state);
            // As a row's check box: a click checks or unchecks it.
            g.Bind(name, TEvent::Click, [&box](TControlEvent&) {
              box.SetImageIndex(box.ImageIndex() == 1 ? 0 : 1);
            });
            Demo(g, name, ComponentKind::ImageButton, L"check_box", state, box.Handle(), drive);
            // This step is queued after Demo's own, so it sets `shown` after the drive has run;
            // the mixed tile uses it to show picture 2, which no click reaches.
            if (shown >= 0) g.Script([&box, shown] { box.SetImageIndex(shown); });
          }};
}

GalleryCard WindowCard(TGalleryWindow& g) {
  return {L"Category buttons, labels and check boxes",
          L"TImageNote, TGlowLabel",
          {{{L"Category button",
             {CategoryButton(g, L"normal", Nothing),
              CategoryButton(g, L"hover", [](HWND w) { MouseMove(w, 78, 21); }),
              CategoryButton(g, L"selected", [](HWND w) {
                // The mouse is moved off to (-20, -20) so the button shows its chosen look rather
                // than its hover.
                MouseClick(w, 78, 21);
                MouseMove(w, -20, -20);
              })}}},
           {{L"Link label",
             {LinkLabel(g, L"normal", Nothing),
              LinkLabel(g, L"hover", [](HWND w) { MouseMove(w, 38, 8); }),
              LinkLabel(g, L"disabled", [](HWND w) { EnableWindow(w, FALSE); })}},
            {L"Check box",
             {CheckBox(g, L"unchecked", Nothing),
              CheckBox(g, L"checked", [](HWND w) { MouseClick(w, 8, 8); }),
              // A group's box when only some of its rows are checked: the owner's choice.
              CheckBox(g, L"mixed", Nothing, 2)}}}}};
}

// ---- scroll bars ----

// What the script does to a bar.
using BarDrive = std::function<void(TListScrollBar& bar)>;

// A vertical bar is 14 by 150 and a horizontal one 150 by 14.
GalleryTile ScrollBar(TGalleryWindow& g, bool vertical, const wchar_t* state, BarDrive drive) {
  const int width = vertical ? kBarThickness : kBarLength;
  const int height = vertical ? kBarLength : kBarThickness;
  return {state, width, height, Surface::Light,
          [&g, vertical, state, drive, width, height](int x, int y) {
            Bar& bar = g.Make<Bar>(vertical);
            bar.Create(g.Handle(), x, y, width, height, g.NextId());
            bar.SetColor(kChipLight);
            bar.LoadSkin();
            if (vertical) bar.SetPage(9, 10);  // a 46-pixel thumb, as for 9 of 49 rows
            // Both bars start a quarter of the way along: 10 of 40 and 15 of 60.
            bar.SetMax(vertical ? 40 : 60);
            bar.SetPosition(vertical ? 10 : 15);
            const wchar_t* control = vertical ? L"vscroll" : L"hscroll";
            g.Components().Add(NameOf(L"ScrollBar", control, state), ComponentKind::Other,
                               bar.Handle());
            g.AddDemo(control, state, bar.Handle());
            // The "normal" tile passes nullptr and queues no step. The others receive the bar
            // itself instead of its handle, which is why these tiles call Components and AddDemo
            // directly rather than Demo.
            if (drive) g.Script([&bar, drive] { drive(bar); });
          }};
}

// The point `along` the bar, in the middle of its thickness.
POINT Along(const TListScrollBar& bar, int along) {
  // With a 14-pixel thickness the middle is 7, so a vertical bar's point is (7, along) and a
  // horizontal bar's is (along, 7).
  const int middle = kBarThickness / 2;
  return bar.Vertical() ? POINT{middle, along} : POINT{along, middle};
}

// The thumb's middle along the bar, from its offset and length as the bar reports them.
int ThumbMiddle(const TListScrollBar& bar) { return bar.ThumbOffset() + bar.ThumbLength() / 2; }

GalleryGroup ScrollBars(TGalleryWindow& g, bool vertical) {
  // Aiming at kBarLength - 7 = 143 hits the middle of the last 14 pixels of the bar.
  const auto hoverAt = [](TListScrollBar& bar, int along) {
    const POINT p = Along(bar, along);
    MouseMove(bar.Handle(), p.x, p.y);
  };
  return {vertical ? L"Vertical" : L"Horizontal",
          {ScrollBar(g, vertical, L"normal", nullptr),
           ScrollBar(g, vertical, L"thumb hover",
                     [hoverAt](TListScrollBar& bar) { hoverAt(bar, ThumbMiddle(bar)); }),
           ScrollBar(g, vertical, L"arrow hover",
                     [hoverAt](TListScrollBar& bar) { hoverAt(bar, kBarLength - 7); }),
           ScrollBar(g, vertical, L"dragging",
                     [hoverAt](TListScrollBar& bar) {
                       // Both points are computed before any mouse input, from the thumb's
                       // starting place, so the drag goes 30 pixels beyond where the thumb began.
                       const POINT from = Along(bar, ThumbMiddle(bar));
                       const POINT to = Along(bar, ThumbMiddle(bar) + 30);
                       hoverAt(bar, ThumbMiddle(bar));
                       MouseDown(bar.Handle(), from.x, from.y);
                       MouseMove(bar.Handle(), to.x, to.y, true);
                     })},
          vertical ? 0 : 1};  // the horizontal bars one under the other
}

GalleryCard ScrollBarCard(TGalleryWindow& g) {
  return {L"Scroll bars", L"TListScrollBar", {{ScrollBars(g, true), ScrollBars(g, false)}}};
}

// ---- indicators and pages ----

GalleryTile StepMarker(TGalleryWindow& g, const wchar_t* state, int picture) {
  return {state, 16, 16, Surface::Light, [&g, state, picture](int x, int y) {
            // A picture-only indicator: no tab stop.
            Note& marker = MakeNote(g, g.Handle(), x, y, 16, 16,
                                    {L"step_current.png", L"step_done.png"}, Use::Picture);
            marker.SetImageIndex(picture);  // the uninstall window's step display chooses
            Demo(g, NameOf(L"ImageNote", L"step_marker", state), ComponentKind::ImageButton,
                 L"step_marker", state, marker.Handle(), Nothing);
          }};
}

GalleryTile Busy(TGalleryWindow& g, const wchar_t* control, const wchar_t* file, int size) {
  // The tile is square and captioned with the file name. Its component name uses "playing", for
  // example "GifPlayer_BusyLarge_Playing".
  return {file, size, size, Surface::Light, [&g, control, file](int x, int y) {
            TGifPlayer& player = g.Make<TGifPlayer>();
            player.Create(g.Handle(), x, y, LoadSkinAnimation(file));
            Demo(g, NameOf(L"GifPlayer", control, L"playing"), ComponentKind::Other, control,
                 L"playing", player.Handle(), Nothing);
          }};
}

GalleryTile Pages(TGalleryWindow& g, const wchar_t* state, int shown) {
  // Each page gets a 16-pixel picture at (8, 12), centred in the 40-pixel height, and a label from
  // x = 30 to the right edge.
  return {state, 130, 40, Surface::Light, [&g, state, shown](int x, int y) {
            TPageNote& note = g.Make<TPageNote>();
            note.Create(g.Handle(), x, y, 130, 40, g.NextId());
            note.SetColor(RGB(0xFF, 0xFF, 0xFF));
            struct PageContent { const wchar_t* picture; const wchar_t* text; };
            const PageContent contents[] = {{L"step_done.png", L"Uninstall steps"},
                                            {L"tree_registry.png", L"Leftover scan"},
                                            {L"log_file.png", L"Log"}};
            for (const PageContent& content : contents) {
              TPageTab* page = note.AddPage();
              // A page that cannot be added is skipped, and the contents after it move up one
              // page.
              if (page == nullptr) continue;
              TImageNote& picture = g.Make<TImageNote>();
              // The picture is a child of the page, so it appears only while that page is shown.
              picture.Create(page->Handle(), 8, 12, 16, 16);
              picture.AddSkinPicture(content.picture);
              picture.SetStretch(true);
              picture.SetImageIndex(0);
              MakeLabelOn(g, page->Handle(), {30, 0, 130, 40}, content.text, GalleryFont::Text,
                          kCategoryInk, LabelAlignment::Left);
            }
            note.SetTabIndex(shown);  // the owner shows the page it needs
            g.Components().Add(NameOf(L"PageNote", L"page_note", state), ComponentKind::Other,
                               note.Handle());
            g.AddDemo(L"page_note", state, note.Handle());
          }};
}

GalleryCard IndicatorCard(TGalleryWindow& g) {
  return {L"Step markers, busy pictures and pages",
          L"TImageNote, TPageNote",
          {{{L"Step marker", {StepMarker(g, L"current", 0), StepMarker(g, L"done", 1)}},
            {L"Busy picture",
             {Busy(g, L"busy", L"busy.gif", 16), Busy(g, L"busy_large", L"busy_large.gif", 32)}},
            {L"Page control", {Pages(g, L"page 1 shown", 0), Pages(g, L"page 2 shown", 1)}}}}};
}

}  // namespace

void BuildGalleryPage(TGalleryWindow& g) {
  // Cards are stacked by adding each card's returned height plus kGap to the y where it was
  // placed.
  const int fullWidth = kLeftWidth + kMargin + kRightWidth;
  // The title area card starts at y = 58, and both columns begin 10 pixels below it.
  const int top = kTop + g.PlaceCard(TitleAreaCard(g), kMargin, kTop, fullWidth) + kGap;
  // `left` is the y of the next card in the left column, not an x.
  int left = top;
  left += g.PlaceCard(WindowCard(g), kMargin, left, kLeftWidth) + kGap;
  g.PlaceCard(ScrollBarCard(g), kMargin, left, kLeftWidth);

  // The right column starts at 16 + 552 + 16 = 584, with the same margin between the columns as at
  // the left edge.
  const int rightX = kMargin + kLeftWidth + kMargin;
  RECT panel = {};
  // PlacePanelCard writes into `panel` the rectangle that AddListViewPanel then fills; the panel
  // is 300 pixels high.
  const int right = top + g.PlacePanelCard(L"Grouped list view", L"TkvListView", rightX, top,
                                           kRightWidth, kListHeight,
                                           L"The grouped list view's panel goes here.", panel) +
                    kGap;
  AddListViewPanel(g, panel);
  // The indicator card goes below the list view card, at the y returned by its placement.
  g.PlaceCard(IndicatorCard(g), rightX, right, kRightWidth);
}

}  // namespace tavik
