#pragma once
// The suite every native layer passes: one native action gives one user
// event, and a value the model sets gives no echo. A native layer's tests
// instantiate it with a driver that acts as the user does on that toolkit:
//
//   struct Driver {
//       model::Native& native();           // the layer under test
//       void settle();                      // delivers every pending event
//       void show(model::Form& form);       // shows and activates the window
//       void click(model::Control& c);      // one mouse click on a button, box or option
//       void type(model::TextBox& box, const std::string& text); // typed at the end
//       void stepRight(model::Slider& s);   // one press of the Right arrow key
//       void pick(model::ListBox& list, int index); // one click on an item
//   };
//   INSTANTIATE_TYPED_TEST_SUITE_P(Qt, NativeContract, ::testing::Types<QtDriver>);

#include "toolkit/model/buttons.h"
#include "toolkit/model/form.h"
#include "toolkit/model/label_frame.h"
#include "toolkit/model/list_box.h"
#include "toolkit/model/slider.h"
#include "toolkit/model/text_box.h"
#include "toolkit/model/toolkit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace glazolad::toolkit::model {

template <class Driver> class NativeContract : public ::testing::Test {
protected:
    Driver driver;
    Toolkit toolkit{driver.native()};
    std::unique_ptr<Form> form = std::make_unique<Form>(toolkit, "Settings_form");
    std::vector<std::string> events;

    template <class T> T& make(const std::string& name, Frame* container = nullptr) {
        T& c = form->create<T>(name, container);
        auto record = [this, &c](const char* event) {
            return [this, &c, event](auto&&...) { events.push_back(c.name() + "." + event); };
        };
        if constexpr (requires { c.Click; }) {
            c.Click.connect(record("Click"));
        }
        if constexpr (requires { c.Change; }) {
            c.Change.connect(record("Change"));
        }
        if constexpr (requires { c.Scroll; }) {
            c.Scroll.connect(record("Scroll"));
        }
        return c;
    }
    void show() {
        driver.show(*form);
        driver.settle();
        events.clear();
    }
    // What the events raised since the last call were; forgets them.
    std::vector<std::string> take() {
        driver.settle();
        return std::exchange(events, {});
    }
};

TYPED_TEST_SUITE_P(NativeContract);

using Raised = std::vector<std::string>;

TYPED_TEST_P(NativeContract, CheckBoxClick) {
    auto& box = this->template make<CheckBox>("Check_monitor_up");
    box.setCaption("Повышать контрастность каждые 3 месяца на:");
    this->show();
    this->driver.click(box);
    EXPECT_EQ(this->take(), (Raised{"Check_monitor_up.Click"}));
    EXPECT_EQ(box.value(), 1);
    box.setValue(0);
    EXPECT_EQ(this->take(), (Raised{"Check_monitor_up.Click"}));
    box.setValue(0);
    EXPECT_EQ(this->take(), Raised{});
    this->driver.click(box);
    EXPECT_EQ(this->take(), (Raised{"Check_monitor_up.Click"}));
    EXPECT_EQ(box.value(), 1);
}

TYPED_TEST_P(NativeContract, OptionButtonsClick) {
    auto& frame = this->template make<Frame>("Monitor");
    auto& lcd = this->template make<OptionButton>("Option_monitor_lcd", &frame);
    auto& crt = this->template make<OptionButton>("Option_monitor_crt", &frame);
    lcd.setCaption("ЖК");
    crt.setCaption("ЭЛТ");
    this->form->setLayout({{&frame, 0, 0}, {&lcd, 0, 0}, {&crt, 0, 1}});
    this->show();
    this->driver.click(lcd);
    EXPECT_EQ(this->take(), (Raised{"Option_monitor_lcd.Click"}));
    this->driver.click(lcd); // already selected
    EXPECT_EQ(this->take(), Raised{});
    crt.setValue(true);
    EXPECT_EQ(this->take(), (Raised{"Option_monitor_crt.Click"}));
    EXPECT_FALSE(lcd.value());
    lcd.setEnabled(false);
    this->driver.click(lcd); // disabled: no input
    EXPECT_EQ(this->take(), Raised{});
    EXPECT_TRUE(crt.value());
}

TYPED_TEST_P(NativeContract, TextBoxChange) {
    auto& field = this->template make<TextBox>("Text_persent");
    this->form->setLayout({{&field, 0, 0}});
    this->show();
    this->driver.type(field, "5");
    EXPECT_EQ(this->take(), (Raised{"Text_persent.Change"}));
    EXPECT_EQ(field.text(), "5");
    field.setText("12");
    EXPECT_EQ(this->take(), (Raised{"Text_persent.Change"}));
    field.setText("12");
    EXPECT_EQ(this->take(), Raised{});
}

TYPED_TEST_P(NativeContract, SliderScrollAndChange) {
    auto& slider = this->template make<Slider>("Slider_day_brightness");
    slider.setRange(0, 200);
    slider.setSteps(1, 5);
    this->form->setLayout({layout::Entry(&slider, 0, 0).withMinWidth(220)});
    this->show();
    this->driver.stepRight(slider);
    EXPECT_EQ(this->take(),
              (Raised{"Slider_day_brightness.Scroll", "Slider_day_brightness.Change"}));
    EXPECT_EQ(slider.value(), 1);
    slider.setValue(150);
    EXPECT_EQ(this->take(), (Raised{"Slider_day_brightness.Change"}));
}

TYPED_TEST_P(NativeContract, ListBoxClick) {
    auto& list = this->template make<ListBox>("List_cities");
    list.addItems({"Абакан 91,43 53,72", "Москва 37,62 55,75", "Москва 37,62 55,75"});
    this->form->setLayout({layout::Entry(&list, 0, 0).withLines(5)});
    this->show();
    this->driver.pick(list, 2);
    EXPECT_EQ(this->take(), (Raised{"List_cities.Click"}));
    EXPECT_EQ(list.listIndex(), 2);
    list.setListIndex(0);
    EXPECT_EQ(this->take(), (Raised{"List_cities.Click"}));
    list.setListIndex(0);
    EXPECT_EQ(this->take(), Raised{});
}

TYPED_TEST_P(NativeContract, CommandButtonClick) {
    auto& button = this->template make<CommandButton>("Command_correct");
    button.setCaption("Коррекция автоматических настроек вручную");
    this->form->setLayout({{&button, 0, 0}});
    this->show();
    this->driver.click(button);
    EXPECT_EQ(this->take(), (Raised{"Command_correct.Click"}));
    button.setCaption("Коррекция");
    EXPECT_EQ(this->take(), Raised{});
}

REGISTER_TYPED_TEST_SUITE_P(NativeContract, CheckBoxClick, OptionButtonsClick, TextBoxChange,
                            SliderScrollAndChange, ListBoxClick, CommandButtonClick);

} // namespace glazolad::toolkit::model
