#pragma once
// An event of a control or window: the callbacks connected to it, raised in
// the order they were connected. A callback may connect further callbacks
// (they run from the next raise on) and may raise the event again; the
// callbacks live as long as the event.

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace glazolad::toolkit::model {

template <class... Args> class Event {
public:
    using Callback = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void connect(Callback callback) {
        m_callbacks.push_back(std::make_unique<Callback>(std::move(callback)));
    }
    bool connected() const { return !m_callbacks.empty(); }

    void raise(Args... args) const {
        // Each callback has a place of its own, which stays where it is when
        // the list grows: a callback that connects another is not moved
        // while it runs. (An event nobody connected to holds no memory: the
        // windows have hundreds of them.)
        const std::size_t count = m_callbacks.size();
        for (std::size_t i = 0; i < count; ++i) {
            (*m_callbacks[i])(args...);
        }
    }

private:
    std::vector<std::unique_ptr<Callback>> m_callbacks;
};

} // namespace glazolad::toolkit::model
