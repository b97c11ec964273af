#include "toolkit/model/form.h"

#include "toolkit/model/label_frame.h"
#include "toolkit/model/timer.h"
#include "toolkit/model/toolkit.h"
#include "toolkit/model/twips.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace glazolad::toolkit::model {
namespace {

// The spacing a window too large for its screen's work area is laid out
// with, step by step until it fits: its rows and columns closer together,
// none of its controls smaller.
constexpr layout::Spacing kTighterSpacing[] = {{8, 5}, {7, 4}, {6, 3}};

// The native layer's measurements, remembered: a window is laid out again on
// every change of a caption, and most of its texts stay the same.
class RememberedMetrics : public TextMetrics {
public:
    explicit RememberedMetrics(TextMetrics& native) : m_native(native) {}

    Size measureText(const Font& font, std::string_view text, int wrapWidth,
                     double scale) override {
        auto key = std::make_tuple(fontKey(font), std::string(text), wrapWidth, scale);
        auto it = m_texts.find(key);
        if (it == m_texts.end()) {
            it = m_texts.emplace(std::move(key), m_native.measureText(font, text, wrapWidth, scale))
                     .first;
        }
        return it->second;
    }
    FontMetrics fontMetrics(const Font& font, double scale) override {
        auto key = std::make_tuple(fontKey(font), scale);
        auto it = m_fonts.find(key);
        if (it == m_fonts.end()) {
            it = m_fonts.emplace(std::move(key), m_native.fontMetrics(font, scale)).first;
        }
        return it->second;
    }
    Chrome chrome(const Control& control, double scale) override {
        return m_native.chrome(control, scale);
    }

private:
    static std::string fontKey(const Font& font) {
        return font.family + '\x1f' + std::to_string(static_cast<int>(font.hint)) + '\x1f' +
               std::to_string(font.points) + (font.bold ? "b" : "");
    }

    TextMetrics& m_native;
    std::map<std::tuple<std::string, std::string, int, double>, Size> m_texts;
    std::map<std::tuple<std::string, double>, FontMetrics> m_fonts;
};

} // namespace

Form::Form(Toolkit& toolkit, std::string name) : m_toolkit(toolkit), m_name(std::move(name)) {
    m_toolkit.formMade(*this);
}

Form::~Form() {
    m_toolkit.formGone(*this);
    if (m_native) {
        destroyNative();
    }
}

void Form::setCaption(std::string caption) {
    if (caption != m_caption) {
        m_caption = std::move(caption);
        pushWindow(WindowProperty::Caption);
    }
}

void Form::setFormStyle(const FormStyle& style) {
    if (!(style == m_style)) {
        m_style = style;
        pushWindow(WindowProperty::Style);
    }
}

void Form::checkNewControl(const std::string& name, const Frame* container) const {
    if (find(name)) {
        throw std::logic_error(m_name + ": a second control named " + name);
    }
    if (container && &container->form() != this) {
        throw std::logic_error(m_name + ": " + name + " placed in another window's frame");
    }
}

void Form::madeControl(Control& control) {
    if (m_native) {
        const Toolkit::Drawing drawing(m_toolkit);
        m_native->createControl(control);
        if (control.kind() == ControlKind::Timer) {
            static_cast<Timer&>(control).syncNative();
        }
        if (!m_tabOrder.empty()) {
            pushWindow(WindowProperty::TabOrder);
        }
        layoutChanged();
    }
}

bool Form::addControl(Control& control) {
    if (&control.form() != this ||
        std::find(m_listed.begin(), m_listed.end(), &control) != m_listed.end()) {
        return false;
    }
    m_listed.push_back(&control);
    return true;
}

void Form::addControls(std::initializer_list<Control*> controls) {
    for (Control* c : controls) {
        if (c) {
            addControl(*c);
        }
    }
}

Control* Form::find(std::string_view name) const {
    for (Control* c : m_all) {
        if (c->name() == name) {
            return c;
        }
    }
    return nullptr;
}

void Form::setTabOrder(std::vector<Control*> order) {
    std::vector<Control*> kept;
    for (Control* c : order) {
        if (!c) {
            continue;
        }
        if (&c->form() != this) {
            throw std::logic_error(m_name + ": " + c->name() +
                                   " of another window in the tab order");
        }
        if (std::find(kept.begin(), kept.end(), c) == kept.end()) {
            kept.push_back(c);
        }
    }
    m_tabOrder = std::move(kept);
    pushWindow(WindowProperty::TabOrder);
}

std::vector<Control*> Form::tabChain() const {
    std::vector<Control*> chain;
    for (Control* c : m_tabOrder) {
        if (c->focusable()) {
            chain.push_back(c);
        }
    }
    for (Control* c : m_all) {
        if (c->focusable() &&
            std::find(m_tabOrder.begin(), m_tabOrder.end(), c) == m_tabOrder.end()) {
            chain.push_back(c);
        }
    }
    return chain;
}

void Form::afterFirstPaint(std::function<void()> call) {
    if (!call) {
        return;
    }
    // The window may be gone by then; so may the toolkit.
    std::function<void()> checked = [alive = std::weak_ptr<Toolkit*>(m_toolkit.m_alive),
                                     form = this, call = std::move(call)] {
        const auto toolkit = alive.lock();
        if (toolkit && *toolkit && (*toolkit)->exists(form)) {
            call();
        }
    };
    if (m_native) {
        m_native->whenPainted(*this, std::move(checked));
    } else {
        m_paintWaiters.push_back(std::move(checked));
    }
}

void Form::load() {
    if (m_loaded || m_unloaded) {
        return;
    }
    // Marked first: the load step may use its own window again.
    m_loaded = true;
    createNative();
    Form_Load();
    Loaded.raise();
}

void Form::unload() {
    if (m_unloading || m_unloaded) {
        return;
    }
    m_unloading = true;
    Form_Unload();
    m_unloaded = true;
    m_unloading = false;
    setVisible(false);
    m_toolkit.setActive(this, false);
    if (m_native) {
        destroyNative();
    }
    Unloaded.raise();
}

bool Form::setVisible(bool visible) {
    if (visible) {
        if (m_unloaded) {
            return false;
        }
        load();
        if (m_unloaded) { // the load step unloaded the window
            return false;
        }
    }
    if (visible == m_visible) {
        return true;
    }
    if (visible && !m_raisingShowing) {
        m_raisingShowing = true;
        Showing.raise();
        m_raisingShowing = false;
        // Its handler may have shown, hidden or unloaded the window.
        if (m_unloaded) {
            return false;
        }
        if (m_visible) {
            return true;
        }
    }
    if (visible) {
        layoutIfPending();
        // Moved by the program while hidden, perhaps to another screen.
        fitToScreen();
    }
    if (visible && m_position && m_native) {
        const Point inside = placeInside(frameRect(), workArea());
        if (!(inside == *m_position)) {
            m_position = inside;
            pushWindow(WindowProperty::Position);
        }
    }
    m_visible = visible;
    m_minimized = false;
    pushWindow(WindowProperty::Visible);
    if (!visible) {
        m_toolkit.setActive(this, false);
        m_metrics.reset();
    }
    return true;
}

void Form::setEnabled(bool enabled) {
    if (enabled != m_enabled) {
        m_enabled = enabled;
        pushWindow(WindowProperty::Enabled);
    }
}

double Form::dotsPerInch() const {
    return m_toolkit.native().dotsPerInch(*this);
}

double Form::twipsPerPixelX() const {
    return twipsPerPixel(dotsPerInch());
}

double Form::twipsPerPixelY() const {
    return twipsPerPixel(dotsPerInch());
}

double Form::leftTwips() const {
    return pixelsToTwips(m_position ? m_position->x : 0, dotsPerInch());
}

double Form::topTwips() const {
    return pixelsToTwips(m_position ? m_position->y : 0, dotsPerInch());
}

bool Form::setLeftTwips(double twips) {
    const auto x = twipsToPixels(twips, dotsPerInch());
    if (!x) {
        return false;
    }
    m_position = Point{*x, m_position ? m_position->y : 0};
    pushWindow(WindowProperty::Position);
    return true;
}

bool Form::setTopTwips(double twips) {
    const auto y = twipsToPixels(twips, dotsPerInch());
    if (!y) {
        return false;
    }
    m_position = Point{m_position ? m_position->x : 0, *y};
    pushWindow(WindowProperty::Position);
    return true;
}

Rect Form::frameRect() {
    layoutIfPending();
    const Chrome frame = m_toolkit.native().windowFrame(*this);
    const Point at = m_position.value_or(Point{});
    return {at.x, at.y, frame.left + m_clientSize.width + frame.right,
            frame.top + m_clientSize.height + frame.bottom};
}

Rect Form::workArea() const {
    Native& native = m_toolkit.native();
    if (!m_position) {
        return native.workArea(*this);
    }
    layoutIfPending(); // the usual spacing's size
    const Chrome frame = native.windowFrame(*this);
    const Rect usual{m_position->x, m_position->y,
                     frame.left + m_usualClient.width + frame.right,
                     frame.top + m_usualClient.height + frame.bottom};
    if (const auto area = workAreaOf(usual, native.workAreas(), 0)) {
        return *area;
    }
    return native.workArea(*this);
}

void Form::moveToCentre(const Form* owner) {
    const Rect area = owner && owner->visible() ? const_cast<Form*>(owner)->frameRect()
                                                : workArea();
    const Rect frame = frameRect();
    m_position =
        Point{area.x + (area.width - frame.width) / 2, area.y + (area.height - frame.height) / 2};
    pushWindow(WindowProperty::Position);
}

bool Form::activate() {
    if (!m_visible || !m_enabled || m_unloaded || !m_native) {
        return false;
    }
    m_native->activate(*this);
    return true;
}

bool Form::isActive() const {
    return m_toolkit.activeForm() == this;
}

void Form::setLayout(layout::Table table) {
    m_table = std::move(table);
    layoutChanged();
}

Size Form::clientSize() const {
    layoutIfPending();
    return m_clientSize;
}

std::optional<Rect> Form::placed(const Control& control) const {
    layoutIfPending();
    const auto it = m_placed.find(&control);
    if (it == m_placed.end()) {
        return std::nullopt;
    }
    return it->second;
}

bool Form::userClose() {
    // A disabled window takes no input, its close box included.
    if (!m_enabled || m_unloading || m_unloaded || m_toolkit.modal()) {
        return false;
    }
    unload();
    return true;
}

void Form::userMoved(Point position) {
    m_position = position;
    fitToScreen();
}

void Form::fitToScreen() {
    // Moved onto a screen whose work area is of another size, at the same
    // resolution: a window laid out tighter for a small screen takes its
    // usual spacing back on a larger one, and the other way round. The
    // screen follows from the position alone (workArea), so the new layout
    // keeps it: the window's own change of size never moves it to another.
    if (m_native && !m_layingOut && !m_layoutPending) {
        const Rect area = workArea();
        if (!(Size{area.width, area.height} == m_laidOutFor)) {
            layoutNow();
        }
    }
}

void Form::showOver(Form& opener) {
    if (&opener != this && m_opener != &opener) {
        m_opener = &opener;
        pushWindow(WindowProperty::Opener);
    }
    opener.m_openChild = this;
    show();
    activate();
}

Form* Form::openChild() const {
    return m_openChild && m_openChild->visible() ? m_openChild : nullptr;
}

void Form::userMinimized(bool minimized) {
    m_minimized = minimized && m_visible;
}

void Form::userActivated() {
    if (m_unloaded) {
        return;
    }
    m_toolkit.setActive(this, true);
    if (m_enabled) {
        return;
    }
    // A click on a disabled opener: its open window (or the one open over
    // that, and so on) comes to the front instead, once the desktop has
    // finished activating this one.
    Form* target = openChild();
    while (target && !target->enabled() && target->openChild()) {
        target = target->openChild();
    }
    if (target) {
        Toolkit& toolkit = m_toolkit;
        m_toolkit.native().post([&toolkit, target] {
            if (toolkit.exists(target)) {
                target->activate();
            }
        });
    }
}

void Form::userDeactivated() {
    m_toolkit.setActive(this, false);
}

void Form::userFocus(Control* control) {
    if (!control || &control->form() != this) {
        return;
    }
    moveFocus(control, false);
}

void Form::userScaleChanged() {
    m_metrics.reset();
    layoutChanged();
}

bool Form::takesUserInput() const {
    return m_native && m_visible && m_enabled && !m_unloaded && !m_toolkit.modal() &&
           !m_toolkit.drawing();
}

void Form::moveFocus(Control* to, bool tellNative) {
    if (to == m_focus) {
        return;
    }
    Control* from = m_focus;
    m_focus = to;
    if (tellNative && m_native) {
        const Toolkit::Drawing drawing(m_toolkit);
        m_native->setFocus(*to);
    }
    // Raised once the focus is in its new place.
    if (from) {
        from->focusMovedAway();
    }
}

void Form::layoutChanged() {
    if (m_native && !m_layingOut) {
        if (m_visible || m_position) {
            layoutNow();
        } else {
            // Laid out once, when shown or asked: a hidden window's captions
            // and fonts may change many times before (its load step), and
            // most hidden windows are never shown. A window the program has
            // placed follows every change, as its native window stands
            // where it was put: laid out only as it was shown, the main
            // window came back a pixel off at a scale of 1.5.
            m_layoutPending = true;
        }
    }
}

void Form::layoutIfPending() const {
    if (m_layoutPending && !m_creatingNative && !m_layingOut) {
        const_cast<Form*>(this)->layoutNow();
    }
}

void Form::layoutNow() {
    if (!m_native) {
        return;
    }
    m_layoutPending = false;
    m_layingOut = true;
    const Toolkit::Drawing drawing(m_toolkit);
    if (!m_metrics) {
        m_metrics = std::make_unique<RememberedMetrics>(*m_native);
    }
    const double scale = dotsPerInch() / kDefaultDotsPerInch;
    layout::Geometry geometry = layout::compute(m_table, *m_metrics, scale);
    m_usualClient = geometry.client;
    const Rect area = workArea();
    m_laidOutFor = {area.width, area.height};
    if (area.width > 0 && area.height > 0) {
        const Chrome frame = m_native->windowFrame(*this);
        auto fits = [&](const layout::Geometry& g) {
            return frame.left + g.client.width + frame.right <= area.width &&
                   frame.top + g.client.height + frame.bottom <= area.height;
        };
        for (const layout::Spacing& tighter : kTighterSpacing) {
            if (fits(geometry)) {
                break;
            }
            geometry = layout::compute(m_table, *m_metrics, scale, tighter);
        }
    }
    std::unordered_map<const Control*, Rect> placed;
    for (const layout::Placement& p : geometry.placements) {
        placed.emplace(p.control, p.rect);
        const auto before = m_placed.find(p.control);
        if (before == m_placed.end() || !(before->second == p.rect)) {
            m_native->place(*p.control, p.rect);
        }
    }
    m_placed = std::move(placed);
    m_layingOut = false;
    // A hidden window keeps no measurements: most of the program's windows
    // wait hidden from the start on, and are laid out again, measured anew,
    // only when something in them changes.
    if (!m_visible) {
        m_metrics.reset();
    }
    if (!(geometry.client == m_clientSize)) {
        m_clientSize = geometry.client;
        pushWindow(WindowProperty::Size);
    }
}

void Form::createNative() {
    m_native = &m_toolkit.native();
    const Toolkit::Drawing drawing(m_toolkit);
    m_creatingNative = true;
    m_native->createWindow(*this);
    for (Control* c : m_all) {
        m_native->createControl(*c);
    }
    for (Control* c : m_all) {
        if (c->kind() == ControlKind::Timer) {
            static_cast<Timer*>(c)->syncNative();
        }
    }
    if (!m_tabOrder.empty()) {
        m_native->updateWindow(*this, WindowProperty::TabOrder);
    }
    m_creatingNative = false;
    layoutChanged();
    auto waiters = std::move(m_paintWaiters);
    m_paintWaiters.clear();
    for (auto& call : waiters) {
        m_native->whenPainted(*this, std::move(call));
    }
}

void Form::destroyNative() {
    for (Control* c : m_all) {
        if (c->kind() == ControlKind::Timer) {
            static_cast<Timer*>(c)->stopNative();
        }
    }
    Native* native = m_native;
    m_native = nullptr;
    m_metrics.reset();
    m_placed.clear();
    m_layoutPending = false;
    native->destroyWindow(*this);
}

void Form::pushWindow(WindowProperty property) {
    if (m_native) {
        const Toolkit::Drawing drawing(m_toolkit);
        m_native->updateWindow(*this, property);
    }
}

} // namespace glazolad::toolkit::model
