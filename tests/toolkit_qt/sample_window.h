/*
 * Fills a form with a fixed set of controls, captions and starting values, then returns the layout
 * table that places them. Creation and placement are separate steps: a control's frame is chosen
 * when it is created, its cell only in the table at the end. The function neither applies the
 * table nor shows the form, so the caller passes the result to setLayout() before show(). It
 * connects no handlers either, which leaves callers free to attach their own to the finished
 * controls.
 */
#pragma once
// A window with every kind of control and the program's Russian captions,
// laid out by its table: the main window's buttons, sliders and panel, and a
// settings-like panel with a combo box, a field and a list.

#include "toolkit/layout/layout.h"
#include "toolkit/model/buttons.h"
#include "toolkit/model/form.h"
#include "toolkit/model/label_frame.h"
#include "toolkit/model/list_box.h"
#include "toolkit/model/slider.h"
#include "toolkit/model/text_box.h"

namespace glazolad::toolkit::qt {

// The table is built from the addresses of controls made through form, so form has to outlive any
// use of it.
inline layout::Table buildSampleWindow(model::Form& form) {
    using layout::Align;
    using layout::Entry;
    using namespace model;
    form.setCaption("Глазолад");
    // Without in, the pointer stays null and the button goes straight on the form; with it, the
    // button belongs to that frame, as Command_contrast does to Monitor.
    auto button = [&](const char* name, const char* caption,
                      Frame* in = nullptr) -> CommandButton& {
        auto& b = form.create<CommandButton>(name, in);
        b.setCaption(caption);
        return b;
    };
    auto label = [&](const char* name, const char* caption, Frame* in = nullptr) -> Label& {
        auto& l = form.create<Label>(name, in);
        l.setCaption(caption);
        return l;
    };
    auto& morning = button("Command_morning", "Восход 04:45");
    auto& day = button("Command_day", "День");
    auto& evening = button("Command_evening", "Закат 21:17");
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
    // The range goes first so that 100 is already inside it when the value is set. That is the
    // middle of 0 to 200 and agrees with the "100" captions of the two count labels, which nothing
    // in this function keeps in step with the sliders.
    for (Slider* s : {&sliderB, &sliderC}) {
        s->setRange(0, 200);
        s->setValue(100);
    }
    auto& defaults = button("Command_defaults", "По умолчанию (ESC + D)");
    auto& panel = form.create<Frame>("Picture1");
    panel.setBorder(true);
    auto check = [&](const char* name, const char* caption) -> CheckBox& {
        auto& c = form.create<CheckBox>(name, &panel);
        c.setCaption(caption);
        return c;
    };
    auto& autoload = check("Check_autoload", "Автозапуск при загрузке");
    auto& enabled = check("Check_enabled", "Программа включена");
    enabled.setValue(1);
    auto& site = check("Check_site", "Посещать сайт автора при выходе");
    auto& mode = label("Label_state_working", "Режим работы", &panel);
    Font bold;
    bold.bold = true;
    mode.setFont(bold);
    auto& manual = form.create<OptionButton>("Option_manual_mode", &panel);
    manual.setCaption("Ручной");
    manual.setValue(true);
    auto& automatic = form.create<OptionButton>("Option_automatic_mode", &panel);
    automatic.setCaption("Автоматический");

    auto& monitor = form.create<Frame>("Monitor");
    monitor.setBorder(true);
    auto& heading = label("Label_monitor", "Монитор и его характеристики", &monitor);
    heading.setFont(bold);
    auto& statistic = label("Label_monitor_contrast", "Статистическая контрастность:", &monitor);
    auto& combo = form.create<ComboBox>("Combo_monitor_contrast_candel", &monitor);
    // This text is not one of the three items added below, so the combo starts with a text that
    // its list does not hold.
    combo.setText("Контрастность");
    for (const char* item : {"300:1", "1200:1", "5000:1"}) {
        combo.addItem(item);
    }
    auto& unknown = button("Command_contrast", "Неизвестно", &monitor);
    auto& ageing = form.create<CheckBox>("Check_monitor_up", &monitor);
    ageing.setCaption("Повышать контрастность каждые 3 месяца на:");
    auto& percent = form.create<TextBox>("Text_persent", &monitor);
    percent.setText("1");
    auto& description = label("Label_description",
                              "Будут выставлены координаты долготы и широты для выбранного "
                              "города. Проверьте правильность временной зоны.",
                              &monitor);
    // The caption is two sentences long; wrapping lets it run over several lines across its three
    // columns instead of asking for one very wide line.
    description.setWordWrap(true);
    auto& cities = form.create<ListBox>("List_cities", &monitor);
    cities.addItems({"Абакан 91,43 53,72", "Аль-Басра 47,82 30,5", "Альбукерке -106,62 35,12",
                     "Москва 37,62 55,75", "Санкт-Петербург 30,32 59,94"});
    auto& updates = label("Label_site", "Ссылка на страницу обновлений программы:");
    auto& link = label("Label_URL_program", "https://glazolad.example/download/");
    link.setLink(true);
    countB.setAlignment(TextAlign::Right);
    countC.setAlignment(TextAlign::Right);

    // The numbers are row, column, rows spanned and columns spanned, a span being one when left
    // out: {&about, 1, 2, 1, 2} takes columns 2 and 3 of row 1, under evening and night. Counting
    // starts afresh inside each frame, so autoload at 0, 0 is the top left cell of panel, while
    // morning at 0, 0 is that of the form.
    return {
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
        {&monitor, 6, 0, 1, 4, Align::Fill},
        {&heading, 0, 0, 1, 3},
        {&statistic, 1, 0},
        Entry(&combo, 1, 1, 1, 1, Align::Fill).withSample("Контрастность"),
        {&unknown, 1, 2},
        {&ageing, 2, 0, 1, 2},
        Entry(&percent, 2, 2).withSample("100"),
        {&description, 3, 0, 1, 3, Align::Fill},
        Entry(&cities, 4, 0, 1, 3, Align::Fill).withLines(6),
        {&updates, 7, 0, 1, 2},
        {&link, 7, 2, 1, 2},
    };
}

} // namespace glazolad::toolkit::qt
