/*
 * Wires the program's shared parts together and gives each window reference the function that
 * makes its window, bound to this Program.
 */
#include "ui/program.h"

#include "ui/about_form.h"
#include "ui/choose_city_form.h"
#include "ui/correct_form.h"
#include "ui/help_form.h"
#include "ui/main_form.h"
#include "ui/settings_form.h"

namespace glazolad::ui {

Program::Program(toolkit::model::Toolkit& toolkit_, Services& services_, ProgramValues values_)
    : toolkit(toolkit_), services(services_), values(std::move(values_)),
      monitor(services_.display, services_.speaker, services_.messages),
      Main_form([this] { return std::make_unique<MainForm>(*this); }),
      Settings_form([this] { return std::make_unique<SettingsForm>(*this); }),
      Correct_form([this] { return std::make_unique<CorrectForm>(*this); }),
      Help_form([this] { return std::make_unique<HelpForm>(*this); }),
      About_form([this] { return std::make_unique<AboutForm>(*this); }),
      Choose_city_form([this] { return std::make_unique<ChooseCityForm>(*this); }) {}

// Defaulted here, where the form headers are included, because the header only forward-declares
// the classes that the window references must destroy.
Program::~Program() = default;

} // namespace glazolad::ui
