// TGalleryWindow: one window that shows the program's skinned controls, each in each of its
// states, side by side with a caption under each, for people to look at and for the gallery
// test to check on a screenshot.
//
// The page is made of cards. A card holds lines of groups; a group is a titled row (or grid) of
// tiles; a tile is a chip of the surface that its controls are made for (the slate title area, a
// dialog header, the category column, the search box or a light surface) with the demo instances
// on it and a caption under it. The gallery builds the page, shows it, then plays its script: the
// mouse messages that bring each instance into its state (held_control.h). An instance is a whole
// window or a part of one (a row or a header item of the list view). Each instance's control is
// named in the gallery's component table ("ImageNote_ActionTab_Normal"); what the gallery does
// when a control raises an event is bound to that name, and every handler that runs is written
// to the event log ("ImageNote_ActionTab_Normal Click"). With a manifest path it then
// writes every instance's place on the screen to that file (JSON):
//   {"window": {"x", "y", "w", "h"}, "instances": [{"control", "state", "x", "y", "w", "h"}, ...],
//    "layout_faults": [text, ...]}
// where a layout fault names a card whose content does not fit it or the window.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "controls/dib_section.h"
#include "controls/window_base.h"
#include "sys/handles.h"

namespace tavik {

enum class Surface { Slate, Header, Side, Search, Light };
enum class GalleryFont { Text, Bold, Underline, Title, Heading };

struct GalleryTile {
  std::wstring caption;
  int width = 0, height = 0;  // the instances' area on the chip
  Surface surface = Surface::Light;
  // Creates the tile's instances with their top left at (x, y) of the gallery's client area.
  std::function<void(int x, int y)> make;
};

struct GalleryGroup {
  std::wstring title;
  std::vector<GalleryTile> tiles;
  int columns = 0;  // tiles a row; 0: all in one row
};

struct GalleryCard {
  std::wstring title;
  std::wstring kind;  // the controls' class, shown beside the title
  std::vector<std::vector<GalleryGroup>> lines;
};

struct GalleryOptions {
  std::wstring manifest;     // empty: none written
  unsigned exitAfterMs = 0;  // 0: stays open until closed
};

class TGalleryWindow : public TWindowBase {
 public:
  static constexpr const wchar_t* kClassName = L"TavikGallery";
  static constexpr int kClientWidth = 1216, kClientHeight = 752;

  explicit TGalleryWindow(GalleryOptions options);
  ~TGalleryWindow() override;

  // Makes the window and its page, shows it and plays the script; false on failure.
  bool Create();

  // For the page's builders (gallery_page.cpp, list_panel.cpp):
  // An object that lives as long as the gallery (a control, or what controls refer to).
  template <class T, class... Args>
  T& Make(Args&&... args) {
    auto object = std::make_unique<Owned<T>>(std::forward<Args>(args)...);
    T& made = object->object;
    owned_.push_back(std::move(object));
    return made;
  }
  // A demo instance for the manifest: the whole of `window`.
  void AddDemo(const std::wstring& control, const std::wstring& state, HWND window);
  // A demo instance that is a part of `window`: `area`, in its client coordinates.
  void AddDemoArea(const std::wstring& control, const std::wstring& state, HWND window,
                   const RECT& area);
  // A step of the script; the steps run in order once the window is shown.
  void Script(std::function<void()> step);
  HFONT Font(GalleryFont which) const { return fonts_[static_cast<int>(which)].get(); }

  // The handlers that ran, in order: the component's name, a blank and the event's name.
  const std::vector<std::wstring>& EventLog() const { return eventLog_; }
  bool HandleEvent(TControlEvent& event) override;
  // A new control id.
  UINT NextId() { return nextId_++; }

  // Lays a card out with its top left at (x, y), `width` wide, and makes its instances; its
  // height.
  int PlaceCard(const GalleryCard& card, int x, int y, int width);
  // A card whose body is an empty panel, `height` high, for a builder of its own: its height;
  // the panel's rectangle in `panel`. `placeholder` is painted there until something covers it.
  int PlacePanelCard(const std::wstring& title, const std::wstring& kind, int x, int y,
                     int width, int height, const std::wstring& placeholder, RECT& panel);

 protected:
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  bool OnCreate(const CREATESTRUCTW& create) override;
  void OnDestroy() override;
  bool OnPaint(HDC dc, const RECT& area) override;
  bool PaintsWholeClient() const override { return true; }

 private:
  struct Demo {
    std::wstring control, state;
    HWND window;
    bool whole;  // the window's client area; otherwise `area`
    RECT area;
  };
  struct OwnedBase {
    virtual ~OwnedBase() = default;
  };
  template <class T>
  struct Owned : OwnedBase {
    template <class... Args>
    explicit Owned(Args&&... args) : object(std::forward<Args>(args)...) {}
    T object;
  };
  struct Text {
    RECT rect;
    std::wstring text;
    GalleryFont font;
    COLORREF colour;
    UINT format;
  };
  struct Chip {
    RECT rect;
    Surface surface;
  };
  struct Card {
    RECT rect;
  };

  int TextWidth(const std::wstring& text, GalleryFont font) const;
  SIZE TileSize(const GalleryTile& tile) const;
  SIZE GroupSize(const GalleryGroup& group) const;
  void PlaceGroup(const GalleryGroup& group, int x, int y);
  void AddCard(const RECT& rect, const std::wstring& title);
  void RunScript();
  bool WriteManifest() const;
  void DrawSurface(HDC dc, const Chip& chip) const;

  GalleryOptions options_;
  std::vector<std::unique_ptr<OwnedBase>> owned_;
  std::vector<Demo> demos_;
  std::vector<std::function<void()>> script_;
  std::vector<Card> cards_;
  std::vector<Chip> chips_;
  std::vector<Text> texts_;
  std::vector<RECT> placeholders_;
  UniqueFont fonts_[5];
  std::vector<std::wstring> eventLog_;
  DibSection slate_, header_, side_, logo_;
  UINT nextId_ = 100;
  // Cards whose lines or bottom do not fit: the manifest lists them ("layout_faults").
  std::vector<std::wstring> layoutFaults_;
};

}  // namespace tavik
