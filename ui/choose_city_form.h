#pragma once
// Choose_city_form ("Выберите город"): the list of the program's 754 cities,
// each "name longitude latitude". Selecting one fills the settings window's
// city name, latitude and longitude, and a time zone estimated from the
// longitude alone; a double click closes the chooser.

#include "toolkit/model/form.h"
#include "toolkit/model/label_frame.h"
#include "toolkit/model/list_box.h"

namespace glazolad::ui {

class Program;

class ChooseCityForm : public toolkit::model::Form {
public:
    explicit ChooseCityForm(Program& program);

    toolkit::model::Label* Label_description;
    // In the table's order, none selected, from the chooser's first showing
    // on (a chooser that is never shown holds no list).
    toolkit::model::ListBox* List_cities;

    // The selection changed (mouse or keyboard): the settings window's four
    // location fields take the selected city.
    void List_cities_Click();
    // An item was double-clicked: the chooser closes.
    void List_cities_DblClick();

protected:
    // Closed by the user (while shown): the settings window is enabled again
    // and gets the focus.
    void Form_Unload() override;

private:
    Program& m_program;
};

} // namespace glazolad::ui
