#pragma once
// A notification area that records what the program asks of it and lets a
// test stand in for the user's mouse on the icon.

#include "toolkit/model/notification_area.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace glazolad::testing {

class FakeNotificationArea final : public toolkit::model::NotificationArea {
public:
    bool refuses = false;           // a desktop without a notification area
    std::string toolTip;            // the tool tip shown while added
    std::vector<std::string> calls; // "add TIP", "modify TIP", "remove", in order

    bool add(const std::string& tip) override {
        calls.push_back("add " + tip);
        if (refuses) {
            return false;
        }
        m_added = true;
        toolTip = tip;
        return true;
    }
    void modify(const std::string& tip) override {
        if (!m_added) {
            return;
        }
        calls.push_back("modify " + tip);
        toolTip = tip;
    }
    void remove() override {
        if (!m_added) {
            return;
        }
        calls.push_back("remove");
        m_added = false;
        toolTip.clear();
    }
    bool added() const override { return m_added; }

    // The mouse's messages on the icon, in order, as the area reports them;
    // nothing once the icon is gone (a handler may take it out).
    void mouse(std::initializer_list<int> messages) {
        for (const int message : messages) {
            if (!m_added || !onMouse) {
                return;
            }
            onMouse(message);
        }
    }
    void leftClick() { mouse({0x201, 0x202}); }
    void rightClick() { mouse({0x204, 0x205}); }
    // The desktop's shell restarted: the icon is gone until added again.
    void recreate() {
        m_added = false;
        toolTip.clear();
        if (onRecreated) {
            onRecreated();
        }
    }

private:
    bool m_added = false;
};

} // namespace glazolad::testing
