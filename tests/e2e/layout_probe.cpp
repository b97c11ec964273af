// Where each control of a window lies, relative to the window's top left, for
// the end-to-end tests to click on: the windows are built on fakes with the
// platform given by the environment (xcb on the tests' display), shown, and
// their controls' rectangles printed as one JSON object per window.
//   layout_probe            -> {"Main_form": {"(window)": [0, 0, w, h],
//                                              "Check_enabled": [x, y, w, h], ...}, ...}

#include "app/build_settings.h"
#include "ui/program_rig.h"

#include "ui/about_form.h"
#include "ui/choose_city_form.h"
#include "ui/correct_form.h"
#include "ui/help_form.h"
#include "ui/main_form.h"
#include "ui/settings_form.h"

#include "toolkit/qt/qt_native.h"

#include <QApplication>
#include <QWidget>

#include <iostream>

namespace {

using glazolad::toolkit::qt::QtNative;

void print(const glazolad::toolkit::model::Form& form, bool last) {
    std::cout << "\"" << form.name() << "\": {";
    const QWidget* window = QtNative::windowOf(form);
    bool first = true;
    if (window) {
        // The window's own client area, under a name no control can have.
        std::cout << "\"(window)\": [0, 0, " << window->width() << ", " << window->height()
                  << "]";
        first = false;
    }
    for (const glazolad::toolkit::model::Control* control : form.controls()) {
        const QWidget* widget = QtNative::widgetOf(*control);
        if (!widget || !window) {
            continue;
        }
        const QPoint origin = widget->mapTo(window, QPoint(0, 0));
        std::cout << (first ? "" : ", ") << "\"" << control->name() << "\": [" << origin.x() << ", "
                  << origin.y() << ", " << widget->width() << ", " << widget->height() << "]";
        first = false;
    }
    std::cout << "}" << (last ? "" : ", ");
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    glazolad::testing::ProgramRig rig;
    rig.writeIni("[Main_form]\nMain_form_Check_settings_opened=1\n");
    // The real program's addresses: the links' captions size the main window.
    namespace build = glazolad::build;
    glazolad::ui::Program& program = rig.make(glazolad::ui::ProgramValues{
        build::kUrlSite, build::kUrlProgram, build::kUrlError, build::kUrlMail, {}});
    glazolad::ui::MainForm& main = program.Main_form.get();
    std::vector<glazolad::toolkit::model::Form*> forms = {&main,
                                                          &program.Settings_form.get(),
                                                          &program.Correct_form.get(),
                                                          &program.Choose_city_form.get(),
                                                          &program.Help_form.get(),
                                                          &program.About_form.get()};
    std::cout << "{";
    for (std::size_t i = 0; i < forms.size(); ++i) {
        forms[i]->show();
        glazolad::testing::ProgramRig::settle();
        print(*forms[i], i + 1 == forms.size());
    }
    std::cout << "}" << std::endl;
    return 0;
}
