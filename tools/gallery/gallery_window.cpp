/*
 * Builds the gallery window, lays out its cards of control instances, paints the page behind those
 * instances and can write a JSON manifest of where each instance sits. The constructor makes the
 * fonts and loads the skin pictures. Create centres and creates the window, runs the script steps
 * that put instances into their states, and starts the timers. The Place methods and AddCard fill
 * the texts_, chips_, cards_ and placeholders_ lists and call each tile's make. OnPaint draws only
 * from those lists, and the layout faults they record go into the manifest.
 */
#include "gallery_window.h"

#include <algorithm>

#include "cli/json_writer.h"
#include "controls/buffered_paint.h"
#include "controls/skin.h"
#include "gallery_page.h"
#include "sys/atomic_file.h"

namespace tavik {

namespace {

// Timer ids. Each timer is killed the first time it fires, so each acts only once.
constexpr UINT_PTR kManifestTimer = 1, kExitTimer = 2;
// The script's last repaints reach the screen before the manifest says that the page is ready.
constexpr UINT kManifestDelayMs = 400;

// The page's measures.
constexpr int kHeaderHeight = 48;
// All measures are in pixels of the gallery's client area.
constexpr int kCardRadius = 10;
constexpr int kCardPadding = 12;
constexpr int kCardTitleHeight = 30;
constexpr int kGroupTitleHeight = 16;
constexpr int kChipPadding = 6;
constexpr int kChipMinWidth = 36;
constexpr int kChipRadius = 8;
constexpr int kCaptionGap = 3;
constexpr int kCaptionHeight = 14;
constexpr int kTileGap = 8;
constexpr int kRowGap = 6;
constexpr int kGroupGap = 26;
constexpr int kLineGap = 10;

// Its colours, 0xBBGGRR.
constexpr COLORREF kPage = RGB(0xEC, 0xEF, 0xF3);
constexpr COLORREF kCard = RGB(0xFF, 0xFF, 0xFF);
constexpr COLORREF kCardBorder = RGB(0xDA, 0xE0, 0xE6);
constexpr COLORREF kChipLight = RGB(0xF5, 0xF7, 0xF9);
constexpr COLORREF kChipBorder = RGB(0xE3, 0xE7, 0xEB);
constexpr COLORREF kSearchFocus = RGB(0xAF, 0xBB, 0xBC);  // the search box with the focus
constexpr COLORREF kInk = RGB(0x2B, 0x32, 0x35);
constexpr COLORREF kGroupInk = RGB(0x4A, 0x55, 0x5C);
constexpr COLORREF kMuted = RGB(0x7A, 0x86, 0x90);
constexpr COLORREF kAccent = RGB(0x2D, 0x8C, 0xDB);

// A negative height asks GDI for that character height in logical units, not that cell height.
UniqueFont MakeFont(int height, int weight, bool underline) {
  return UniqueFont(CreateFontW(height, 0, 0, 0, weight, FALSE, underline ? TRUE : FALSE, FALSE,
                                DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                CLEARTYPE_QUALITY, DEFAULT_PITCH | FF_SWISS, L"Tahoma"));
}

void Fill(HDC dc, const RECT& rect, COLORREF colour) {
  const UniqueBrush brush(CreateSolidBrush(colour));
  FillRect(dc, &rect, brush.get());
}

// A rounded rectangle filled with `fill` and framed with `border`.
void RoundBox(HDC dc, const RECT& rect, int radius, COLORREF fill, COLORREF border) {
  // The guards are declared after the brush and pen, so they are destroyed before the objects they
  // selected.
  const UniqueBrush brush(CreateSolidBrush(fill));
  const UniquePen pen(CreatePen(PS_SOLID, 1, border));
  const SelectGuard brushSelected(dc, brush.get());
  const SelectGuard penSelected(dc, pen.get());
  RoundRect(dc, rect.left, rect.top, rect.right, rect.bottom, radius, radius);
}

}  // namespace

// Fonts are stored by the GalleryFont value cast to an index, and Font(font) reads them back the
// same way.
TGalleryWindow::TGalleryWindow(GalleryOptions options) : options_(std::move(options)) {
  fonts_[static_cast<int>(GalleryFont::Text)] = MakeFont(-11, FW_NORMAL, false);
  fonts_[static_cast<int>(GalleryFont::Bold)] = MakeFont(-11, FW_BOLD, false);
  fonts_[static_cast<int>(GalleryFont::Underline)] = MakeFont(-11, FW_NORMAL, true);
  fonts_[static_cast<int>(GalleryFont::Title)] = MakeFont(-13, FW_BOLD, false);
  fonts_[static_cast<int>(GalleryFont::Heading)] = MakeFont(-19, FW_BOLD, false);
  // A picture that fails to load is not an error here: DrawSurface tests it and falls back to a
  // plain rounded box.
  slate_ = LoadSkinPicture(L"title_back.png");
  header_ = LoadSkinPicture(L"dialog_header.png");
  side_ = LoadSkinPicture(L"side_back.png");
  logo_ = LoadSkinPicture(L"app_logo.png");
}

TGalleryWindow::~TGalleryWindow() {
  // The controls go first: their windows are the gallery's children. The fonts go last.
  owned_.clear();
  Destroy();
}

// Returns false if the class cannot be registered or the window cannot be created, and in that
// case starts no timers.
bool TGalleryWindow::Create() {
  if (!RegisterWindowClass(kClassName, 0, nullptr)) return false;
  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
  // Grows the wanted client size to the outer size the caption and frame need.
  RECT outer = {0, 0, kClientWidth, kClientHeight};
  AdjustWindowRectEx(&outer, style, FALSE, 0);
  const int width = outer.right - outer.left, height = outer.bottom - outer.top;
  // Starts from the whole screen, so if the work area query fails the window is still centred on
  // the screen.
  RECT work = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  // A window larger than the work area is pinned to its left or top edge rather than placed off
  // screen. For example, a work area 1920 wide and a window 1000 wide give x = left + 460. The 0L
  // matches RECT's LONG members.
  const int x = work.left + std::max(0L, (work.right - work.left - width) / 2);
  const int y = work.top + std::max(0L, (work.bottom - work.top - height) / 2);
  if (CreateWindowFor(kClassName, L"Tavik Uninstaller \x2014 control gallery", style, 0, x, y,
                      width, height, nullptr, 0) == nullptr)
    return false;
  // The window is shown and painted once before any script step runs.
  ShowWindow(Handle(), SW_SHOW);
  UpdateWindow(Handle());
  RunScript();
  // The manifest timer starts only when a path was given, and the exit timer only for a nonzero
  // delay.
  if (!options_.manifest.empty()) SetTimer(Handle(), kManifestTimer, kManifestDelayMs, nullptr);
  if (options_.exitAfterMs != 0) SetTimer(Handle(), kExitTimer, options_.exitAfterMs, nullptr);
  return true;
}

bool TGalleryWindow::OnCreate(const CREATESTRUCTW&) {
  // The heading and subtitle start at x 60, right of the logo that OnPaint draws from x 16 to 52.
  texts_.push_back({{60, 6, kClientWidth - 16, 30}, L"Control gallery", GalleryFont::Heading,
                    kInk, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX});
  texts_.push_back({{60, 28, kClientWidth - 16, 44},
                    L"Tavik Uninstaller's skinned controls in each of their states, drawn by "
                    L"the controls themselves and brought about by mouse messages or by the "
                    L"owning window.",
                    GalleryFont::Text, kMuted, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX});
  BuildGalleryPage(*this);
  return true;
}

void TGalleryWindow::OnDestroy() { PostQuitMessage(0); }

// A whole-window demo is measured from its window's client area when the manifest is written, so
// later resizing is reflected.
void TGalleryWindow::AddDemo(const std::wstring& control, const std::wstring& state,
                             HWND window) {
  demos_.push_back({control, state, window, true, {}});
}

// The area is in the client coordinates of `window`. It is stored once and used as given.
void TGalleryWindow::AddDemoArea(const std::wstring& control, const std::wstring& state,
                                 HWND window, const RECT& area) {
  demos_.push_back({control, state, window, false, area});
}

bool TGalleryWindow::HandleEvent(TControlEvent& event) {
  // The name comes from the registered component when the sender has one, otherwise from the event
  // itself.
  const Component* component = Components().FindByWindow(event.sender);
  const std::wstring name = component != nullptr ? component->name : std::wstring(event.name);
  // An event that the base handler does not accept is passed back unhandled and not logged.
  if (!TWindowBase::HandleEvent(event)) return false;
  eventLog_.push_back(name + L" " + EventName(event.kind));
  return true;
}

// Steps are kept in the order they are added and run once, in that order, by RunScript.
void TGalleryWindow::Script(std::function<void()> step) { script_.push_back(std::move(step)); }

void TGalleryWindow::RunScript() {
  for (const auto& step : script_) step();
  // The last instance pressed or dragged keeps its look, but the gallery's window gets the
  // mouse back.
  ReleaseCapture();
  // Repaints the gallery and every child synchronously, so each instance shows its scripted state
  // at once.
  RedrawWindow(Handle(), nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

LRESULT TGalleryWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_TIMER:
      // Killing the timer first makes the manifest a one-time write. GdiFlush pushes out batched
      // drawing before the positions are recorded.
      if (wParam == kManifestTimer) {
        KillTimer(Handle(), kManifestTimer);
        GdiFlush();
        WriteManifest();
        return 0;
      }
      if (wParam == kExitTimer) {
        KillTimer(Handle(), kExitTimer);
        // Posting WM_CLOSE closes the window the same way the system menu would.
        PostMessageW(Handle(), WM_CLOSE, 0, 0);
        return 0;
      }
      // Other timers go to the base window.
      break;
  }
  return TWindowBase::OnMessage(message, wParam, lParam);
}

// Returns whether the file was written. The window bounds are in screen coordinates.
bool TGalleryWindow::WriteManifest() const {
  JsonWriter json;
  json.BeginObject();
  RECT bounds = {};
  GetWindowRect(Handle(), &bounds);
  json.Key("window");
  json.BeginObject();
  json.Key("x");
  json.Integer(bounds.left);
  json.Key("y");
  json.Integer(bounds.top);
  json.Key("w");
  json.Integer(bounds.right - bounds.left);
  json.Key("h");
  json.Integer(bounds.bottom - bounds.top);
  json.EndObject();
  json.Key("instances");
  json.BeginArray();
  for (const Demo& demo : demos_) {
    // Converts the instance's top-left to screen coordinates. For example, an area {4, 4, 24, 24}
    // in a window whose client origin is at (100, 200) on screen gives x 104, y 204, w 20, h 20.
    RECT client = demo.area;
    if (demo.whole) GetClientRect(demo.window, &client);
    POINT origin = {client.left, client.top};
    ClientToScreen(demo.window, &origin);
    json.BeginObject();
    json.Key("control");
    json.String(demo.control);
    json.Key("state");
    json.String(demo.state);
    json.Key("x");
    json.Integer(origin.x);
    json.Key("y");
    json.Integer(origin.y);
    json.Key("w");
    json.Integer(client.right - client.left);
    json.Key("h");
    json.Integer(client.bottom - client.top);
    json.EndObject();
  }
  json.EndArray();
  json.Key("layout_faults");
  json.BeginArray();
  for (const std::wstring& fault : layoutFaults_) json.String(fault);
  json.EndArray();
  json.EndObject();
  // The manifest ends with a newline after the JSON text.
  return WriteFileAtomically(options_.manifest, json.Text() + "\n");
}

int TGalleryWindow::TextWidth(const std::wstring& text, GalleryFont font) const {
  // Measures against the screen's DC with the chosen font selected, so no window is needed.
  const WindowDc screen(nullptr);
  const SelectGuard selected(screen.get(), Font(font));
  SIZE size = {};
  GetTextExtentPoint32W(screen.get(), text.c_str(), static_cast<int>(text.size()), &size);
  return size.cx;
}

SIZE TGalleryWindow::TileSize(const GalleryTile& tile) const {
  // The chip is the tile plus padding on each side, at least kChipMinWidth. The tile is as wide as
  // the wider of chip and caption. For example, a 20×20 tile with a 50 px caption gives a chip 36
  // wide (32 is raised to 36), a tile 56 wide, and a height of 20 + 12 + 3 + 14 = 49.
  const int chip = std::max(tile.width + 2 * kChipPadding, kChipMinWidth);
  return {std::max(chip, TextWidth(tile.caption, GalleryFont::Text) + 6),
          tile.height + 2 * kChipPadding + kCaptionGap + kCaptionHeight};
}

SIZE TGalleryWindow::GroupSize(const GalleryGroup& group) const {
  const int count = static_cast<int>(group.tiles.size());
  // With columns set, tiles form a grid of equal cells, capped at the tile count. Without columns,
  // they form one row of their own widths.
  const int columns = group.columns > 0 ? std::min(group.columns, count) : count;
  // Rounds up, so 5 tiles in 3 columns take 2 rows. With no tiles the zero guard avoids dividing
  // by zero.
  const int rows = columns > 0 ? (count + columns - 1) / columns : 0;
  int cellWidth = 0, cellHeight = 0, rowWidth = 0;
  for (const GalleryTile& tile : group.tiles) {
    const SIZE size = TileSize(tile);
    cellWidth = std::max<int>(cellWidth, size.cx);
    cellHeight = std::max<int>(cellHeight, size.cy);
    rowWidth += size.cx + kTileGap;
  }
  const int width = group.columns > 0 ? columns * (cellWidth + kTileGap) - kTileGap
                                      : rowWidth - kTileGap;
  // The group is never narrower than its bold title.
  return {std::max(width, TextWidth(group.title, GalleryFont::Bold)),
          kGroupTitleHeight + rows * (cellHeight + kRowGap) - kRowGap};
}

// Must place tiles exactly as GroupSize measures them, because PlaceCard advances by GroupSize's
// result while PlaceGroup does the drawing.
void TGalleryWindow::PlaceGroup(const GalleryGroup& group, int x, int y) {
  texts_.push_back({{x, y, x + 400, y + kGroupTitleHeight}, group.title, GalleryFont::Bold,
                    kGroupInk, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX});
  int cellWidth = 0, chipHeight = 0;
  for (const GalleryTile& tile : group.tiles) {
    cellWidth = std::max<int>(cellWidth, TileSize(tile).cx);
    chipHeight = std::max(chipHeight, tile.height + 2 * kChipPadding);
  }
  // Equals the tallest TileSize height plus the row gap, matching GroupSize's row pitch.
  const int rowHeight = chipHeight + kCaptionGap + kCaptionHeight + kRowGap;
  int left = x, top = y + kGroupTitleHeight, column = 0;
  for (const GalleryTile& tile : group.tiles) {
    // A grid uses the shared cell width. A single row uses each tile's own width.
    const int tileWidth = group.columns > 0 ? cellWidth : static_cast<int>(TileSize(tile).cx);
    const int chipWidth = std::max(tile.width + 2 * kChipPadding, kChipMinWidth);
    // The chip is centred in its cell, and the control below is centred in the chip.
    const int chipLeft = left + (tileWidth - chipWidth) / 2;
    const RECT chip = {chipLeft, top, chipLeft + chipWidth, top + chipHeight};
    chips_.push_back({chip, tile.surface});
    // make receives the control's top-left in gallery client coordinates. A tile without make gets
    // only its chip and caption.
    if (tile.make)
      tile.make(chipLeft + (chipWidth - tile.width) / 2, top + (chipHeight - tile.height) / 2);
    // The caption box extends 10 px past each side of the cell, giving the centred caption room
    // beyond the cell edge.
    texts_.push_back({{left - 10, chip.bottom + kCaptionGap, left + tileWidth + 10,
                       chip.bottom + kCaptionGap + kCaptionHeight},
                      tile.caption, GalleryFont::Text, kMuted,
                      DT_CENTER | DT_SINGLELINE | DT_NOPREFIX});
    left += tileWidth + kTileGap;
    // Only a grid wraps. A columnless group stays on one row.
    if (group.columns > 0 && ++column == group.columns) {
      column = 0;
      left = x;
      top += rowHeight;
    }
  }
}

// Returns the card's height so the caller can stack the next card below it. The title and its kind
// share one strip, aligned left and right.
int TGalleryWindow::PlaceCard(const GalleryCard& card, int x, int y, int width) {
  texts_.push_back({{x + kCardPadding, y + 10, x + width - kCardPadding, y + 28}, card.title,
                    GalleryFont::Title, kInk, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX});
  texts_.push_back({{x + kCardPadding, y + 11, x + width - kCardPadding, y + 28}, card.kind,
                    GalleryFont::Text, kAccent, DT_RIGHT | DT_SINGLELINE | DT_NOPREFIX});
  int top = y + kCardTitleHeight;
  for (const auto& line : card.lines) {
    int left = x + kCardPadding, lineHeight = 0;
    for (const GalleryGroup& group : line) {
      const SIZE size = GroupSize(group);
      PlaceGroup(group, left, top);
      left += size.cx + kGroupGap;
      lineHeight = std::max<int>(lineHeight, size.cy);
    }
    // Removes the trailing group gap before comparing with the card's inner right edge. An
    // overflowing line is recorded as a fault but still placed.
    const int overflow = left - kGroupGap - (x + width - kCardPadding);
    if (overflow > 0)
      layoutFaults_.push_back(L"card \"" + card.title + L"\": a line is " +
                              std::to_wstring(overflow) + L" pixels too wide");
    top += lineHeight + kLineGap;
  }
  const int height = top - kLineGap + kCardPadding - y;
  AddCard({x, y, x + width, y + height}, card.title);
  return height;
}

// Reserves an empty panel of `height` under the title and hands its rectangle back through
// `panel`. Returns the card height, 30 + height + 12.
int TGalleryWindow::PlacePanelCard(const std::wstring& title, const std::wstring& kind, int x,
                                   int y, int width, int height, const std::wstring& placeholder,
                                   RECT& panel) {
  texts_.push_back({{x + kCardPadding, y + 10, x + width - kCardPadding, y + 28}, title,
                    GalleryFont::Title, kInk, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX});
  texts_.push_back({{x + kCardPadding, y + 11, x + width - kCardPadding, y + 28}, kind,
                    GalleryFont::Text, kAccent, DT_RIGHT | DT_SINGLELINE | DT_NOPREFIX});
  panel = {x + kCardPadding, y + kCardTitleHeight, x + width - kCardPadding,
           y + kCardTitleHeight + height};
  AddCard({x, y, x + width, panel.bottom + kCardPadding}, title);
  placeholders_.push_back(panel);
  // The placeholder text is centred in the panel, and the panel gets a dotted outline in OnPaint.
  texts_.push_back({panel, placeholder, GalleryFont::Text, kMuted,
                    DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX});
  return panel.bottom + kCardPadding - y;
}

void TGalleryWindow::AddCard(const RECT& rect, const std::wstring& title) {
  cards_.push_back({rect});
  // Only the right and bottom edges are checked against the client size.
  if (rect.right > kClientWidth || rect.bottom > kClientHeight)
    layoutFaults_.push_back(L"card \"" + title + L"\" reaches (" + std::to_wstring(rect.right) +
                            L", " + std::to_wstring(rect.bottom) + L"), beyond the window");
}

void TGalleryWindow::DrawSurface(HDC dc, const Chip& chip) const {
  const RECT& r = chip.rect;
  const DibSection* picture = nullptr;
  COLORREF colour = kChipLight;
  // Slate, Header and Side use a skin picture. Search and Light are plain fills.
  switch (chip.surface) {
    case Surface::Slate: picture = &slate_; break;
    case Surface::Header: picture = &header_; break;
    case Surface::Side: picture = &side_; break;
    case Surface::Search: colour = kSearchFocus; break;
    case Surface::Light: break;
  }
  // A missing picture falls back to the light fill with a border of the same colour. Only Light
  // gets a visible border.
  if (picture == nullptr || !*picture) {
    RoundBox(dc, r, kChipRadius, colour,
             chip.surface == Surface::Light ? kChipBorder : colour);
    return;
  }
  // A picture surface, clipped to the chip's rounded shape (a path: logical coordinates, so it
  // also holds when a control prints the page beneath it through a shifted origin).
  const int saved = SaveDC(dc);
  BeginPath(dc);
  // The extra pixel on the right and bottom lets the clipped picture cover the chip's full width
  // and height.
  RoundRect(dc, r.left, r.top, r.right + 1, r.bottom + 1, kChipRadius, kChipRadius);
  EndPath(dc);
  SelectClipPath(dc, RGN_AND);
  BlendPicture(dc, *picture, r.left, r.top, r.right - r.left, r.bottom - r.top);
  RestoreDC(dc, saved);
}

// Repaints the whole client area whatever the update rectangle, in back-to-front order: page,
// header with its 1 px rule, logo, cards, chips, placeholder outlines, then all texts on top.
bool TGalleryWindow::OnPaint(HDC dc, const RECT&) {
  RECT client = {};
  GetClientRect(Handle(), &client);
  Fill(dc, client, kPage);
  const RECT header = {0, 0, client.right, kHeaderHeight};
  Fill(dc, header, kCard);
  const RECT rule = {0, kHeaderHeight - 1, client.right, kHeaderHeight};
  Fill(dc, rule, kCardBorder);
  BlendPicture(dc, logo_, 16, 6, 36, 36);
  for (const Card& card : cards_) RoundBox(dc, card.rect, kCardRadius, kCard, kCardBorder);
  for (const Chip& chip : chips_) DrawSurface(dc, chip);
  if (!placeholders_.empty()) {
    // NULL_BRUSH leaves the panel's inside unfilled, so only the dotted frame is drawn.
    const UniquePen pen(CreatePen(PS_DOT, 1, kCardBorder));
    const SelectGuard penSelected(dc, pen.get());
    const SelectGuard brushSelected(dc, GetStockObject(NULL_BRUSH));
    for (const RECT& panel : placeholders_)
      Rectangle(dc, panel.left, panel.top, panel.right, panel.bottom);
  }
  // Text is drawn transparently so it sits on cards, chips and the page without painting a box.
  SetBkMode(dc, TRANSPARENT);
  for (const Text& text : texts_) {
    const SelectGuard selected(dc, Font(text.font));
    SetTextColor(dc, text.colour);
    // Copies the rectangle because DrawTextW takes a non-const pointer to it.
    RECT rect = text.rect;
    DrawTextW(dc, text.text.c_str(), static_cast<int>(text.text.size()), &rect, text.format);
  }
  return true;
}

}  // namespace tavik
