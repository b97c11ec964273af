// The windows by keyboard and through a screen reader's eyes: Tab from the
// first control visits every control that takes the focus once, in reading
// order as the controls stand on the screen, while the window's control list
// (the order the settings file keeps) is untouched; Return presses a button
// with the focus; the link labels take the focus and open on Return or
// Space; the sliders, fields, combo boxes and the help text carry names.

#include "program_rig.h"
#include "toolkit/model/buttons.h"
#include "toolkit/model/label_frame.h"
#include "toolkit/model/text.h"
#include "toolkit/qt/qt_native.h"
#include "ui/about_form.h"
#include "ui/choose_city_form.h"
#include "ui/correct_form.h"
#include "ui/help_form.h"
#include "ui/main_form.h"
#include "ui/settings_form.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace glazolad {
namespace {

using testing::ProgramRig;
using toolkit::qt::QtNative;
namespace model = toolkit::model;

QWidget* widget(const model::Control& control) {
    return QtNative::widgetOf(control);
}
QWidget* windowOf(const model::Form& form) {
    return QtNative::windowOf(form);
}

// Where a widget stands in its window.
QRect rectIn(const QWidget& widget, const QWidget& window) {
    return QRect(widget.mapTo(&window, QPoint(0, 0)), widget.size());
}

bool sameRow(const QRect& a, const QRect& b) {
    return std::abs(a.center().y() - b.center().y()) <= std::min(a.height(), b.height()) / 2;
}

// Reading order from positions alone. A window may stand in columns (the
// settings window: the description on the left, the periods on the right),
// read one after the other; within a column panel by panel, rows of panels
// left to right; within a panel top to bottom, left to right within a row.
struct ReadingOrder {
    const QtNative& native;
    const QWidget& window;
    std::optional<int> rightColumnFrom; // x where the right column begins

    // The outermost panel that holds the widget, or the widget itself.
    const QWidget& block(const QWidget& w) const {
        const QWidget* found = &w;
        for (const QWidget* p = w.parentWidget(); p && p != &window; p = p->parentWidget()) {
            if (const model::Control* c = native.controlAt(p);
                c && c->kind() == model::ControlKind::Frame) {
                found = p;
            }
        }
        return *found;
    }

    int column(const QWidget& w) const {
        return rightColumnFrom && rectIn(block(w), window).left() >= *rightColumnFrom ? 1 : 0;
    }

    bool precedes(const QWidget& a, const QWidget& b) const {
        if (column(a) != column(b)) {
            return column(a) < column(b);
        }
        const QWidget& ba = block(a);
        const QWidget& bb = block(b);
        const QRect ra = rectIn(ba, window);
        const QRect rb = rectIn(bb, window);
        if (&ba != &bb) {
            return sameRow(ra, rb) ? ra.left() < rb.left() : ra.top() < rb.top();
        }
        const QRect wa = rectIn(a, window);
        const QRect wb = rectIn(b, window);
        return sameRow(wa, wb) ? wa.left() < wb.left() : wa.top() < wb.top();
    }
};

void enableAll(model::Form& form) {
    for (model::Control* c : form.controls()) {
        if (QWidget* w = widget(*c)) {
            w->setEnabled(true);
        }
    }
}

// The window's controls that Tab can reach, every one of them enabled. Of
// the option buttons of one panel (one group of choices) Tab stops at one,
// as everywhere on the desktop: the selected one, or the group's first when
// none is; the arrow keys move within the group.
std::vector<QWidget*> tabStops(model::Form& form, const ReadingOrder& order) {
    enableAll(form);
    std::vector<QWidget*> stops;
    std::map<QWidget*, std::vector<QAbstractButton*>> groups;
    for (model::Control* c : form.controls()) {
        QWidget* w = widget(*c);
        if (!w || !w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus)) {
            continue;
        }
        if (c->kind() == model::ControlKind::OptionButton) {
            groups[w->parentWidget()].push_back(static_cast<QAbstractButton*>(w));
        } else {
            stops.push_back(w);
        }
    }
    for (auto& [panel, options] : groups) {
        std::sort(options.begin(), options.end(),
                  [&](QWidget* a, QWidget* b) { return order.precedes(*a, *b); });
        const auto selected = std::find_if(options.begin(), options.end(),
                                           [](QAbstractButton* o) { return o->isChecked(); });
        stops.push_back(selected != options.end() ? *selected : options.front());
    }
    return stops;
}

// The control that holds the focus widget (an editable combo box's field).
QWidget* stopOf(QWidget* focus, const std::vector<QWidget*>& stops) {
    for (QWidget* w = focus; w; w = w->parentWidget()) {
        if (std::find(stops.begin(), stops.end(), w) != stops.end()) {
            return w;
        }
    }
    return focus;
}

std::string nameOf(const QWidget* w) {
    return w ? w->objectName().toStdString() : "(none)";
}

std::vector<std::string> controlNames(model::Form& form) {
    std::vector<std::string> names;
    for (model::Control* c : form.controls()) {
        names.push_back(c->name());
    }
    return names;
}

struct TabWalk {
    std::vector<QWidget*> visited;
    bool cameBack = false;
};

// Presses Tab from the first stop until the focus comes back to it.
TabWalk walkWithTab(model::Form& form, QWidget* first, const std::vector<QWidget*>& stops) {
    first->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    TabWalk walk;
    walk.visited.push_back(stopOf(QApplication::focusWidget(), stops));
    for (std::size_t i = 0; i < stops.size() + 2; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* now = stopOf(QApplication::focusWidget(), stops);
        if (now == walk.visited.front()) {
            walk.cameBack = true;
            break;
        }
        walk.visited.push_back(now);
    }
    (void)form;
    return walk;
}

class KeyboardAccess : public ::testing::Test {
protected:
    void SetUp() override {
        rig.seedIni({{"Main_form", "Main_form_Check_settings_opened", "1"},
                     {"Main_form", "Main_form_Check_site", "0"}});
        main = &rig.start();
    }

    // The window shown and active.
    model::Form& shown(model::Form& form) {
        form.show();
        form.activate();
        ProgramRig::settle();
        return form;
    }

    ProgramRig rig;
    ui::MainForm* main = nullptr;
};

TEST_F(KeyboardAccess, TabGoesThroughEveryWindowInReadingOrder) {
    ui::Program& p = *rig.program;
    ui::SettingsForm& settings = p.Settings_form.get();
    const struct {
        const char* name;
        model::Form* form;
        std::optional<int> rightColumnFrom;
    } windows[] = {
        {"Main_form", main, std::nullopt},
        {"Settings_form", &settings, std::nullopt},
        {"Correct_form", &p.Correct_form.get(), std::nullopt},
        {"Choose_city_form", &p.Choose_city_form.get(), std::nullopt},
        {"Help_form", &p.Help_form.get(), std::nullopt},
        {"About_form", &p.About_form.get(), std::nullopt},
    };
    for (const auto& w : windows) {
        model::Form& form = shown(*w.form);
        QWidget& window = *windowOf(form);
        const std::vector<std::string> listed = controlNames(form);
        std::optional<int> split = w.rightColumnFrom;
        if (&form == &settings) {
            split = rectIn(*widget(*settings.Morning), window).left();
        }
        const ReadingOrder order{rig.native, window, split};
        std::vector<QWidget*> stops = tabStops(form, order);
        ASSERT_FALSE(stops.empty()) << w.name;
        std::vector<QWidget*> expected = stops;
        std::sort(expected.begin(), expected.end(),
                  [&](QWidget* a, QWidget* b) { return order.precedes(*a, *b); });

        const TabWalk walk = walkWithTab(form, expected.front(), stops);
        std::vector<std::string> got, want;
        for (QWidget* v : walk.visited) {
            got.push_back(nameOf(v));
        }
        for (QWidget* v : expected) {
            want.push_back(nameOf(v));
        }
        EXPECT_TRUE(walk.cameBack) << w.name << ": Tab never came back to the first control";
        EXPECT_EQ(got, want) << w.name;
        for (std::size_t i = 1; i < walk.visited.size(); ++i) {
            EXPECT_TRUE(order.precedes(*walk.visited[i - 1], *walk.visited[i]))
                << w.name << ": " << nameOf(walk.visited[i - 1]) << " before "
                << nameOf(walk.visited[i]);
        }
        EXPECT_EQ(controlNames(form), listed) << w.name << ": the control list keeps its order";
        form.hide();
    }
}

TEST_F(KeyboardAccess, ShiftTabWalksBack) {
    shown(*main);
    enableAll(*main);
    widget(*main->Command_help)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(widget(*main->Command_help), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), widget(*main->Command_settings));
    widget(*main->Command_morning)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(widget(*main->Command_morning), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), widget(*main->Label_URL_Error)) << "round to the last";
}

TEST_F(KeyboardAccess, ReturnAndEnterPressTheButtonWithTheFocus) {
    shown(*main);
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool presses;
    } keys[] = {
        {Qt::Key_Return, Qt::NoModifier, true}, {Qt::Key_Enter, Qt::KeypadModifier, true},
        {Qt::Key_Space, Qt::NoModifier, true},  {Qt::Key_Return, Qt::ControlModifier, false},
        {Qt::Key_A, Qt::NoModifier, false},
    };
    int clicks = 0;
    main->Command_defaults->Click.connect([&clicks] { ++clicks; });
    QWidget* defaults = widget(*main->Command_defaults);
    for (const auto& k : keys) {
        clicks = 0;
        defaults->setFocus(Qt::TabFocusReason);
        QTest::keyClick(defaults, k.key, k.modifiers);
        EXPECT_EQ(clicks, k.presses ? 1 : 0) << QTest::toString(k.key);
    }
    // In the real window: Return on "Справка" opens the help window.
    widget(*main->Command_help)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(widget(*main->Command_help), Qt::Key_Return);
    ASSERT_NE(rig.program->Help_form.existing(), nullptr);
    EXPECT_TRUE(rig.program->Help_form.existing()->visible());
    EXPECT_FALSE(main->enabled());
}

TEST_F(KeyboardAccess, TheLinkLabelsTakeTheFocusAndOpenByKeyboard) {
    shown(*main);
    const struct {
        model::Label* label;
        std::string address;
    } links[] = {
        {main->Label_URL_program, "https://site.example/new/"},
        {main->Label_URL_Error, "https://site.example/error/"},
    };
    for (const auto& l : links) {
        QWidget* link = widget(*l.label);
        EXPECT_TRUE(link->focusPolicy() & Qt::TabFocus);
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Space, Qt::Key_Enter}) {
            rig.shell.opened.clear();
            link->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(link->hasFocus());
            QTest::keyClick(link, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
            EXPECT_EQ(rig.shell.opened, std::vector<std::string>{l.address})
                << QTest::toString(key);
        }
        rig.shell.opened.clear();
        QTest::keyClick(link, Qt::Key_X);
        EXPECT_TRUE(rig.shell.opened.empty());
    }
    // A label that is no link takes no focus.
    EXPECT_EQ(widget(*main->Label_brightness)->focusPolicy(), Qt::NoFocus);
}

std::string accessibleName(QWidget* widget) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name).toStdString() : "(no interface)";
}

TEST_F(KeyboardAccess, ControlsCarryTheNamesOfTheirLabels) {
    ui::Program& p = *rig.program;
    ui::SettingsForm& s = p.Settings_form.get();
    ui::CorrectForm& c = p.Correct_form.get();
    const struct {
        const model::Control* control;
        const char* name;
        QAccessible::Role role;
    } cases[] = {
        {main->Slider_brightness, "Текущая яркость", QAccessible::Slider},
        {main->Slider_contrast, "Текущая контрастность", QAccessible::Slider},
        {main->Label_URL_program, "Ссылка на страницу обновлений программы",
         QAccessible::StaticText},
        {s.Slider_morning_brightness, "Утро: яркость", QAccessible::Slider},
        {s.Slider_morning_contrast, "Утро: контрастность", QAccessible::Slider},
        {s.Slider_day_brightness, "День: яркость", QAccessible::Slider},
        {s.Slider_day_contrast, "День: контрастность", QAccessible::Slider},
        {s.Slider_evening_brightness, "Вечер: яркость", QAccessible::Slider},
        {s.Slider_evening_contrast, "Вечер: контрастность", QAccessible::Slider},
        {s.Slider_night_brightness, "Ночь: яркость", QAccessible::Slider},
        {s.Slider_night_contrast, "Ночь: контрастность", QAccessible::Slider},
        {s.Text_persent, "Повышать контрастность каждые 3 месяца на, %", QAccessible::EditableText},
        {s.Text_cityname, "Географическое местоположение", QAccessible::EditableText},
        {s.Text_width, "Широта", QAccessible::EditableText},
        {s.Text_longitude, "Долгота", QAccessible::EditableText},
        {s.Text_time_zone, "Временная зона", QAccessible::EditableText},
        {s.Text_brightness, "Яркость для всех ползунков", QAccessible::EditableText},
        {s.Text_contrast, "Контрастность для всех ползунков", QAccessible::EditableText},
        {c.Text_brightness_natural_close,
         "Вычитаемая яркость, Естественное освещение: Монитор рядом с окном",
         QAccessible::EditableText},
        {c.Text_contrast_intensity_lamp,
         "Вычитаемая контрастность, Интенсивность освещения: Настольная лампа",
         QAccessible::EditableText},
        {p.Help_form.get().Textbox_help, "Справка, крайне рекомендуется для ознакомления и печати",
         QAccessible::EditableText},
        {p.Choose_city_form.get().List_cities, "Выберите город", QAccessible::List},
    };
    for (const auto& k : cases) {
        QWidget* shown = widget(*k.control);
        EXPECT_EQ(accessibleName(shown), k.name) << nameOf(shown);
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(shown);
        ASSERT_NE(face, nullptr) << nameOf(shown);
        EXPECT_EQ(face->role(), k.role) << nameOf(shown);
    }

    // A combo box is named by its text on Linux; its label is told by the
    // relation "labelled by".
    const struct {
        const model::Control* combo;
        const char* label;
    } combos[] = {
        {s.Combo_monitor_brightness_candel, "Яркость:"},
        {s.Combo_monitor_contrast_candel, "Статистическая контрастность:"},
    };
    for (const auto& k : combos) {
        QWidget* combo = widget(*k.combo);
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(combo);
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->role(), QAccessible::ComboBox);
        std::vector<std::string> labels;
        for (const auto& relation : face->relations(QAccessible::Label)) {
            labels.push_back(relation.first->text(QAccessible::Name).toStdString());
        }
        EXPECT_EQ(labels, std::vector<std::string>{k.label}) << nameOf(combo);
        EXPECT_EQ(combo->accessibleName().toStdString(), model::spokenCaption(k.label));
    }

    // Every slider, field and combo box of the persisted windows is named.
    for (model::Form* form : std::initializer_list<model::Form*>{main, &s, &c}) {
        for (model::Control* control : form->controls()) {
            const auto kind = control->kind();
            if (kind == model::ControlKind::Slider || kind == model::ControlKind::TextBox ||
                kind == model::ControlKind::ComboBox) {
                EXPECT_NE(widget(*control)->accessibleName().toStdString(), "")
                    << form->name() << "." << control->name();
            }
        }
    }
}

} // namespace
} // namespace glazolad
