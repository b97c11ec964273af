/*
 * Gives a test one form on the Qt layer and a log of what its controls raise. make() creates a
 * control and connects a recorder to those of the looked-for signals that its type has. show()
 * lays out and activates the form, then empties the log, and take() lets pending events run and
 * hands the log over. So controls are made first, then shown, then acted on, with take() after an
 * action to see what it raised.
 */
#pragma once
// A window of the model on the Qt native layer, with every event its
// controls raise written down ("Name.Event", a slider's with its value).

#include "qt_driver.h"

#include "toolkit/layout/layout.h"
#include "toolkit/model/buttons.h"
#include "toolkit/model/form.h"
#include "toolkit/model/label_frame.h"
#include "toolkit/model/list_box.h"
#include "toolkit/model/slider.h"
#include "toolkit/model/text_box.h"
#include "toolkit/model/timer.h"
#include "toolkit/model/toolkit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace glazolad::toolkit::qt {

using Events = std::vector<std::string>;

struct QtWindow {
    QtNative native{"Глазолад"};
    model::Toolkit toolkit{native};
    std::unique_ptr<model::Form> form = std::make_unique<model::Form>(toolkit, "Settings_form");
    Events events;

    QtWindow() { native.setToolkit(toolkit); }
    ~QtWindow() {
        // Done here, not left to the members' own destruction, so that events still exists for the
        // recorders and settle() can deliver deferred deletions while native and toolkit are
        // alive.
        form.reset();
        settle();
    }

    template <class T> T& make(const std::string& name, model::Frame* container = nullptr) {
        T& c = form->create<T>(name, container);
        auto record = [this, &c](const char* event) {
            return [this, &c, event](auto&&...) {
                std::string line = c.name() + "." + event;
                // The value follows with no separator: a slider scrolled to 101 gives
                // "Name.Scroll101".
                if constexpr (requires { c.Scroll; }) {
                    line += std::to_string(c.value());
                }
                events.push_back(line);
            };
        };
        if constexpr (requires { c.Click; }) {
            c.Click.connect(record("Click"));
        }
        if constexpr (requires { c.Change; }) {
            c.Change.connect(record("Change"));
        }
        if constexpr (requires { c.Scroll; }) {
            c.Scroll.connect(record("Scroll"));
            c.MouseDown.connect(
                [this, &c](model::MouseButton) { events.push_back(c.name() + ".MouseDown"); });
            c.MouseUp.connect(
                [this, &c](model::MouseButton) { events.push_back(c.name() + ".MouseUp"); });
        }
        if constexpr (requires { c.LostFocus; }) {
            c.LostFocus.connect(record("LostFocus"));
        }
        if constexpr (requires { c.DblClick; }) {
            c.DblClick.connect(record("DblClick"));
        }
        return c;
    }

    // Lays the window out, shows and activates it, and forgets the events.
    ::testing::AssertionResult show(layout::Table table) {
        form->setLayout(std::move(table));
        form->show();
        form->activate();
        settle();
        events.clear();
        // Qt gives keyboard focus only inside the active window, so without this check a missing
        // LostFocus could be misread.
        if (QApplication::activeWindow() != window(*form)) {
            return ::testing::AssertionFailure() << "window did not become active";
        }
        return ::testing::AssertionSuccess();
    }
    Events take() {
        settle();
        return std::exchange(events, {});
    }
};

} // namespace glazolad::toolkit::qt
