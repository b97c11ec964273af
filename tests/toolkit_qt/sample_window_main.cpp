// The sample window on the Qt layer, on whatever display Qt is given: for
// looking at the layer on a real desktop and driving it with xdotool. Writes
// each event the user's actions raise, one a line, and ends when the window
// is closed.

#include "sample_window.h"

#include "toolkit/model/toolkit.h"
#include "toolkit/qt/qt_native.h"

#include <QApplication>

#include <cstdio>
#include <memory>

int main(int argc, char** argv) {
    using namespace glazolad::toolkit;
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    qt::QtNative native("Глазолад");
    model::Toolkit toolkit(native);
    native.setToolkit(toolkit);
    auto form = std::make_unique<model::Form>(toolkit, "Main_form");
    const layout::Table table = qt::buildSampleWindow(*form);
    auto say = [](const std::string& line) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    };
    for (model::Control* c : form->allControls()) {
        const std::string name = c->name();
        if (auto* check = dynamic_cast<model::CheckBox*>(c)) {
            check->Click.connect(
                [say, name, check] { say(name + ".Click " + std::to_string(check->value())); });
        } else if (auto* option = dynamic_cast<model::OptionButton*>(c)) {
            option->Click.connect([say, name] { say(name + ".Click"); });
        } else if (auto* button = dynamic_cast<model::CommandButton*>(c)) {
            button->Click.connect([say, name] { say(name + ".Click"); });
        } else if (auto* slider = dynamic_cast<model::Slider*>(c)) {
            slider->Scroll.connect(
                [say, name, slider] { say(name + ".Scroll " + std::to_string(slider->value())); });
        } else if (auto* combo = dynamic_cast<model::ComboBox*>(c)) {
            combo->LostFocus.connect(
                [say, name, combo] { say(name + ".LostFocus " + combo->text()); });
        } else if (auto* list = dynamic_cast<model::ListBox*>(c)) {
            list->Click.connect([say, name, list] { say(name + ".Click " + list->text()); });
        }
    }
    form->Unloaded.connect([&app, say] {
        say("Main_form.Unloaded");
        app.quit();
    });
    form->setLayout(table);
    form->show();
    form->activate();
    say("shown " + std::to_string(form->clientSize().width) + "x" +
        std::to_string(form->clientSize().height));
    return app.exec();
}
