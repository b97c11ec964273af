#pragma once
// The program's side of the window toolkit: the native layer it draws with,
// the modal loops (message boxes, pop-up menus, dialogs), the active window
// and the focused control, watches on file descriptors for the services that
// need one, and the windows waiting to be destroyed. One per program, on the
// user-interface thread; it outlives every window.

#include "toolkit/model/native.h"
#include "toolkit/model/popup_menu.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace glazolad::toolkit::model {

class Control;
class Form;

class Toolkit {
public:
    explicit Toolkit(Native& native);
    // Destroys the windows still waiting to be destroyed.
    ~Toolkit();
    Toolkit(const Toolkit&) = delete;
    Toolkit& operator=(const Toolkit&) = delete;

    Native& native() const { return m_native; }

    // ---- Modal loops: while one runs, no window takes the user's input;
    // timers, watches and posted calls go on. ----
    // A message box with only OK; returns when the user has pressed OK.
    void messageBox(const std::string& text);
    // Shows the menu at `at` (screen pixels) or at the pointer, modal; the
    // chosen command's Click runs before this returns. Gives the chosen
    // command's index, nullopt when the menu was dismissed (or the command
    // is disabled).
    std::optional<std::size_t> popup(PopupMenu& menu, std::optional<Point> at = std::nullopt);
    // Runs a dialog of a service (the printer dialog) as a modal loop.
    void runModal(const std::function<void()>& dialog);
    bool modal() const { return m_modalDepth > 0; }

    // While the model has the native layer draw (create, update, place), a
    // report that comes back is the toolkit's echo of the model's own value,
    // not the user's action: every control refuses it.
    class Drawing {
    public:
        explicit Drawing(Toolkit& toolkit) : m_depth(toolkit.m_drawing) { ++m_depth; }
        ~Drawing() { --m_depth; }
        Drawing(const Drawing&) = delete;
        Drawing& operator=(const Drawing&) = delete;

    private:
        int& m_depth;
    };
    bool drawing() const { return m_drawing > 0; }

    // The active window, and the control that has the focus in it.
    Form* activeForm() const { return m_active; }
    Control* focusedControl() const;

    // A watch on a file descriptor: onReadable runs on the user-interface
    // thread whenever the descriptor has data, never inside itself, until the
    // watch is destroyed or disabled. The toolkit outlives its watches.
    class Watch {
    public:
        Watch() = default;
        Watch(Watch&& other) noexcept;
        Watch& operator=(Watch&& other) noexcept;
        ~Watch();
        bool active() const { return m_toolkit != nullptr; }
        void setEnabled(bool enabled);

    private:
        friend class Toolkit;
        Watch(Toolkit* toolkit, int id) : m_toolkit(toolkit), m_id(id) {}
        void release();
        Toolkit* m_toolkit = nullptr;
        int m_id = 0;
    };
    // fd < 0 gives an inactive watch.
    Watch watch(int fd, std::function<void()> onReadable);
    // Native layer: descriptor watch `id` is readable. False when the watch
    // is gone, disabled, or inside its own call.
    bool descriptorReadable(int id);

    // Destroys the window from the event loop, after the current event.
    void destroyLater(std::unique_ptr<Form> form);

    // Whether form is one of the windows that exist now.
    bool exists(const Form* form) const;

private:
    friend class Form;
    void setActive(Form* form, bool active);
    void formMade(Form& form);
    void formGone(const Form& form);
    void collect();

    struct Watched {
        int fd = -1;
        std::function<void()> onReadable;
        bool enabled = true;
        bool running = false;
    };
    struct Modal {
        int& depth;
        explicit Modal(int& d) : depth(d) { ++depth; }
        ~Modal() { --depth; }
    };

    Native& m_native;
    Form* m_active = nullptr;
    int m_modalDepth = 0;
    int m_drawing = 0;
    std::map<int, Watched> m_watches;
    int m_nextWatch = 1;
    std::vector<Form*> m_forms; // every window that exists
    std::vector<std::unique_ptr<Form>> m_doomed;
    bool m_collectPosted = false;
    std::shared_ptr<Toolkit*> m_alive; // posted calls find the toolkit through it
};

} // namespace glazolad::toolkit::model
