// A window with a control of every kind and Russian captions, for looking
// at the Win32 layer: shown until its window is closed, or for the seconds
// given. Prints "ready" once it is shown.
//   toolkit_win32_showcase [SECONDS]

#include "main_window_table.h"

#include "toolkit/model/list_box.h"
#include "toolkit/model/text_box.h"
#include "toolkit/model/timer.h"
#include "toolkit/model/toolkit.h"
#include "toolkit/win32/native_win32.h"

#include <cstdio>
#include <cstdlib>

using namespace glazolad::toolkit;
using namespace glazolad::toolkit::model;

// The form is built before it is shown: controls first, then the layout table, then the state of
// single controls. The timer's tick and the form's unloading both end the message loop through
// quit(0), and main returns what run() hands back.
int main(int argc, char** argv) {
    win32::Win32Native native;
    Toolkit toolkit(native);
    native.setToolkit(toolkit);
    Form form(toolkit, "Main_form");
    form.setCaption("Глазолад v.1.2 FINAL");
    Table table = mainWindowTable(form);

    auto& location = form.create<Frame>("Location");
    location.setBorder(true);
    auto& heading = form.create<Label>("Label_location", &location);
    heading.setCaption("Местоположение и часовой пояс");
    auto& width = form.create<Label>("Label_width", &location);
    width.setCaption("Широта:");
    auto& widthText = form.create<TextBox>("Text_width", &location);
    widthText.setText("55,75");
    auto& contrast = form.create<ComboBox>("Combo_monitor_contrast_candel", &location);
    contrast.setText("Контрастность");
    contrast.addItem("500:1");
    contrast.addItem("1200:1");
    auto& cities = form.create<ListBox>("List_cities", &location);
    cities.addItems({"Абакан 91,43 53,72", "Москва 37,62 55,75", "Санкт-Петербург 30,32 59,94"});
    // Index 1 is the second item, Москва, whose latitude 55,75 is also the text in Text_width.
    cities.setListIndex(1);
    auto& lcd = form.create<OptionButton>("Option_monitor_lcd", &location);
    lcd.setCaption("ЖК");
    auto& crt = form.create<OptionButton>("Option_monitor_crt", &location);
    crt.setCaption("ЭЛТ");
    crt.setEnabled(false);
    // The frame has an entry in the form's own numbering; the entries after it, whose controls
    // have the frame as parent, count from 0, 0 again.
    table.push_back({&location, 7, 0, 1, 4, layout::Align::Fill});
    table.push_back({&heading, 0, 0, 1, 3});
    table.push_back({&width, 1, 0});
    table.push_back(Entry(&widthText, 1, 1).withSample("-180,000"));
    table.push_back(Entry(&contrast, 1, 2, 1, 1, layout::Align::Fill).withSample("Контрастность"));
    table.push_back(Entry(&cities, 2, 0, 1, 3, layout::Align::Fill).withLines(3));
    table.push_back({&lcd, 3, 0});
    table.push_back({&crt, 3, 1});
    form.setLayout(table);

    // These controls came with mainWindowTable and are looked up by name. static_cast checks
    // nothing at run time, so the type written here must be the one the control was created with.
    static_cast<CheckBox*>(form.find("Check_enabled"))->setValue(1);
    static_cast<CheckBox*>(form.find("Check_enabled"))->setForeColor(Color{0, 128, 0});
    static_cast<OptionButton*>(form.find("Option_manual_mode"))->setValue(true);
    lcd.setValue(true);
    static_cast<Slider*>(form.find("Slider_brightness"))->setRange(0, 200);
    static_cast<Slider*>(form.find("Slider_brightness"))->setValue(100);
    static_cast<Slider*>(form.find("Slider_contrast"))->setRange(0, 300);
    static_cast<Slider*>(form.find("Slider_contrast"))->setValue(150);
    static_cast<Label*>(form.find("Label_contrast_count"))->setCaption("150");

    auto& stop = form.create<Timer>("Timer_stop");
    stop.Tick.connect([&] { native.quit(0); });
    form.Unloaded.connect([&] { native.quit(0); });
    form.moveToCentre();
    form.show();
    form.activate();
    native.processPending();
    if (argc > 1) {
        // Seconds become milliseconds: "5" gives 5000. Without an argument no interval is set
        // here.
        stop.setInterval(std::atoi(argv[1]) * 1000);
    }
    std::printf("ready %u dpi\n", GetDpiForSystem());
    // stdout is buffered when it goes to a pipe, and run() does not return until the loop ends;
    // without the flush a reader waiting for the line would get it too late.
    std::fflush(stdout);
    return native.run();
}
