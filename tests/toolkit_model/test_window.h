#pragma once
// A window for the model's tests: made on a recording native layer, loaded
// and shown, so that it takes the user's input.

#include "recording_native.h"

#include "toolkit/model/buttons.h"
#include "toolkit/model/form.h"
#include "toolkit/model/label_frame.h"
#include "toolkit/model/list_box.h"
#include "toolkit/model/slider.h"
#include "toolkit/model/text_box.h"
#include "toolkit/model/timer.h"
#include "toolkit/model/toolkit.h"

#include <string>
#include <vector>

namespace glazolad::toolkit::model {

struct Shown {
    RecordingNative native;
    Toolkit toolkit{native};
    Form form{toolkit, "Settings_form"};
    std::vector<std::string> events; // "Name.Event", in the order raised

    Shown() = default;
    // Loads and shows the window, and forgets what the native layer was told.
    void show() {
        form.show();
        native.calls.clear();
    }
    // Makes a control and records its events.
    template <class T> T& make(const std::string& name, Frame* container = nullptr);
};

template <class T> T& Shown::make(const std::string& name, Frame* container) {
    T& c = form.create<T>(name, container);
    auto record = [this, &c](const char* event) {
        return [this, &c, event](auto&&...) { events.push_back(c.name() + "." + event); };
    };
    if constexpr (requires { c.Click; }) {
        c.Click.connect(record("Click"));
    }
    if constexpr (requires { c.Change; }) {
        c.Change.connect(record("Change"));
    }
    if constexpr (requires { c.Scroll; }) {
        c.Scroll.connect(record("Scroll"));
        c.MouseDown.connect(record("MouseDown"));
        c.MouseUp.connect(record("MouseUp"));
    }
    if constexpr (requires { c.LostFocus; }) {
        c.LostFocus.connect(record("LostFocus"));
    }
    if constexpr (requires { c.DblClick; }) {
        c.DblClick.connect(record("DblClick"));
    }
    if constexpr (requires { c.Tick; }) {
        c.Tick.connect(record("Tick"));
    }
    return c;
}

using Events = std::vector<std::string>;

} // namespace glazolad::toolkit::model
