/*
 * Counts nested modal loops, tracks the existing and active windows, routes descriptor reports to
 * callbacks and delays the destruction of windows. Watch handles hold only an id into m_watches,
 * so each report or change looks the entry up again. Queued windows wait in m_doomed until a
 * posted collect() or the destructor destroys them.
 */
#include "toolkit/model/toolkit.h"

#include "toolkit/model/form.h"

#include <algorithm>
#include <utility>

namespace glazolad::toolkit::model {

Toolkit::Toolkit(Native& native) : m_native(native), m_alive(std::make_shared<Toolkit*>(this)) {}

Toolkit::~Toolkit() {
    *m_alive = nullptr;
    m_doomed.clear();
    for (const auto& [id, watched] : m_watches) {
        if (watched.enabled) {
            m_native.unwatchDescriptor(id);
        }
    }
}

void Toolkit::messageBox(const std::string& text) {
    const Modal modal(m_modalDepth);
    m_native.runMessageBox(text);
}

std::optional<std::size_t> Toolkit::popup(PopupMenu& menu, std::optional<Point> at) {
    std::optional<std::size_t> chosen;
    {
        // The scope ends before Click runs, so a handler does not see this menu's own loop in
        // modal().
        const Modal modal(m_modalDepth);
        chosen = m_native.runPopupMenu(menu, at);
    }
    // An index past the end counts as dismissed: with 3 items, 3 gives nullopt.
    if (!chosen || *chosen >= menu.items().size() || !menu.items()[*chosen].enabled) {
        return std::nullopt;
    }
    menu.item(*chosen).Click.raise();
    return chosen;
}

void Toolkit::runModal(const std::function<void()>& dialog) {
    const Modal modal(m_modalDepth);
    dialog();
}

Control* Toolkit::focusedControl() const {
    return m_active ? m_active->focused() : nullptr;
}

// If window B is reported active before A is reported inactive, the late report for A leaves B in
// place.
void Toolkit::setActive(Form* form, bool active) {
    if (active) {
        m_active = form;
    } else if (m_active == form) {
        m_active = nullptr;
    }
}

void Toolkit::formMade(Form& form) {
    m_forms.push_back(&form);
}

void Toolkit::formGone(const Form& form) {
    if (m_active == &form) {
        m_active = nullptr;
    }
    std::erase(m_forms, &form);
    // Surviving windows may still point to the one going; those links are cleared so none dangles.
    for (Form* f : m_forms) {
        if (f->m_opener == &form) {
            f->m_opener = nullptr;
        }
        if (f->m_openChild == &form) {
            f->m_openChild = nullptr;
        }
    }
}

bool Toolkit::exists(const Form* form) const {
    return std::find(m_forms.begin(), m_forms.end(), form) != m_forms.end();
}

Toolkit::Watch Toolkit::watch(int fd, std::function<void()> onReadable) {
    if (fd < 0) {
        return {};
    }
    // Ids count up and are not reused, so a late report for a released watch finds no entry.
    const int id = m_nextWatch++;
    m_watches[id] = Watched{fd, std::move(onReadable), true, false};
    m_native.watchDescriptor(id, fd);
    return Watch(this, id);
}

bool Toolkit::descriptorReadable(int id) {
    auto it = m_watches.find(id);
    if (it == m_watches.end() || !it->second.enabled || it->second.running) {
        return false;
    }
    // Blocks a second call when the callback opens a modal loop in which the descriptor is
    // reported again.
    it->second.running = true;
    // The callback may destroy its own watch: it runs from a copy, and the
    // entry is looked up again afterwards.
    const std::function<void()> call = it->second.onReadable;
    call();
    it = m_watches.find(id);
    if (it != m_watches.end()) {
        it->second.running = false;
    }
    return true;
}

Toolkit::Watch::Watch(Watch&& other) noexcept
    : m_toolkit(std::exchange(other.m_toolkit, nullptr)), m_id(other.m_id) {}

Toolkit::Watch& Toolkit::Watch::operator=(Watch&& other) noexcept {
    if (this != &other) {
        // The old watch must be unwatched and erased before its id is overwritten.
        release();
        m_toolkit = std::exchange(other.m_toolkit, nullptr);
        m_id = other.m_id;
    }
    return *this;
}

Toolkit::Watch::~Watch() {
    release();
}

void Toolkit::Watch::release() {
    if (!m_toolkit) {
        return;
    }
    auto it = m_toolkit->m_watches.find(m_id);
    if (it != m_toolkit->m_watches.end()) {
        if (it->second.enabled) {
            m_toolkit->m_native.unwatchDescriptor(m_id);
        }
        m_toolkit->m_watches.erase(it);
    }
    m_toolkit = nullptr;
}

void Toolkit::Watch::setEnabled(bool enabled) {
    if (!m_toolkit) {
        return;
    }
    auto it = m_toolkit->m_watches.find(m_id);
    if (it == m_toolkit->m_watches.end() || it->second.enabled == enabled) {
        return;
    }
    it->second.enabled = enabled;
    if (enabled) {
        m_toolkit->m_native.watchDescriptor(m_id, it->second.fd);
    } else {
        m_toolkit->m_native.unwatchDescriptor(m_id);
    }
}

void Toolkit::destroyLater(std::unique_ptr<Form> form) {
    if (!form) {
        return;
    }
    m_doomed.push_back(std::move(form));
    // One posted collect() takes all windows queued before it runs.
    if (m_collectPosted) {
        return;
    }
    m_collectPosted = true;
    // lock() fails once the toolkit is gone; the null check covers a call during its destructor,
    // after *m_alive is cleared.
    m_native.post([alive = std::weak_ptr<Toolkit*>(m_alive)] {
        if (const auto toolkit = alive.lock(); toolkit && *toolkit) {
            (*toolkit)->collect();
        }
    });
}

void Toolkit::collect() {
    // Reset before the windows die, so that a window queued by a destructor posts a collect() of
    // its own.
    m_collectPosted = false;
    // A window's destructor may queue another window.
    std::vector<std::unique_ptr<Form>> doomed = std::move(m_doomed);
    m_doomed.clear();
    doomed.clear();
}

} // namespace glazolad::toolkit::model
