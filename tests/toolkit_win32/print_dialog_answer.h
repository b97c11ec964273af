#pragma once
// The user's answer to the printer dialog, given from a thread of the
// test's own while the thread under test shows the dialog.

#include <windows.h>

#include <atomic>
#include <string>
#include <thread>

namespace glazolad::testing {

// Presses the button `id` of the printer dialog once it is open on this
// thread, from a thread of its own; `choose`, when given, picks that
// printer in the dialog's list first.
class DialogAnswer {
public:
    // watched: a window of this thread, whether it takes input while the
    // dialog is open.
    DialogAnswer(int id, std::wstring choose = {}, HWND watched = nullptr)
        : m_thread([this, id, choose, watched, owner = GetCurrentThreadId()] {
              const DWORD until = GetTickCount() + 10000;
              while (!m_stop && GetTickCount() < until) {
                  HWND dialog = nullptr;
                  EnumThreadWindows(
                      owner,
                      [](HWND w, LPARAM found) {
                          wchar_t cls[16] = {};
                          GetClassNameW(w, cls, 16);
                          if (std::wstring(cls) == L"#32770" && IsWindowVisible(w)) {
                              *reinterpret_cast<HWND*>(found) = w;
                              return FALSE;
                          }
                          return TRUE;
                      },
                      reinterpret_cast<LPARAM>(&dialog));
                  if (dialog) {
                      m_watchedEnabled = watched && IsWindowEnabled(watched);
                      if (!choose.empty()) {
                          // The dialog's list of printers (cmb4).
                          const HWND list = GetDlgItem(dialog, 0x473);
                          const LRESULT at =
                              SendMessageW(list, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                           reinterpret_cast<LPARAM>(choose.c_str()));
                          SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
                          SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(0x473, CBN_SELCHANGE),
                                       reinterpret_cast<LPARAM>(list));
                      }
                      Sleep(50);
                      PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                                   reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
                      m_pressed = true;
                      return;
                  }
                  Sleep(20);
              }
          }) {}
    ~DialogAnswer() {
        m_stop = true;
        m_thread.join();
    }
    bool pressed() const { return m_pressed; }
    bool watchedEnabled() const { return m_watchedEnabled; }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_pressed{false};
    std::atomic<bool> m_watchedEnabled{true};
    std::thread m_thread;
};

} // namespace glazolad::testing
