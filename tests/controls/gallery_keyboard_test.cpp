// The control gallery worked with the keyboard alone, under Wine on the test display: the gallery
// window is shown in this process as tavik-gallery shows it, brought to the foreground, and real
// key presses (SendInput, through the system's input queue) are handled by the program's message
// loop (DispatchLoopMessage). The focus walks through the command controls in tab order, as an
// automation tool sees them (window class and text); Space and Enter on an image button run its
// click handler, and only its own (the gallery's event log).
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/image_note.h"
#include "controls/message_loop.h"
#include "gallery_window.h"

namespace tavik {
namespace {

// Handles messages through the program's loop until `keyMessage` (WM_KEYDOWN or WM_KEYUP) of
// `key` has been handled and nothing waits any more, or `limitMs` has passed: false then (with
// no key to wait for, true after `limitMs`).
bool HandleInputUpTo(UINT keyMessage, WPARAM key, DWORD limitMs = 5000) {
  const DWORD start = GetTickCount();
  bool handled = false;
  MSG message;
  while (GetTickCount() - start < limitMs) {
    if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (handled) return true;
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
      continue;
    }
    if (message.message == keyMessage && message.wParam == key) handled = true;
    DispatchLoopMessage(message);
  }
  return keyMessage == 0;
}

void Send(WORD key, bool up) {
  INPUT input = {};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = key;
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  SendInput(1, &input, sizeof(input));
}

// A user's key press: down and up (with Shift held around it when asked), handled.
bool Press(WORD key, bool shift = false) {
  if (shift) Send(VK_SHIFT, false);
  Send(key, false);
  Send(key, true);
  if (shift) Send(VK_SHIFT, true);
  return HandleInputUpTo(WM_KEYUP, shift ? VK_SHIFT : key);
}

struct Seen {
  std::wstring className, text;
  bool operator==(const Seen&) const = default;
};

Seen SeenAs(HWND window) {
  wchar_t className[64] = {}, text[128] = {};
  GetClassNameW(window, className, 64);
  GetWindowTextW(window, text, 128);
  return {className, text};
}

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

std::string Describe(const Seen& s) {
  return Narrow(s.className) + " \"" + Narrow(s.text) + "\"";
}

// The gallery's command controls in tab order: the title area's, the light surfaces', then the
// list view (whose text is the list panel's business).
std::vector<Seen> ExpectedTabOrder() {
  const std::wstring note = TImageNote::kClassName, label = L"TavikLabel";
  std::vector<Seen> order;
  const auto add = [&](int times, std::vector<Seen> group) {
    for (int i = 0; i < times; ++i) order.insert(order.end(), group.begin(), group.end());
  };
  add(6, {{note, L"Uninstall"}});                   // action tabs
  add(2, {{note, L"More"}});
  add(2, {{note, L"Batch Uninstall"}});             // batch switches
  add(3, {{note, L"Minimize"}, {note, L"Maximize"}, {note, L"Restore"}, {note, L"Close"}});
  add(2, {{note, L"Clear"}});                       // search clear buttons
  add(2, {{note, L"Standard"}, {note, L"Advanced"}});  // mode buttons
  add(3, {{note, L"All Programs"}});                // category buttons
  add(2, {{label, L"Online help"}});                // links; the third one is disabled
  add(3, {{note, L"Select row"}});                  // check boxes
  add(1, {{L"SysListView32", L""}});
  return order;
}

bool SameControl(const Seen& seen, const Seen& expected) {
  if (expected.className == L"SysListView32") return seen.className == expected.className;
  return seen == expected;
}

class GalleryKeyboard : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gallery.Create());
    SetForegroundWindow(gallery.Handle());
    HandleInputUpTo(0, 0, 200);  // what showing the window posted
    ASSERT_EQ(GetForegroundWindow(), gallery.Handle()) << "the keys would go elsewhere";
    // The focus is on the window, or on the list view, the last tab stop, which the script's
    // mouse clicked; either way Tab goes to the first command control.
    const HWND focus = GetFocus();
    ASSERT_TRUE(focus == gallery.Handle() || SeenAs(focus).className == L"SysListView32")
        << "the focus is on " << Describe(SeenAs(focus)) << " before any key";
    scripted = gallery.EventLog().size();
  }

  // Tabs until `name`'s control has the focus; false when a round found it nowhere.
  bool TabTo(const wchar_t* name) {
    const HWND target = gallery.Components().Control(name);
    for (size_t i = 0; i <= ExpectedTabOrder().size() && target != nullptr; ++i) {
      if (GetFocus() == target) return true;
      if (!Press(VK_TAB)) return false;
    }
    return GetFocus() == target && target != nullptr;
  }

  TImageNote& Note(const wchar_t* name) {
    return *dynamic_cast<TImageNote*>(TWindowBase::FromHandle(gallery.Components().Control(name)));
  }

  // The handlers that ran since the gallery's own script.
  std::vector<std::wstring> Handled() const {
    const auto& log = gallery.EventLog();
    return std::vector<std::wstring>(log.begin() + static_cast<std::ptrdiff_t>(scripted),
                                     log.end());
  }

  TGalleryWindow gallery{GalleryOptions{}};
  size_t scripted = 0;
};

TEST_F(GalleryKeyboard, TabWalksThroughTheCommandControlsInOrder) {
  const std::vector<Seen> expected = ExpectedTabOrder();
  std::vector<Seen> walked;
  for (size_t i = 0; i < expected.size(); ++i) {
    ASSERT_TRUE(Press(VK_TAB)) << "Tab number " << i + 1 << " was not handled";
    const HWND focus = GetFocus();
    ASSERT_NE(focus, nullptr);
    walked.push_back(SeenAs(focus));
    EXPECT_TRUE(SameControl(walked.back(), expected[i]))
        << "stop " << i + 1 << ": " << Describe(walked.back()) << ", expected "
        << Describe(expected[i]);
    if (auto* note = dynamic_cast<TImageNote*>(TWindowBase::FromHandle(focus)))
      EXPECT_TRUE(note->ShowsFocusMark()) << "stop " << i + 1 << ": no focus mark";
  }
  const HWND last = GetFocus();
  ASSERT_TRUE(Press(VK_TAB));
  EXPECT_EQ(SeenAs(GetFocus()), expected.front()) << "Tab after the last control wraps round";
  ASSERT_TRUE(Press(VK_TAB, true));
  EXPECT_EQ(GetFocus(), last) << "Shift+Tab goes back";
  ASSERT_TRUE(Press(VK_TAB, true));
  EXPECT_EQ(SeenAs(GetFocus()), expected[expected.size() - 2]);
  EXPECT_TRUE(Handled().empty()) << "moving the focus ran a handler";
}

TEST_F(GalleryKeyboard, SpaceAndEnterRunTheFocusedButtonsClickHandler) {
  // Space: pressed while held, clicked when released. The action tab becomes the selected one.
  ASSERT_TRUE(TabTo(L"ImageNote_ActionTab_Normal"));
  TImageNote& tab = Note(L"ImageNote_ActionTab_Normal");
  Send(VK_SPACE, false);
  ASSERT_TRUE(HandleInputUpTo(WM_KEYDOWN, VK_SPACE));
  EXPECT_TRUE(tab.Pressed()) << "Space held";
  EXPECT_EQ(tab.ImageIndex(), 2) << "the pressed picture while Space is held";
  EXPECT_TRUE(Handled().empty()) << "clicked before Space was released";
  Send(VK_SPACE, true);
  ASSERT_TRUE(HandleInputUpTo(WM_KEYUP, VK_SPACE));
  EXPECT_FALSE(tab.Pressed());
  EXPECT_EQ(tab.ImageIndex(), 3) << "the selected tab's picture";
  EXPECT_EQ(tab.CaptionColor(), RGB(0, 0, 0)) << "the selected tab's caption";
  EXPECT_EQ(Handled(), std::vector<std::wstring>{L"ImageNote_ActionTab_Normal Click"});

  // Enter: the batch switch turns over.
  ASSERT_TRUE(TabTo(L"ImageNote_BatchSwitch_Off"));
  ASSERT_EQ(Note(L"ImageNote_BatchSwitch_Off").ImageIndex(), 0);
  ASSERT_TRUE(Press(VK_RETURN));
  EXPECT_EQ(Note(L"ImageNote_BatchSwitch_Off").ImageIndex(), 1);

  // Enter on a mode button selects its mode; Space on the other gives the mode back.
  ASSERT_TRUE(TabTo(L"ImageNote_ModeStandard_Normal"));
  ASSERT_TRUE(Press(VK_RETURN));
  EXPECT_EQ(Note(L"ImageNote_ModeStandard_Normal").ImageIndex(), 1);
  EXPECT_EQ(Note(L"ImageNote_ModeAdvanced_Selected").ImageIndex(), 0);
  ASSERT_TRUE(Press(VK_TAB));
  ASSERT_TRUE(Press(VK_SPACE));
  EXPECT_EQ(Note(L"ImageNote_ModeStandard_Normal").ImageIndex(), 0);
  EXPECT_EQ(Note(L"ImageNote_ModeAdvanced_Selected").ImageIndex(), 1);

  const std::vector<std::wstring> expected = {
      L"ImageNote_ActionTab_Normal Click", L"ImageNote_BatchSwitch_Off Click",
      L"ImageNote_ModeStandard_Normal Click", L"ImageNote_ModeAdvanced_Selected Click"};
  EXPECT_EQ(Handled(), expected) << "exactly the focused buttons' handlers, once each";
}

}  // namespace
}  // namespace tavik
