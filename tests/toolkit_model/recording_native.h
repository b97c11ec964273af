#pragma once
// A native layer that draws nothing: it records what the model asks of it,
// measures text by a fixed rule (so that the geometry can be checked by
// hand), keeps the timers, watches and posted calls for the test to run,
// and lets a test act inside a modal loop.

#include "toolkit/model/control.h"
#include "toolkit/model/form.h"
#include "toolkit/model/native.h"
#include "toolkit/model/popup_menu.h"
#include "toolkit/model/text_box.h"
#include "toolkit/model/timer.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace glazolad::toolkit::model {

inline const char* propertyName(Property p) {
    switch (p) {
    case Property::Text:
        return "Text";
    case Property::Value:
        return "Value";
    case Property::Enabled:
        return "Enabled";
    case Property::Visible:
        return "Visible";
    case Property::Range:
        return "Range";
    case Property::Items:
        return "Items";
    case Property::Caret:
        return "Caret";
    case Property::Appearance:
        return "Appearance";
    }
    return "?";
}

inline const char* windowPropertyName(WindowProperty p) {
    switch (p) {
    case WindowProperty::Caption:
        return "Caption";
    case WindowProperty::Visible:
        return "Visible";
    case WindowProperty::Enabled:
        return "Enabled";
    case WindowProperty::Position:
        return "Position";
    case WindowProperty::Size:
        return "Size";
    case WindowProperty::Style:
        return "Style";
    case WindowProperty::Opener:
        return "Opener";
    case WindowProperty::TabOrder:
        return "TabOrder";
    }
    return "?";
}

// Text metrics by rule: each character 7 px wide (8 bold) at 9 points and
// 96 dpi, lines 16 px high; both grow with the points and the scale. Words
// wrap greedily at spaces.
class RuleMetrics : public TextMetrics {
public:
    static double factor(const Font& font, double scale) {
        return scale * (font.points > 0 ? font.points / 9.0 : 1.0);
    }
    static int charWidth(const Font& font, double scale) {
        return static_cast<int>(std::lround((font.bold ? 8 : 7) * factor(font, scale)));
    }
    static int lineHeight(const Font& font, double scale) {
        return static_cast<int>(std::lround(16 * factor(font, scale)));
    }

    Size measureText(const Font& font, std::string_view text, int wrapWidth,
                     double scale) override {
        ++measured;
        const int cw = charWidth(font, scale);
        const int lh = lineHeight(font, scale);
        if (wrapWidth <= 0) {
            return {static_cast<int>(characterCount(text)) * cw, lh};
        }
        // Greedy: words separated by single spaces.
        int lines = 1;
        int line = 0;
        int widest = 0;
        std::size_t start = 0;
        while (start <= text.size()) {
            std::size_t end = text.find(' ', start);
            if (end == std::string_view::npos) {
                end = text.size();
            }
            const int word = static_cast<int>(characterCount(text.substr(start, end - start))) * cw;
            const int needed = line == 0 ? word : line + cw + word;
            if (line > 0 && needed > wrapWidth) {
                ++lines;
                line = word;
            } else {
                line = needed;
            }
            widest = std::max(widest, line);
            start = end + 1;
        }
        return {std::min(widest, wrapWidth), lines * lh};
    }
    FontMetrics fontMetrics(const Font& font, double scale) override {
        return {lineHeight(font, scale), charWidth(font, scale)};
    }
    Chrome chrome(const Control& control, double scale) override {
        auto s = [scale](int px) { return static_cast<int>(std::lround(px * scale)); };
        switch (control.kind()) {
        case ControlKind::CheckBox:
        case ControlKind::OptionButton:
            return {s(20), s(2), s(2), s(2), s(18)};
        case ControlKind::CommandButton:
            return {s(10), s(5), s(10), s(5), s(24)};
        case ControlKind::TextBox:
            if (static_cast<const TextBox&>(control).multiLine()) {
                return {s(4), s(4), s(20), s(4), 0};
            }
            return {s(4), s(3), s(4), s(3), s(22)};
        case ControlKind::ComboBox:
            return {s(4), s(3), s(22), s(3), s(22)};
        case ControlKind::ListBox:
            return {s(2), s(2), s(18), s(2), 0};
        case ControlKind::Slider:
            return {0, 0, 0, 0, s(26)};
        case ControlKind::Frame:
            return {s(2), s(2), s(2), s(2), 0};
        case ControlKind::Label:
        case ControlKind::Timer:
            return {};
        }
        return {};
    }

    int measured = 0;
};

class RecordingNative : public Native {
public:
    // ---- What the model asked, one line per call ----
    std::vector<std::string> calls;
    // The calls that name this control or window, from the log.
    std::vector<std::string> callsFor(const std::string& name) const {
        std::vector<std::string> out;
        for (const std::string& c : calls) {
            if (c.find(" " + name + " ") != std::string::npos ||
                (c.size() > name.size() &&
                 c.compare(c.size() - name.size() - 1, std::string::npos, " " + name) == 0)) {
                out.push_back(c);
            }
        }
        return out;
    }
    std::size_t count(const std::string& call) const {
        return static_cast<std::size_t>(std::count(calls.begin(), calls.end(), call));
    }

    void createWindow(Form& form) override { log("createWindow " + form.name()); }
    void createControl(Control& control) override { log("createControl " + control.name()); }
    void destroyWindow(Form& form) override { log("destroyWindow " + form.name()); }
    void updateWindow(Form& form, WindowProperty p) override {
        log(std::string("updateWindow ") + form.name() + " " + windowPropertyName(p));
    }
    void update(Control& control, Property p) override {
        log(std::string("update ") + control.name() + " " + propertyName(p));
    }
    void itemsAppended(Control& control, std::size_t first) override {
        log("itemsAppended " + control.name() + " " + std::to_string(first));
    }
    void place(Control& control, const Rect&) override { log("place " + control.name()); }
    void setFocus(Control& control) override { log("setFocus " + control.name()); }
    void activate(Form& form) override {
        log("activate " + form.name());
        // As a desktop does: the window reports its activation at once.
        form.userActivated();
    }

    double dotsPerInch(const Form&) override { return dpi; }
    Rect workArea(const Form&) override { return work; }
    // The screens' work areas, the primary's first; none given: one screen
    // of the work area above.
    std::vector<Rect> screens;
    std::vector<Rect> workAreas() override {
        return screens.empty() ? std::vector<Rect>{work} : screens;
    }
    Chrome windowFrame(const Form&) override { return {4, 24, 4, 4, 0}; }

    // ---- Measurements ----
    Size measureText(const Font& font, std::string_view text, int wrapWidth,
                     double scale) override {
        return metrics.measureText(font, text, wrapWidth, scale);
    }
    FontMetrics fontMetrics(const Font& font, double scale) override {
        return metrics.fontMetrics(font, scale);
    }
    Chrome chrome(const Control& control, double scale) override {
        return metrics.chrome(control, scale);
    }

    // ---- Modal loops: the test's callbacks run inside them ----
    std::function<void(const std::string&)> inMessageBox;
    std::vector<std::string> messages;
    void runMessageBox(const std::string& text) override {
        messages.push_back(text);
        log("messageBox " + text);
        if (inMessageBox) {
            inMessageBox(text);
        }
    }
    std::function<std::optional<std::size_t>(const PopupMenu&)> choosePopup;
    std::optional<std::size_t> runPopupMenu(const PopupMenu& menu, std::optional<Point>) override {
        log("popup " + menu.name());
        return choosePopup ? choosePopup(menu) : std::nullopt;
    }

    // ---- Timers, watches, posted calls ----
    std::map<Timer*, int> timers; // running native timers and their interval
    void startTimer(Timer& timer, int ms) override {
        timers[&timer] = ms;
        log("startTimer " + timer.name() + " " + std::to_string(ms));
    }
    void stopTimer(Timer& timer) override {
        timers.erase(&timer);
        log("stopTimer " + timer.name());
    }
    // The interval of every running native timer passes once (a tick runs
    // the calls waiting for a first paint before it, as every event does).
    void tickAll() {
        runPaintWaiters();
        std::vector<Timer*> running;
        for (const auto& [timer, ms] : timers) {
            running.push_back(timer);
        }
        for (Timer* t : running) {
            if (timers.count(t)) {
                t->nativeTick();
            }
        }
    }

    std::map<int, int> watches; // id -> fd
    void watchDescriptor(int id, int fd) override { watches[id] = fd; }
    void unwatchDescriptor(int id) override { watches.erase(id); }

    // Calls waiting for a window's first paint, by window name.
    std::vector<std::pair<std::string, std::function<void()>>> paintWaiters;
    void whenPainted(Form& form, std::function<void()> call) override {
        log("whenPainted " + form.name());
        paintWaiters.emplace_back(form.name(), std::move(call));
    }
    // The window named so has been painted: its waiting calls run.
    void paint(const std::string& formName) {
        auto waiting = std::move(paintWaiters);
        paintWaiters.clear();
        for (auto& [name, call] : waiting) {
            if (name == formName) {
                call();
            } else {
                paintWaiters.emplace_back(std::move(name), std::move(call));
            }
        }
    }
    // An event came before the paint: every waiting call runs.
    void runPaintWaiters() {
        while (!paintWaiters.empty()) {
            auto waiting = std::move(paintWaiters);
            paintWaiters.clear();
            for (auto& entry : waiting) {
                entry.second();
            }
        }
    }

    std::vector<std::function<void()>> posted;
    void post(std::function<void()> call) override { posted.push_back(std::move(call)); }
    // Runs the posted calls, and those they post, as the event loop would.
    void runPosted() {
        while (!posted.empty()) {
            auto calls = std::move(posted);
            posted.clear();
            for (auto& c : calls) {
                c();
            }
        }
    }

    double dpi = 96;
    Rect work{0, 0, 1920, 1040};
    RuleMetrics metrics;

private:
    void log(std::string call) { calls.push_back(std::move(call)); }
};

} // namespace glazolad::toolkit::model
