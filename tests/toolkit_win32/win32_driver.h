#pragma once
// The user of the Win32 layer, for the tests: mouse presses and keys posted
// to the controls' windows and delivered by the layer's own message loop
// (its dialog manager included), as the system routes the user's input: a
// hidden or disabled window gets none.

#include "toolkit/model/buttons.h"
#include "toolkit/model/form.h"
#include "toolkit/model/label_frame.h"
#include "toolkit/model/list_box.h"
#include "toolkit/model/slider.h"
#include "toolkit/model/text_box.h"
#include "toolkit/win32/native_win32.h"

#include <commctrl.h>

#include <string>

namespace glazolad::toolkit::win32 {

struct Win32Driver {
    Win32Native layer;

    model::Native& native() { return layer; }
    void settle() {
        // Posted calls may post more; a few rounds deliver everything.
        for (int i = 0; i < 4; ++i) {
            layer.processPending();
        }
    }
    void show(model::Form& form) {
        form.show();
        form.activate();
        settle();
    }
    static bool reachable(HWND hwnd) { return IsWindowVisible(hwnd) && IsWindowEnabled(hwnd); }
    void press(HWND hwnd, POINT at, UINT down = WM_LBUTTONDOWN, UINT up = WM_LBUTTONUP) {
        if (!reachable(hwnd)) {
            return;
        }
        const LPARAM where = MAKELPARAM(at.x, at.y);
        PostMessageW(hwnd, down, down == WM_LBUTTONDOWN ? MK_LBUTTON : 0, where);
        PostMessageW(hwnd, up, 0, where);
        settle();
    }
    void click(model::Control& c) {
        const HWND hwnd = layer.handleOf(c);
        RECT r{};
        GetClientRect(hwnd, &r);
        // On the box of a check box or option, in the middle of a button.
        const bool box = c.kind() == model::ControlKind::CheckBox ||
                         c.kind() == model::ControlKind::OptionButton;
        press(hwnd, {box ? 6 : r.right / 2, r.bottom / 2});
    }
    // A key pressed and released on the window that has the focus.
    void key(WPARAM vk) {
        const HWND focus = GetFocus();
        if (!focus) {
            return;
        }
        PostMessageW(focus, WM_KEYDOWN, vk, 1);
        if (vk == VK_RETURN || vk == VK_ESCAPE || vk == VK_SPACE) {
            PostMessageW(focus, WM_CHAR, vk, 1);
        }
        PostMessageW(focus, WM_KEYUP, vk, static_cast<LPARAM>(0xC0000001));
        settle();
    }
    // The focus moved as a click on the control would move it.
    void focus(model::Control& c) {
        const HWND hwnd = layer.handleOf(c);
        if (reachable(hwnd)) {
            SetFocus(hwnd);
            settle();
        }
    }
    void type(model::TextBox& box, const std::string& text) {
        const HWND hwnd = layer.handleOf(box);
        if (!reachable(hwnd)) {
            return;
        }
        focus(box);
        SendMessageW(hwnd, EM_SETSEL, static_cast<WPARAM>(-1), -1);
        for (const wchar_t c : wide(text)) {
            PostMessageW(hwnd, WM_CHAR, c, 1);
        }
        settle();
    }
    void stepRight(model::Slider& slider) {
        focus(slider);
        key(VK_RIGHT);
    }
    void pick(model::ListBox& list, int index) {
        const HWND hwnd = layer.handleOf(list);
        RECT item{};
        SendMessageW(hwnd, LB_GETITEMRECT, static_cast<WPARAM>(index),
                     reinterpret_cast<LPARAM>(&item));
        press(hwnd, {(item.left + item.right) / 2, (item.top + item.bottom) / 2});
    }
};

} // namespace glazolad::toolkit::win32
