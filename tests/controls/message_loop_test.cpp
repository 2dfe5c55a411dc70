// The program's message loop under Wine: keyboard messages for the active window's controls go
// through the dialog manager (Tab moves the focus over the command controls, Enter clicks the
// focused one), a control that wants every key keeps them, and other windows and other messages
// are dispatched as they come. Keys are posted to the focused window, as the keyboard's are, and
// each one is handled by DispatchLoopMessage.
#include "controls/message_loop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/image_note.h"
#include "test_support/event_owner.h"

namespace tavik {
namespace {

using test::TEventOwner;

// An in-place editor's manner: it wants every key, and writes down those it gets.
class TKeyTaker : public TWindowBase {
 public:
  static constexpr const wchar_t* kClass = L"TavikKeyTakerTest";
  std::vector<WPARAM> keys;

  bool Create(HWND parent, int x) {
    if (!RegisterWindowClass(kClass, 0, nullptr)) return false;
    return CreateWindowFor(kClass, L"editor", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, x, 0, 30, 20,
                           parent, 0) != nullptr;
  }

 protected:
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_GETDLGCODE) return DLGC_WANTALLKEYS;
    if (message == WM_KEYDOWN) keys.push_back(wParam);
    return TWindowBase::OnMessage(message, wParam, lParam);
  }
};

void PumpThroughTheLoop() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchLoopMessage(message);
}

// Presses and releases a key on the focused window, as the keyboard would.
void Press(WPARAM key) {
  const HWND focus = GetFocus();
  PostMessageW(focus, WM_KEYDOWN, key, 1);
  PostMessageW(focus, WM_KEYUP, key, 1 | (LPARAM(3) << 30));
  PumpThroughTheLoop();
}

TEST(MessageLoop, KeysOfTheActiveWindowGoThroughTheDialogManager) {
  TEventOwner owner;
  ASSERT_TRUE(owner.Create(400, 200));
  ShowWindow(owner.Handle(), SW_SHOW);
  SetForegroundWindow(owner.Handle());
  ASSERT_EQ(GetActiveWindow(), owner.Handle());
  const DWORD command = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
  TImageNote first, last, picture, disabled;
  TKeyTaker editor;
  // In tab order: a button, a picture and a disabled button (both no tab stops), a button, an
  // editor.
  ASSERT_TRUE(first.Create(owner.Handle(), 0, 0, 30, 20, 0, command, L"First"));
  ASSERT_TRUE(picture.Create(owner.Handle(), 40, 0, 30, 20, 0, WS_CHILD | WS_VISIBLE, L"Step"));
  ASSERT_TRUE(disabled.Create(owner.Handle(), 80, 0, 30, 20, 0, command | WS_DISABLED, L"Off"));
  ASSERT_TRUE(last.Create(owner.Handle(), 120, 0, 30, 20, 0, command, L"Last"));
  ASSERT_TRUE(editor.Create(owner.Handle(), 160));
  owner.Watch(L"ImageNote_First", first.Handle(), {TEvent::Click});
  owner.Watch(L"ImageNote_Last", last.Handle(), {TEvent::Click});
  owner.Watch(L"ImageNote_Off", disabled.Handle(), {TEvent::Click});

  struct Step {
    const char* what;
    HWND focus;  // given before the key
    WPARAM key;
    HWND focusAfter;
    int clicks;      // of the two enabled buttons, so far
    size_t editorKeys;  // that the editor got itself, so far
  } steps[] = {
      {"Tab from the window", owner.Handle(), VK_TAB, first.Handle(), 0, 0},
      {"Tab past the picture and the disabled button", first.Handle(), VK_TAB, last.Handle(), 0,
       0},
      {"Tab to the editor", last.Handle(), VK_TAB, editor.Handle(), 0, 0},
      {"Tab in the editor stays there", editor.Handle(), VK_TAB, editor.Handle(), 0, 1},
      {"Enter in the editor is the editor's", editor.Handle(), VK_RETURN, editor.Handle(), 0, 2},
      {"Enter clicks the focused button", first.Handle(), VK_RETURN, first.Handle(), 1, 2},
      {"Space clicks it", last.Handle(), VK_SPACE, last.Handle(), 2, 2},
  };
  for (const Step& s : steps) {
    SetFocus(s.focus);
    Press(s.key);
    EXPECT_EQ(GetFocus(), s.focusAfter) << s.what;
    EXPECT_EQ(owner.Count(TEvent::Click), s.clicks) << s.what << ": " << owner.Kinds();
    EXPECT_EQ(editor.keys.size(), s.editorKeys) << s.what;
  }
  ASSERT_EQ(owner.seen.size(), 2u);
  EXPECT_EQ(owner.seen[0].name, L"ImageNote_First");
  EXPECT_EQ(owner.seen[1].name, L"ImageNote_Last");
}

TEST(MessageLoop, OnlyKeysForTheActiveWindowGoThroughTheDialogManager) {
  TEventOwner active, other;
  ASSERT_TRUE(active.Create());
  ASSERT_TRUE(other.Create());
  ShowWindow(other.Handle(), SW_SHOWNA);
  ShowWindow(active.Handle(), SW_SHOW);
  SetForegroundWindow(active.Handle());
  ASSERT_EQ(GetActiveWindow(), active.Handle());
  const DWORD command = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
  TImageNote mine, theirs;
  TKeyTaker editor;
  ASSERT_TRUE(mine.Create(active.Handle(), 0, 0, 20, 20, 0, command));
  ASSERT_TRUE(editor.Create(active.Handle(), 30));
  ASSERT_TRUE(theirs.Create(other.Handle(), 0, 0, 20, 20, 0, command));
  struct Case {
    const char* what;
    HWND to;
    UINT message;
    bool through;
  } cases[] = {
      {"key down for a button", mine.Handle(), WM_KEYDOWN, true},
      {"key up for a button", mine.Handle(), WM_KEYUP, true},
      {"character for a button", mine.Handle(), WM_CHAR, true},
      {"Alt+key for the window", active.Handle(), WM_SYSKEYDOWN, true},
      {"key for the editor", editor.Handle(), WM_KEYDOWN, false},
      {"key for another window's button", theirs.Handle(), WM_KEYDOWN, false},
      {"mouse on a button", mine.Handle(), WM_LBUTTONDOWN, false},
      {"paint of a button", mine.Handle(), WM_PAINT, false},
      {"thread message", nullptr, WM_KEYDOWN, false},
  };
  for (const Case& c : cases) {
    const MSG message = {c.to, c.message, VK_TAB, 1, 0, {0, 0}};
    EXPECT_EQ(GoesThroughDialogKeys(message, GetActiveWindow()), c.through) << c.what;
  }
  const MSG key = {mine.Handle(), WM_KEYDOWN, VK_TAB, 1, 0, {0, 0}};
  EXPECT_FALSE(GoesThroughDialogKeys(key, nullptr)) << "no active window";
}

TEST(MessageLoop, RunsUntilQuitAndGivesItsCode) {
  PostQuitMessage(7);
  EXPECT_EQ(RunMessageLoop(), 7);
}

}  // namespace
}  // namespace tavik
