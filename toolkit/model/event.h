#pragma once
// An event of a control or window: the callbacks connected to it, raised in
// the order they were connected. A callback may connect further callbacks
// (they run from the next raise on) and may raise the event again; the
// callbacks live as long as the event.

#include <cstddef>
#include <functional>
#include <list>
#include <utility>

namespace glazolad::toolkit::model {

template <class... Args> class Event {
public:
    using Callback = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void connect(Callback callback) { m_callbacks.push_back(std::move(callback)); }
    bool connected() const { return !m_callbacks.empty(); }

    void raise(Args... args) const {
        // A list keeps its elements where they are when it grows, so a
        // callback that connects another is not moved while it runs.
        auto callback = m_callbacks.begin();
        for (std::size_t count = m_callbacks.size(); count > 0; --count, ++callback) {
            (*callback)(args...);
        }
    }

private:
    // A list: an event nobody connects to (most of them) holds no memory.
    std::list<Callback> m_callbacks;
};

} // namespace glazolad::toolkit::model
