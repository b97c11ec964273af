/*
 * Fills a form with controls and gives back a table whose entries point at them, so the form must
 * outlive the table. A test passes that table to layout::compute and hands the resulting geometry
 * to checkGeometry, together with the same metrics and scale. The checks measure each entry again
 * through needed and compare the result with the rectangle it was given, while rectOf looks up one
 * control for a test's own comparisons. Findings are reported as googletest failures, so the
 * helpers are meant to be called from a running test.
 */
#pragma once
// The main window's controls and layout table, with its captions, and the
// checks every laid-out table must pass: each native layer's geometry test
// runs them on its own measurements.

#include "toolkit/layout/layout.h"
#include "toolkit/model/buttons.h"
#include "toolkit/model/form.h"
#include "toolkit/model/label_frame.h"
#include "toolkit/model/slider.h"

#include <gtest/gtest.h>

#include <map>

namespace glazolad::toolkit::model {

using layout::Align;
using layout::Entry;
using layout::Table;

// Makes the main window's controls in form and gives its layout table.
inline Table mainWindowTable(Form& form) {
    Table table;
    // The return type is written out because a deduced one would drop the reference, and the table
    // needs the address of the button made in the form.
    auto button = [&](const char* name, const char* caption) -> CommandButton& {
        auto& b = form.create<CommandButton>(name);
        b.setCaption(caption);
        return b;
    };
    // Without a frame the label lies directly in the form; the heading of the working mode passes
    // the panel instead.
    auto label = [&](const char* name, const char* caption, Frame* in = nullptr) -> Label& {
        auto& l = form.create<Label>(name, in);
        l.setCaption(caption);
        return l;
    };
    auto& morning = button("Command_morning", "Утро");
    auto& day = button("Command_day", "День");
    auto& evening = button("Command_evening", "Вечер");
    auto& night = button("Command_night", "Ночь");
    auto& settings = button("Command_settings", "Настройки");
    auto& help = button("Command_help", "Справка");
    auto& about = button("Command_about", "О программе");
    auto& brightness = label("Label_brightness", "Текущая яркость:");
    auto& sliderB = form.create<Slider>("Slider_brightness");
    auto& countB = label("Label_brightness_count", "100");
    auto& contrast = label("Label_contrast", "Текущая контрастность:");
    auto& sliderC = form.create<Slider>("Slider_contrast");
    auto& countC = label("Label_contrast_count", "100");
    auto& defaults = button("Command_defaults", "По умолчанию (ESC + D)");
    // Made before the check boxes and option buttons, which take it as their container.
    auto& panel = form.create<Frame>("Picture1");
    panel.setBorder(true);
    auto check = [&](const char* name, const char* caption) -> CheckBox& {
        auto& c = form.create<CheckBox>(name, &panel);
        c.setCaption(caption);
        return c;
    };
    auto& autoload = check("Check_autoload", "Автозапуск при загрузке");
    auto& enabled = check("Check_enabled", "Программа включена");
    auto& site = check("Check_site", "Посещать сайт автора при выходе");
    auto& mode = label("Label_state_working", "Режим работы", &panel);
    Font bold;
    bold.bold = true;
    mode.setFont(bold);
    auto& manual = form.create<OptionButton>("Option_manual_mode", &panel);
    manual.setCaption("Ручной");
    auto& automatic = form.create<OptionButton>("Option_automatic_mode", &panel);
    automatic.setCaption("Автоматический");
    auto& updates = label("Label_site", "Ссылка на страницу обновлений программы:");
    auto& link = label("Label_URL_program", "https://glazolad.example/download/");
    link.setLink(true);

    // Aligns the text inside the label, while Align::Right in the table places the label in its
    // cell. Both matter, since the label is sized for the sample "3000" and a shorter count such
    // as "100" leaves room over.
    countB.setAlignment(TextAlign::Right);
    // The numbers are row, column, row span and column span. The form's grid has four columns, so
    // the last of the three buttons in row 1 spans two of them. Entries inside the panel count
    // from 0, 0 again, in the panel's own grid.
    table = {
        {&morning, 0, 0, 1, 1, Align::Fill},
        {&day, 0, 1, 1, 1, Align::Fill},
        {&evening, 0, 2, 1, 1, Align::Fill},
        {&night, 0, 3, 1, 1, Align::Fill},
        {&settings, 1, 0, 1, 1, Align::Fill},
        {&help, 1, 1, 1, 1, Align::Fill},
        {&about, 1, 2, 1, 2, Align::Fill},
        {&brightness, 2, 0},
        Entry(&sliderB, 2, 1, 1, 2, Align::Fill).withMinWidth(220),
        Entry(&countB, 2, 3, 1, 1, Align::Right).withSample("3000"),
        {&contrast, 3, 0},
        Entry(&sliderC, 3, 1, 1, 2, Align::Fill).withMinWidth(220),
        Entry(&countC, 3, 3, 1, 1, Align::Right).withSample("3000"),
        {&defaults, 4, 0, 1, 4, Align::Centre},
        {&panel, 5, 0, 1, 4, Align::Fill},
        {&autoload, 0, 0},
        {&mode, 0, 1},
        {&enabled, 1, 0},
        {&manual, 1, 1},
        {&site, 2, 0},
        {&automatic, 2, 1},
        {&updates, 6, 0, 1, 2},
        {&link, 6, 2, 1, 2},
    };
    return table;
}

// The size the entry's texts need at the width it was given (a wrapped
// label's lines depend on it).
inline Size needed(const Entry& e, TextMetrics& m, double scale, int width) {
    return layout::naturalSize(e, m, scale, width);
}

// Finds the control by its address, not by its name, so equal names in two windows are not
// confused.
inline Rect rectOf(const layout::Geometry& g, const Control& control) {
    for (const auto& p : g.placements) {
        if (p.control == &control) {
            return p.rect;
        }
    }
    // Records a failure without leaving the function: the ASSERT macros return no value and cannot
    // be used here. The caller goes on with a default rectangle, so further failures may follow
    // from this one.
    ADD_FAILURE() << control.name() << " not placed";
    return {};
}

// The checks every table must pass at every scale.
inline void checkGeometry(const Table& table, const layout::Geometry& g, TextMetrics& metrics,
                   double scale) {
    std::map<const Control*, Rect> at;
    for (const auto& p : g.placements) {
        // emplace refuses a key that is already there, so a second placement of the same control
        // fails here and the first rectangle is kept.
        EXPECT_TRUE(at.emplace(p.control, p.rect).second) << p.control->name() << " placed twice";
    }
    std::map<const Control*, const Entry*> entryOf;
    for (const Entry& e : table) {
        entryOf[e.control] = &e;
        // Leaves checkGeometry at once, as the lookup with [] on the next line would otherwise
        // insert an empty rectangle for the control. The calling test still continues.
        ASSERT_TRUE(at.count(e.control)) << e.control->name() << " not placed";
        const Rect r = at[e.control];
        // Every control at least as large as its measured text and frame.
        if (e.control->kind() != ControlKind::Frame) {
            // Frames are skipped: they are checked from the side of their contents, which must lie
            // inside them.
            const Size need = needed(e, metrics, scale, r.width);
            EXPECT_GE(r.width, need.width) << e.control->name() << " at scale " << scale;
            EXPECT_GE(r.height, need.height) << e.control->name() << " at scale " << scale;
        }
        // Inside its container.
        const Size outer = e.control->container() ? at[e.control->container()].size() : g.client;
        // Rectangles are relative to their container, so the bounds start at 0, 0 and only the
        // container's size counts.
        EXPECT_TRUE((Rect{0, 0, outer.width, outer.height}.contains(r)))
            << e.control->name() << " leaves its container at scale " << scale;
    }
    for (const Entry& a : table) {
        for (const Entry& b : table) {
            // Controls in different containers have separate coordinates, so comparing their
            // rectangles would mean nothing.
            if (&a == &b || a.control->container() != b.control->container()) {
                continue;
            }
            // The loops visit each pair in both orders, so the two order checks below need to look
            // only from the earlier entry to the later one.
            const Rect ra = at[a.control];
            const Rect rb = at[b.control];
            // No two siblings overlap.
            EXPECT_FALSE(ra.overlaps(rb)) << a.control->name() << " overlaps " << b.control->name();
            // The table's order kept: a later column lies to the right, a
            // later row below.
            if (a.row == b.row && a.column + a.columnSpan <= b.column) {
                // Command_help in column 1 with span 1 ends at 2, where Command_about starts, so
                // its right edge must not pass the other's left edge.
                EXPECT_LE(ra.right(), rb.x) << a.control->name() << " / " << b.control->name();
            }
            if (a.row + a.rowSpan <= b.row) {
                // Equal edges are allowed, because a row set close under the one above starts
                // exactly where that one ends. An entry in row 0 spanning two rows is compared
                // with rows from 2 on, not with row 1 beside it.
                EXPECT_LE(ra.bottom(), rb.y) << a.control->name() << " / " << b.control->name();
            }
        }
    }
}

} // namespace glazolad::toolkit::model
