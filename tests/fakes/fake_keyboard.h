#pragma once
// A keyboard whose keys the test presses and releases. The went-down bit
// follows the real rule: set when a key goes down, cleared by a query of that
// key. Each change also makes fileDescriptor() readable, as a real key event
// would, until processEvents() takes it in.

#include "core/keyboard.h"

#include <fcntl.h>
#include <unistd.h>

#include <map>
#include <vector>

namespace glazolad::testing {

class FakeKeyboard final : public Keyboard {
public:
    bool eventsArrive = true; // what eventDriven() answers
    std::vector<int> queries; // every virtual key asked, in order
    int processed = 0;        // calls of processEvents()

    FakeKeyboard() {
        if (::pipe2(m_pipe, O_NONBLOCK | O_CLOEXEC) != 0) {
            m_pipe[0] = m_pipe[1] = -1;
        }
    }
    ~FakeKeyboard() override {
        for (int fd : m_pipe) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
    }
    FakeKeyboard(const FakeKeyboard&) = delete;
    FakeKeyboard& operator=(const FakeKeyboard&) = delete;

    void press(int virtualKey) {
        Key& key = m_keys[virtualKey];
        if (!key.down) {
            key.wentDown = true;
        }
        key.down = true;
        signal();
    }
    void release(int virtualKey) {
        m_keys[virtualKey].down = false;
        signal();
    }
    // Down and up again between two queries.
    void tap(int virtualKey) {
        press(virtualKey);
        release(virtualKey);
    }
    bool isDown(int virtualKey) const {
        const auto it = m_keys.find(virtualKey);
        return it != m_keys.end() && it->second.down;
    }

    std::int16_t GetAsyncKeyState(int virtualKey) override {
        queries.push_back(virtualKey);
        Key& key = m_keys[virtualKey];
        std::int16_t state = 0;
        if (key.down) {
            state = static_cast<std::int16_t>(state | kKeyDown);
        }
        if (key.wentDown) {
            state = static_cast<std::int16_t>(state | kKeyWentDown);
        }
        key.wentDown = false;
        return state;
    }
    int fileDescriptor() const override { return m_pipe[0]; }
    bool eventDriven() const override { return eventsArrive; }
    bool processEvents() override {
        ++processed;
        char buffer[64];
        while (m_pipe[0] >= 0 && ::read(m_pipe[0], buffer, sizeof buffer) > 0) {
        }
        return escapeDown();
    }
    bool escapeDown() const override { return isDown(VirtualKey::Escape); }

private:
    struct Key {
        bool down = false;
        bool wentDown = false;
    };
    void signal() {
        if (m_pipe[1] >= 0) {
            const char byte = 1;
            [[maybe_unused]] const ssize_t n = ::write(m_pipe[1], &byte, 1);
        }
    }

    std::map<int, Key> m_keys;
    int m_pipe[2] = {-1, -1};
};

} // namespace glazolad::testing
