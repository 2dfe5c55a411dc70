// TGlowLabel under Wine: what it paints (WM_PRINTCLIENT into a DIB), the text it hands to its
// draw-text procedure, and the size it takes.
#include "controls/glow_label.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "controls/dib_section.h"
#include "sys/handles.h"
#include "test_support/event_owner.h"
#include "test_support/print_client.h"

namespace tavik {
namespace {

class TOwner : public TWindowBase {
 public:
  static constexpr const wchar_t* kClass = L"TavikGlowLabelOwnerTest";
  bool Create() {
    if (!RegisterWindowClass(kClass, 0, nullptr)) return false;
    return CreateWindowFor(kClass, L"owner", WS_OVERLAPPEDWINDOW, 0, 0, 0, 400, 300, nullptr,
                           0) != nullptr;
  }
};

std::vector<std::uint32_t> Capture(HWND window) { return test::PrintClientRgb(window); }

int CountOf(const std::vector<std::uint32_t>& pixels, std::uint32_t colour) {
  int n = 0;
  for (auto p : pixels) n += p == colour;
  return n;
}

constexpr std::uint32_t kWhite = 0xFFFFFF, kSentinel = 0xFF00FF;

TEST(GlowLabel, PaintsItsText) {
  TOwner owner;
  ASSERT_TRUE(owner.Create());
  struct Case { const wchar_t* caption; bool enabled; bool inked; } cases[] = {
      {L"Uninstall", true, true}, {L"", true, false}, {L"   ", true, false},
      {L"Uninstall", false, true},
  };
  for (const Case& c : cases) {
    TGlowLabel label;
    label.SetColor(RGB(255, 255, 255));
    label.SetFontColor(RGB(0, 0, 0));
    ASSERT_TRUE(label.Create(owner.Handle(), 10, 10, c.caption));
    label.SetAutoSize(false);
    MoveWindow(label.Handle(), 10, 10, 120, 20, FALSE);
    EnableWindow(label.Handle(), c.enabled);
    const auto pixels = Capture(label.Handle());
    ASSERT_EQ(pixels.size(), 120u * 20u);
    const int inked = static_cast<int>(pixels.size()) - CountOf(pixels, kWhite);
    EXPECT_EQ(CountOf(pixels, kSentinel), 0);
    EXPECT_EQ(inked > 0, c.inked) << "\"" << std::wstring(c.caption).size() << " characters"
                                  << ", enabled " << c.enabled << ": " << inked << " inked";
  }
}

TEST(GlowLabel, DisabledTextIsDrawnTwice) {
  TOwner owner;
  ASSERT_TRUE(owner.Create());
  TGlowLabel label;
  ASSERT_TRUE(label.Create(owner.Handle(), 0, 0, L"Remove"));
  struct Drawn { std::wstring text; RECT rect; };
  std::vector<Drawn> drawn;
  label.SetDrawTextProcedure([&](HDC dc, std::wstring& text, RECT& rect, UINT format) {
    if ((format & DT_CALCRECT) == 0) drawn.push_back({text, rect});
    return DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect, format);
  });
  struct Case { bool enabled; int draws; } cases[] = {{true, 1}, {false, 2}};
  for (const Case& c : cases) {
    drawn.clear();
    EnableWindow(label.Handle(), c.enabled);
    Capture(label.Handle());
    ASSERT_EQ(static_cast<int>(drawn.size()), c.draws) << "enabled " << c.enabled;
    if (c.draws == 2) {
      EXPECT_EQ(drawn[0].rect.left, drawn[1].rect.left + 1);
      EXPECT_EQ(drawn[0].rect.top, drawn[1].rect.top + 1);
    }
    for (const auto& d : drawn) EXPECT_EQ(d.text, L"Remove");
  }
}

TEST(GlowLabel, WrappedTextWithEndEllipsisIsShortenedByWords) {
  TOwner owner;
  ASSERT_TRUE(owner.Create());
  TGlowLabel label;
  ASSERT_TRUE(label.Create(owner.Handle(), 0, 0, L""));
  label.SetWordWrap(true);
  label.SetEllipsisPosition(LabelEllipsis::End);
  EXPECT_FALSE(label.AutoSize()) << "an ellipsis turns auto size off";
  MoveWindow(label.Handle(), 0, 0, 120, 15, FALSE);
  std::vector<std::wstring> drawn;
  label.SetDrawTextProcedure([&](HDC dc, std::wstring& text, RECT& rect, UINT format) {
    if ((format & DT_CALCRECT) == 0) drawn.push_back(text);
    return DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect, format);
  });
  struct Case { const wchar_t* caption; bool shortened; } cases[] = {
      {L"one two three four five six seven eight nine ten eleven twelve thirteen fourteen", true},
      {L"short", false},
  };
  for (const Case& c : cases) {
    label.SetCaption(c.caption);
    drawn.clear();
    Capture(label.Handle());
    ASSERT_EQ(drawn.size(), 1u);
    const std::wstring& text = drawn[0];
    const std::wstring caption = c.caption;
    if (!c.shortened) {
      EXPECT_EQ(text, caption);
      continue;
    }
    ASSERT_GT(text.size(), 3u);
    EXPECT_EQ(text.substr(text.size() - 3), L"...") << text.size();
    const std::wstring words = text.substr(0, text.size() - 3);
    EXPECT_EQ(caption.compare(0, words.size(), words), 0) << "not the first words";
    EXPECT_GT(words.size(), 2u) << "nothing left";
    EXPECT_LT(words.size(), caption.size());
    EXPECT_EQ(caption[words.size()], L' ') << "cut inside a word";
  }
}

TEST(GlowLabel, AutoSizeFitsTheTextAndKeepsARightEdge) {
  TOwner owner;
  ASSERT_TRUE(owner.Create());
  struct Case { const wchar_t* caption; LabelAlignment alignment; } cases[] = {
      {L"A rather long caption for a label", LabelAlignment::Left},
      {L"A rather long caption for a label", LabelAlignment::Right},
      {L"", LabelAlignment::Left},
      {L"&", LabelAlignment::Left},
  };
  for (const Case& c : cases) {
    TGlowLabel label;
    label.SetAlignment(c.alignment);
    ASSERT_TRUE(label.Create(owner.Handle(), 100, 40, c.caption));
    EXPECT_TRUE(label.AutoSize());
    RECT bounds = {};
    GetWindowRect(label.Handle(), &bounds);
    MapWindowPoints(HWND_DESKTOP, owner.Handle(), reinterpret_cast<POINT*>(&bounds), 2);
    const WindowDc screen(nullptr);
    const SelectGuard font(screen.get(), label.Font());
    std::wstring measured = *c.caption != 0 ? c.caption : L" ";
    if (measured == L"&") measured = L" ";
    RECT text = {};
    DrawTextW(screen.get(), measured.c_str(), -1, &text, DT_CALCRECT | DT_EXPANDTABS);
    const int width = bounds.right - bounds.left;
    EXPECT_EQ(width, text.right) << "caption of " << std::wstring(c.caption).size();
    EXPECT_EQ(bounds.bottom - bounds.top, text.bottom) << "caption of "
                                                       << std::wstring(c.caption).size();
    EXPECT_GT(bounds.bottom - bounds.top, 0);
    if (c.alignment == LabelAlignment::Right)
      EXPECT_EQ(bounds.right, 100 + TGlowLabel::kDefaultWidth) << "right edge moved";
    else
      EXPECT_EQ(bounds.left, 100) << "left edge moved";
  }
}

TEST(GlowLabel, AutoSizeAndEllipsisExcludeEachOther) {
  TGlowLabel label;
  struct Case { bool autoSize; LabelEllipsis ellipsis; bool expectAuto; LabelEllipsis expect; }
  cases[] = {
      {true, LabelEllipsis::Path, false, LabelEllipsis::Path},
      {true, LabelEllipsis::None, true, LabelEllipsis::None},
      {false, LabelEllipsis::Word, false, LabelEllipsis::Word},
  };
  for (const Case& c : cases) {
    label.SetAutoSize(c.autoSize);
    label.SetEllipsisPosition(c.ellipsis);
    EXPECT_EQ(label.AutoSize(), c.expectAuto) << static_cast<int>(c.ellipsis);
    EXPECT_EQ(label.EllipsisPosition(), c.expect) << static_cast<int>(c.ellipsis);
  }
  label.SetAutoSize(true);
  EXPECT_EQ(label.EllipsisPosition(), LabelEllipsis::None) << "auto size turned on";
}

TEST(GlowLabel, AcceleratorFocusesTheFocusControl) {
  TOwner owner;
  ASSERT_TRUE(owner.Create());
  TGlowLabel label;
  ASSERT_TRUE(label.Create(owner.Handle(), 0, 0, L"&Name:"));
  HWND edit = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 0, 30, 80, 20,
                              owner.Handle(), nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(edit, nullptr);
  EXPECT_FALSE(label.Accelerate(L'n')) << "without a focus control";
  label.SetFocusControl(edit);
  EXPECT_FALSE(label.Accelerate(L'x'));
  EXPECT_TRUE(label.Accelerate(L'n'));
  DestroyWindow(edit);
  EXPECT_EQ(label.FocusControl(), nullptr) << "the focus control is gone";
  EXPECT_FALSE(label.Accelerate(L'n'));
}

TEST(GlowLabel, RaisesMouseEnterLeaveAndClickToItsOwner) {
  using test::TEventOwner;
  struct Step { UINT message; int x, y; };
  struct Case {
    const char* what;
    std::vector<Step> steps;
    const char* events;
  } cases[] = {
      {"comes and goes",
       {{WM_MOUSEMOVE, 3, 3}, {WM_MOUSEMOVE, 4, 3}, {WM_MOUSELEAVE, 0, 0},
        {WM_MOUSELEAVE, 0, 0}, {WM_MOUSEMOVE, 3, 3}},
       "MouseEnter MouseLeave MouseEnter"},
      {"clicked", {{WM_MOUSEMOVE, 3, 3}, {WM_LBUTTONDOWN, 3, 3}, {WM_LBUTTONUP, 4, 4}},
       "MouseEnter Click"},
      {"released outside",
       {{WM_MOUSEMOVE, 3, 3}, {WM_LBUTTONDOWN, 3, 3}, {WM_MOUSEMOVE, 300, 3},
        {WM_LBUTTONUP, 300, 3}},
       "MouseEnter MouseLeave"},
      {"released without a press", {{WM_MOUSEMOVE, 3, 3}, {WM_LBUTTONUP, 3, 3}}, "MouseEnter"},
      {"leave while held, back and released",
       {{WM_MOUSEMOVE, 3, 3}, {WM_LBUTTONDOWN, 3, 3}, {WM_MOUSELEAVE, 0, 0},
        {WM_MOUSEMOVE, -2, 3}, {WM_MOUSEMOVE, 2, 3}, {WM_LBUTTONUP, 2, 3}},
       "MouseEnter MouseLeave MouseEnter Click"},
  };
  for (const Case& c : cases) {
    TEventOwner owner;
    ASSERT_TRUE(owner.Create()) << c.what;
    TGlowLabel label;
    ASSERT_TRUE(label.Create(owner.Handle(), 0, 0, L"Online help")) << c.what;
    owner.Watch(L"Label_OnlineHelp", label.Handle(),
                {TEvent::MouseEnter, TEvent::MouseLeave, TEvent::Click});
    for (const Step& step : c.steps)
      SendMessageW(label.Handle(), step.message, step.message == WM_LBUTTONDOWN ? MK_LBUTTON : 0,
                   MAKELPARAM(static_cast<WORD>(step.x), static_cast<WORD>(step.y)));
    EXPECT_EQ(owner.Kinds(), c.events) << c.what;
    EXPECT_NE(GetCapture(), label.Handle()) << c.what << ": the capture stayed";
  }
}

// A link label made with WS_TABSTOP is a command; a plain label stays out of the dialog
// manager's way.
TEST(GlowLabel, LinkLabelWorksFromTheKeyboard) {
  using test::TEventOwner;
  constexpr LPARAM kFirst = 1, kRepeat = 1 | (LPARAM(1) << 30), kUp = 1 | (LPARAM(3) << 30);
  struct Key { UINT message; WPARAM key; LPARAM flags; };
  struct Case {
    const char* what;
    DWORD style;
    std::vector<Key> keys;
    int clicks;
  } cases[] = {
      {"link: Enter", WS_TABSTOP, {{WM_KEYDOWN, VK_RETURN, kFirst}, {WM_KEYUP, VK_RETURN, kUp}}, 1},
      {"link: Enter held", WS_TABSTOP,
       {{WM_KEYDOWN, VK_RETURN, kFirst}, {WM_KEYDOWN, VK_RETURN, kRepeat}}, 1},
      {"link: Space", WS_TABSTOP, {{WM_KEYDOWN, VK_SPACE, kFirst}, {WM_KEYUP, VK_SPACE, kUp}}, 1},
      {"link: Space pressed only", WS_TABSTOP, {{WM_KEYDOWN, VK_SPACE, kFirst}}, 0},
      {"link: Space pressed, focus lost", WS_TABSTOP,
       {{WM_KEYDOWN, VK_SPACE, kFirst}, {WM_KILLFOCUS, 0, 0}, {WM_KEYUP, VK_SPACE, kUp}}, 0},
      {"link: BM_CLICK", WS_TABSTOP, {{BM_CLICK, 0, 0}}, 1},
  };
  for (const Case& c : cases) {
    TEventOwner owner;
    ASSERT_TRUE(owner.Create()) << c.what;
    TGlowLabel label;
    ASSERT_TRUE(label.Create(owner.Handle(), 0, 0, L"Online help", 0, TGlowLabel::kDefaultWidth,
                             TGlowLabel::kDefaultHeight, WS_CHILD | WS_VISIBLE | c.style))
        << c.what;
    owner.Watch(L"Label_OnlineHelp", label.Handle(), {TEvent::Click});
    for (const Key& k : c.keys) SendMessageW(label.Handle(), k.message, k.key, k.flags);
    EXPECT_EQ(owner.Count(TEvent::Click), c.clicks) << c.what;
  }

  TEventOwner owner;
  ASSERT_TRUE(owner.Create());
  TGlowLabel link, plain;
  ASSERT_TRUE(link.Create(owner.Handle(), 0, 0, L"Online help", 0, 80, 16,
                          WS_CHILD | WS_VISIBLE | WS_TABSTOP));
  ASSERT_TRUE(plain.Create(owner.Handle(), 0, 20, L"Version:"));
  MSG enter = {link.Handle(), WM_KEYDOWN, VK_RETURN, kFirst, 0, {0, 0}};
  EXPECT_EQ(SendMessageW(link.Handle(), WM_GETDLGCODE, VK_RETURN, reinterpret_cast<LPARAM>(&enter)),
            DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON | DLGC_WANTMESSAGE);
  EXPECT_EQ(SendMessageW(link.Handle(), WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);
  enter.hwnd = plain.Handle();
  EXPECT_EQ(SendMessageW(plain.Handle(), WM_GETDLGCODE, VK_RETURN,
                         reinterpret_cast<LPARAM>(&enter)),
            0);
  owner.Watch(L"Label_Version", plain.Handle(), {TEvent::Click});
  SendMessageW(plain.Handle(), WM_KEYDOWN, VK_RETURN, kFirst);
  EXPECT_EQ(owner.Count(TEvent::Click), 0) << "a plain label is no command";
}

TEST(GlowLabel, LinkLabelShowsAFocusMarkWhileFocused) {
  TOwner owner;
  ASSERT_TRUE(owner.Create());
  ShowWindow(owner.Handle(), SW_SHOWNA);
  TGlowLabel link;
  link.SetAutoSize(false);
  ASSERT_TRUE(link.Create(owner.Handle(), 0, 0, L"Online help", 0, 80, 16,
                          WS_CHILD | WS_VISIBLE | WS_TABSTOP));
  link.SetColor(RGB(255, 255, 255));
  const auto plain = Capture(link.Handle());
  ASSERT_EQ(plain.size(), 80u * 16u);
  SetFocus(link.Handle());
  ASSERT_EQ(GetFocus(), link.Handle());
  EXPECT_TRUE(link.ShowsFocusMark());
  const auto focused = Capture(link.Handle());
  EXPECT_NE(focused, plain) << "no focus mark";
  // The mark is a dotted frame at the edge: the text in the middle is unchanged.
  int changedInside = 0;
  for (int y = 2; y < 14; ++y)
    for (int x = 2; x < 78; ++x) changedInside += focused[y * 80 + x] != plain[y * 80 + x];
  EXPECT_EQ(changedInside, 0);
  SendMessageW(link.Handle(), WM_UPDATEUISTATE, MAKEWPARAM(UIS_SET, UISF_HIDEFOCUS), 0);
  EXPECT_FALSE(link.ShowsFocusMark());
  EXPECT_EQ(Capture(link.Handle()), plain) << "focus marks hidden";
  SendMessageW(link.Handle(), WM_UPDATEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
  EXPECT_EQ(Capture(link.Handle()), focused);
  SetFocus(owner.Handle());
  EXPECT_EQ(Capture(link.Handle()), plain) << "the focus went";
}

}  // namespace
}  // namespace tavik
