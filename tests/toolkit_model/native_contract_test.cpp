// The native layer suite against a careless native layer: one that reports
// every value the model draws as if the user had made it (as toolkits do
// unless told not to: a text set sends its change notification, a check set
// its click). The model must take none of those echoes, and each user action
// must still give exactly one event.

#include "native_contract.h"
#include "recording_native.h"

#include "toolkit/model/slider.h"

namespace glazolad::toolkit::model {
namespace {

class EchoingNative : public RecordingNative {
public:
    void update(Control& control, Property property) override {
        RecordingNative::update(control, property);
        if (property != Property::Value && property != Property::Text) {
            return;
        }
        ++echoes;
        switch (control.kind()) {
        case ControlKind::CheckBox:
            static_cast<CheckBox&>(control).userClick();
            break;
        case ControlKind::OptionButton:
            static_cast<OptionButton&>(control).userClick();
            break;
        case ControlKind::TextBox: {
            auto& box = static_cast<TextBox&>(control);
            box.userEdit(box.text() + "?", 0);
            break;
        }
        case ControlKind::Slider: {
            auto& slider = static_cast<Slider&>(control);
            slider.userMove(slider.value() + 1);
            break;
        }
        case ControlKind::ListBox:
            static_cast<ListBox&>(control).userSelect(0);
            break;
        default:
            break;
        }
    }
    int echoes = 0;
};

// The user's actions, as the careless layer reports them.
struct EchoingDriver {
    EchoingNative layer;
    Native& native() { return layer; }
    void settle() { layer.runPosted(); }
    void show(Form& form) {
        form.show();
        form.activate();
    }
    void click(Control& c) {
        switch (c.kind()) {
        case ControlKind::CheckBox:
            static_cast<CheckBox&>(c).userClick();
            break;
        case ControlKind::OptionButton:
            static_cast<OptionButton&>(c).userClick();
            break;
        case ControlKind::CommandButton:
            static_cast<CommandButton&>(c).userClick();
            break;
        default:
            static_cast<Label&>(c).userClick();
            break;
        }
    }
    void type(TextBox& box, const std::string& text) {
        const std::string typed = box.text() + text;
        box.userEdit(typed, static_cast<int>(characterCount(typed)));
    }
    void stepRight(Slider& slider) { slider.userMove(slider.value() + slider.smallChange()); }
    void pick(ListBox& list, int index) { list.userSelect(index); }
};

INSTANTIATE_TYPED_TEST_SUITE_P(Echoing, NativeContract, ::testing::Types<EchoingDriver>);

TEST(EchoingNative, EchoesReallyCameAndWereRefused) {
    // The suite above means something only if the layer did echo.
    EchoingNative layer;
    Toolkit toolkit(layer);
    Form form(toolkit, "Main_form");
    auto& box = form.create<CheckBox>("Check_enabled");
    int clicks = 0;
    box.Click.connect([&] { ++clicks; });
    form.show();
    box.setValue(1);
    EXPECT_EQ(layer.echoes, 1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(box.value(), 1);
}

} // namespace
} // namespace glazolad::toolkit::model
