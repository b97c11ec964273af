// Windows: the load and unload steps, a window made on first use and
// destroyed on unload, the control list, the user's close, position in twips,
// and the geometry following the captions.

#include "test_window.h"

#include "toolkit/layout/layout.h"
#include "toolkit/model/form_ref.h"
#include "toolkit/model/twips.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>

namespace glazolad::toolkit::model {
namespace {

// A window that counts its steps and can act inside them.
class StepWindow : public Form {
public:
    StepWindow(Toolkit& toolkit, std::vector<std::string>& log)
        : Form(toolkit, "Correct_form"), m_log(log) {
        Text_brightness_natural_close = &create<TextBox>("Text_brightness_natural_close");
        Text_brightness_natural_close->setText("20");
        addControl(*Text_brightness_natural_close);
    }
    ~StepWindow() override { m_log.push_back("destroyed"); }

    TextBox* Text_brightness_natural_close;
    std::function<void()> duringLoad;
    std::function<void()> duringUnload;

protected:
    void Form_Load() override {
        m_log.push_back(std::string("Form_Load visible=") + (visible() ? "1" : "0") +
                        " native=" + (native() ? "1" : "0"));
        if (duringLoad) {
            duringLoad();
        }
    }
    void Form_Unload() override {
        m_log.push_back(std::string("Form_Unload visible=") + (visible() ? "1" : "0"));
        if (duringUnload) {
            duringUnload();
        }
    }

private:
    std::vector<std::string>& m_log;
};

struct Program {
    std::vector<std::string> log; // outlives the windows the toolkit still holds
    RecordingNative native;
    Toolkit toolkit{native};
    int made = 0;
    FormRef<StepWindow> Correct_form{[this] {
        ++made;
        return std::make_unique<StepWindow>(toolkit, log);
    }};
};

TEST(FormRef, AWindowUsedBeforeItExistsIsCreatedHiddenAndLoaded) {
    Program p;
    EXPECT_FALSE(p.Correct_form.exists());
    // Reading a control is a use.
    EXPECT_EQ(p.Correct_form->Text_brightness_natural_close->text(), "20");
    EXPECT_EQ(p.made, 1);
    EXPECT_EQ(p.log, (std::vector<std::string>{"Form_Load visible=0 native=1"}));
    EXPECT_FALSE(p.Correct_form.get().visible());
    EXPECT_EQ(p.native.count("createWindow Correct_form"), 1u);
    EXPECT_EQ(p.native.count("updateWindow Correct_form Visible"), 0u);
    p.Correct_form.get();
    EXPECT_EQ(p.made, 1);
}

TEST(FormRef, AHiddenWindowKeepsItsValuesAndUnloadDestroysThem) {
    Program p;
    p.Correct_form->Text_brightness_natural_close->setText("35");
    p.Correct_form->show();
    p.Correct_form->hide();
    EXPECT_EQ(p.Correct_form->Text_brightness_natural_close->text(), "35");

    p.Correct_form.unload();
    EXPECT_FALSE(p.Correct_form.exists());
    EXPECT_EQ(p.native.count("destroyWindow Correct_form"), 1u);
    // Destroyed from the event loop, after the current event.
    EXPECT_EQ(p.log.back(), "Form_Unload visible=0");
    p.native.runPosted();
    EXPECT_EQ(p.log.back(), "destroyed");

    EXPECT_EQ(p.Correct_form->Text_brightness_natural_close->text(), "20");
    EXPECT_EQ(p.made, 2);
    EXPECT_EQ(p.native.count("createWindow Correct_form"), 2u);
}

TEST(FormRef, TheWindowIsItselfWhileItLoadsAndUnloads) {
    Program p;
    StepWindow* during = nullptr;
    int made = 0;
    FormRef<StepWindow>* ref = nullptr;
    FormRef<StepWindow> window{[&] {
        ++made;
        auto w = std::make_unique<StepWindow>(p.toolkit, p.log);
        w->duringLoad = [&] { during = &ref->get(); };
        w->duringUnload = [&] {
            EXPECT_EQ(&ref->get(), during);
            ref->unload(); // a second request does nothing
        };
        return w;
    }};
    ref = &window;
    StepWindow& first = window.get();
    EXPECT_EQ(&first, during);
    window.unload();
    EXPECT_EQ(made, 1);
    EXPECT_EQ(std::count(p.log.begin(), p.log.end(), "Form_Unload visible=0"), 1);
}

TEST(FormRef, TheUsersCloseUnloadsOnceUnlessTheWindowIsDisabledOrAModalBoxIsOpen) {
    Program p;
    StepWindow& w = p.Correct_form.get();
    w.show();
    w.setEnabled(false);
    EXPECT_FALSE(w.userClose());
    w.setEnabled(true);
    p.native.inMessageBox = [&](const std::string&) { EXPECT_FALSE(w.userClose()); };
    p.toolkit.messageBox("Ошибка");
    EXPECT_TRUE(p.Correct_form.exists());

    w.duringUnload = [&] { EXPECT_FALSE(w.userClose()); }; // asks again while unloading
    EXPECT_TRUE(w.userClose());
    EXPECT_EQ(std::count(p.log.begin(), p.log.end(), "Form_Unload visible=1"), 1);
    EXPECT_FALSE(p.Correct_form.exists());
    // The unloaded window is never shown again, even through a stale pointer.
    EXPECT_FALSE(w.show());
    p.native.runPosted();
}

TEST(FormRef, UnloadFromTheWindowsOwnHandlerIsSafe) {
    Program p;
    StepWindow& w = p.Correct_form.get();
    w.show();
    w.Text_brightness_natural_close->Change.connect([&] {
        w.unload();
        // Still there until the event is over.
        EXPECT_EQ(w.Text_brightness_natural_close->text(), "7");
    });
    w.Text_brightness_natural_close->userEdit("7", 1);
    EXPECT_FALSE(p.Correct_form.exists());
    p.native.runPosted();
    EXPECT_EQ(p.log.back(), "destroyed");
}

TEST(FormRef, AWindowWhoseLoadStepUnloadsItIsGivenBackDeadAndMadeAgainNextTime) {
    Program p;
    int made = 0;
    FormRef<StepWindow> window{[&] {
        auto w = std::make_unique<StepWindow>(p.toolkit, p.log);
        if (++made == 1) {
            w->duringLoad = [raw = w.get()] { raw->unload(); };
        }
        return w;
    }};
    StepWindow& dead = window.get();
    EXPECT_TRUE(dead.isUnloaded());
    EXPECT_FALSE(dead.show());
    EXPECT_FALSE(window.exists());
    p.native.runPosted();
    EXPECT_FALSE(window.get().isUnloaded());
    EXPECT_EQ(made, 2);
}

TEST(FormRef, DestroyingTheHolderDestroysTheWindowWithoutItsUnloadStep) {
    RecordingNative native;
    Toolkit toolkit(native);
    std::vector<std::string> log;
    {
        FormRef<StepWindow> ref{[&] { return std::make_unique<StepWindow>(toolkit, log); }};
        ref.get();
    }
    EXPECT_EQ(log, (std::vector<std::string>{"Form_Load visible=0 native=1", "destroyed"}));
    EXPECT_EQ(native.count("destroyWindow Correct_form"), 1u);
}

TEST(Form, ShowingLoadsFirstAndOnce) {
    Program p;
    auto window = std::make_unique<StepWindow>(p.toolkit, p.log);
    window->show();
    window->hide();
    window->show();
    EXPECT_EQ(p.log, (std::vector<std::string>{"Form_Load visible=0 native=1"}));
}

TEST(Form, ListsItsControlsInTheDeclaredOrderWithNamesAndKinds) {
    Shown w;
    auto& frame = w.form.create<Frame>("Picture1");
    auto& check = w.form.create<CheckBox>("Check_autoload", &frame);
    auto& option = w.form.create<OptionButton>("Option_manual_mode", &frame);
    auto& slider = w.form.create<Slider>("Slider_brightness");
    auto& timer = w.form.create<Timer>("Timer_sun");
    w.form.addControls({&check, &slider, &option, &frame, &timer});
    EXPECT_FALSE(w.form.addControl(check)); // listed once
    std::vector<std::string> listed;
    for (const Control* c : w.form.controls()) {
        listed.push_back(c->name() + ":" + std::string(c->kindName()));
    }
    EXPECT_EQ(listed, (std::vector<std::string>{
                          "Check_autoload:CheckBox", "Slider_brightness:Slider",
                          "Option_manual_mode:OptionButton", "Picture1:Frame", "Timer_sun:Timer"}));
    EXPECT_EQ(w.form.find("Option_manual_mode"), &option);
    EXPECT_THROW(w.form.create<Label>("Check_autoload"), std::logic_error);

    Shown other;
    auto& foreign = other.form.create<Frame>("Picture2");
    EXPECT_THROW(w.form.create<Label>("Label_correct", &foreign), std::logic_error);
    EXPECT_FALSE(w.form.addControl(foreign));
}

TEST(Control, KindNames) {
    const std::vector<std::pair<ControlKind, const char*>> names = {
        {ControlKind::TextBox, "TextBox"},
        {ControlKind::ComboBox, "ComboBox"},
        {ControlKind::OptionButton, "OptionButton"},
        {ControlKind::CheckBox, "CheckBox"},
        {ControlKind::Slider, "Slider"},
        {ControlKind::Label, "Label"},
        {ControlKind::CommandButton, "CommandButton"},
        {ControlKind::Frame, "Frame"},
        {ControlKind::ListBox, "ListBox"},
        {ControlKind::Timer, "Timer"}};
    for (const auto& [kind, name] : names) {
        EXPECT_EQ(kindName(kind), name);
    }
}

TEST(Form, ControlsMadeBeforeTheWindowExistsAreCreatedWithItContainersFirst) {
    Shown w;
    auto& frame = w.form.create<Frame>("Location");
    w.form.create<TextBox>("Text_width", &frame);
    w.form.create<Label>("Label_width", &frame);
    EXPECT_TRUE(w.native.calls.empty()); // state only, until the window exists
    w.form.load();
    EXPECT_EQ(w.native.calls, (Events{"createWindow Settings_form", "createControl Location",
                                      "createControl Text_width", "createControl Label_width"}));
}

TEST(Form, ActivateOnlyAShownEnabledWindow) {
    Shown w;
    w.form.load();
    EXPECT_FALSE(w.form.activate());
    w.show();
    w.form.setEnabled(false);
    EXPECT_FALSE(w.form.activate());
    w.form.setEnabled(true);
    EXPECT_TRUE(w.form.activate());
    EXPECT_TRUE(w.form.isActive());
    EXPECT_EQ(w.toolkit.activeForm(), &w.form);
    w.form.hide();
    EXPECT_FALSE(w.form.isActive());
}

TEST(Form, PositionInTwipsFollowsTheResolution) {
    struct Case {
        double dpi;
        double left, top; // twips set
        int x, y;         // pixels the frame goes to
        double leftBack;  // twips read back
    };
    for (const Case& c :
         {Case{96, 1500, 3000, 100, 200, 1500}, Case{144, 1500, 3000, 150, 300, 1500},
          Case{96, 1507.5, 0, 100, 0, 1500}, Case{120, -2400, 12, -200, 1, -2400}}) {
        Shown w;
        w.native.dpi = c.dpi;
        w.show();
        EXPECT_TRUE(w.form.setLeftTwips(c.left));
        EXPECT_TRUE(w.form.setTopTwips(c.top));
        EXPECT_EQ(w.form.framePosition(), (Point{c.x, c.y})) << c.dpi << " " << c.left;
        EXPECT_DOUBLE_EQ(w.form.leftTwips(), c.leftBack);
        EXPECT_DOUBLE_EQ(w.form.twipsPerPixelX(), 1440.0 / c.dpi);
    }
    Shown w;
    w.show();
    w.form.setLeftTwips(150);
    w.native.calls.clear();
    for (double refused : {std::nan(""), std::numeric_limits<double>::infinity(), 1e12}) {
        EXPECT_FALSE(w.form.setLeftTwips(refused));
        EXPECT_FALSE(w.form.setTopTwips(refused));
    }
    EXPECT_EQ(w.form.framePosition(), (Point{10, 0}));
    EXPECT_TRUE(w.native.calls.empty());
    // The window manager's move is the model's without an echo.
    w.form.userMoved({40, 60});
    EXPECT_DOUBLE_EQ(w.form.topTwips(), 900);
    EXPECT_TRUE(w.native.calls.empty());
}

TEST(Twips, PixelsBothWaysAndRefusals) {
    EXPECT_DOUBLE_EQ(twipsPerPixel(96), 15);
    EXPECT_DOUBLE_EQ(twipsPerPixel(0), 15); // no resolution: 96 assumed
    EXPECT_DOUBLE_EQ(twipsPerPixel(std::nan("")), 15);
    EXPECT_DOUBLE_EQ(pixelsToTwips(-3, 144), -30);
    EXPECT_EQ(twipsToPixels(22.5, 96), 2); // 1.5 -> 2
    EXPECT_EQ(twipsToPixels(37.5, 96), 2); // 2.5 -> 2, halves to even
    EXPECT_EQ(twipsToPixels(15.0 * 16777215, 96), 16777215);
    EXPECT_EQ(twipsToPixels(15.0 * 16777216, 96), std::nullopt);
}

TEST(Form, CentresOnItsOwnerOrOnTheWorkArea) {
    Shown main;
    auto& button = main.form.create<CommandButton>("Command_help");
    button.setCaption("Справка");
    main.form.setLayout({{&button, 0, 0}});
    main.show();
    main.form.userMoved({100, 100});
    const Rect owner = main.form.frameRect();

    Form help(main.toolkit, "Help_form");
    help.load();
    help.moveToCentre(&main.form);
    const Rect r = help.frameRect();
    EXPECT_EQ(r.x + r.width / 2, owner.x + owner.width / 2);
    EXPECT_EQ(r.y + r.height / 2, owner.y + owner.height / 2);

    main.form.hide();
    help.moveToCentre(&main.form);
    const Rect centred = help.frameRect();
    EXPECT_EQ(centred.x, (1920 - centred.width) / 2);
    EXPECT_EQ(centred.y, (1040 - centred.height) / 2);
}

TEST(Form, AWindowShownOverAnotherTakesTheDisabledOpenersActivation) {
    RecordingNative native;
    Toolkit toolkit(native);
    Form main(toolkit, "Main_form");
    Form settings(toolkit, "Settings_form");
    auto correct = std::make_unique<Form>(toolkit, "Correct_form");
    main.show();
    // The settings window opens over the main window, the correction window
    // over the settings window; each opener is disabled meanwhile.
    main.setEnabled(false);
    settings.load(); // its native window exists: it learns its opener now
    settings.showOver(main);
    settings.setEnabled(false);
    correct->showOver(settings);
    EXPECT_EQ(settings.opener(), &main);
    EXPECT_EQ(main.openChild(), &settings);
    EXPECT_EQ(native.count("updateWindow Settings_form Opener"), 1u);
    // One created by showing it takes its opener from the model.
    EXPECT_EQ(native.count("updateWindow Correct_form Opener"), 0u);
    EXPECT_EQ(correct->opener(), &settings);
    EXPECT_TRUE(correct->isActive());

    // A click on the main window: the topmost open window comes to the
    // front, once the desktop has finished activating the main window.
    main.userActivated();
    EXPECT_TRUE(main.isActive());
    native.runPosted();
    EXPECT_TRUE(correct->isActive());

    // An enabled window keeps its activation.
    settings.setEnabled(true);
    settings.userActivated();
    native.runPosted();
    EXPECT_TRUE(settings.isActive());

    // A hidden child is no open child; a destroyed one is forgotten.
    correct->hide();
    EXPECT_EQ(settings.openChild(), nullptr);
    correct->show();
    correct.reset();
    EXPECT_EQ(settings.openChild(), nullptr);
    settings.setEnabled(false);
    settings.userActivated();
    EXPECT_TRUE(native.posted.empty());
}

TEST(Placement, AFrameIsMovedTheLeastDistanceInsideTheWorkArea) {
    const Rect area{0, 0, 1920, 1040};
    struct Case {
        Rect frame;
        Point at;
    };
    for (const Case& c : {Case{{100, 100, 400, 300}, {100, 100}},   // inside: stays
                          Case{{1800, 900, 400, 300}, {1520, 740}}, // beyond the right and bottom
                          Case{{-50, -20, 400, 300}, {0, 0}},       // beyond the left and top
                          Case{{-3000, 500, 400, 300}, {0, 500}},   // on a screen that is gone
                          Case{{300, 200, 2500, 1200}, {0, 0}}}) {  // larger: its corner inside
        EXPECT_EQ(placeInside(c.frame, area), c.at) << c.frame.x << "," << c.frame.y;
    }
    EXPECT_EQ(placeInside({5, 6, 10, 10}, {}), (Point{5, 6}));

    // A window shown where a saved position put it beyond the screen.
    Shown w;
    w.form.setLeftTwips(15 * 3000);
    w.form.setTopTwips(15 * 200);
    w.form.show();
    const Rect frame = w.form.frameRect();
    EXPECT_EQ(frame.right(), 1920);
    EXPECT_EQ(frame.y, 200);
}

TEST(Placement, AFrameGoesIntoTheWorkAreaItLiesInMostOrThePrimaryOne) {
    // Two screens side by side, the right one primary, each with a panel:
    // the left one's at its top, the right one's at its bottom.
    const Rect left{0, 30, 1280, 770};     // screen 0,0 1280x800
    const Rect right{1280, 0, 1920, 1040}; // screen 1280,0 1920x1080
    const std::vector<Rect> areas{left, right};
    const struct {
        const char* name;
        Rect frame;
        Point expected;
    } cases[] = {
        {"inside stays", {100, 100, 500, 300}, {100, 100}},
        {"touching every edge stays", {0, 30, 1280, 770}, {0, 30}},
        {"title bar under the top panel", {100, 10, 500, 300}, {100, 30}},
        {"above the screen", {100, -93, 500, 300}, {100, 30}},
        {"past the left edge", {-40, 200, 500, 300}, {0, 200}},
        {"past the bottom", {100, 700, 500, 300}, {100, 500}},
        {"past the right edge of the right screen", {3000, 500, 500, 300}, {2700, 500}},
        {"below the right screen's panel", {1500, 900, 500, 300}, {1500, 740}},
        {"mostly on the right screen goes there", {1180, 100, 500, 300}, {1280, 100}},
        {"mostly on the left screen stays there", {1000, 100, 500, 300}, {780, 100}},
        {"off every screen goes to the primary", {5000, 5000, 500, 300}, {2700, 740}},
        {"far above every screen", {100, -5000, 500, 300}, {1280, 0}},
        {"wider than the area keeps its left edge in", {-100, 100, 1400, 300}, {0, 100}},
        {"taller than the area keeps its title bar in", {100, -50, 500, 900}, {100, 30}},
    };
    for (const auto& c : cases) {
        const auto area = workAreaOf(c.frame, areas, 1);
        ASSERT_TRUE(area) << c.name;
        EXPECT_EQ(placeInside(c.frame, *area), c.expected) << c.name;
    }
    EXPECT_EQ(workAreaOf({5000, 5000, 100, 100}, {}, 0), std::nullopt);
    // A primary index past the list falls back to the first area.
    EXPECT_EQ(workAreaOf({5000, 5000, 100, 100}, {left}, 3), left);
}

TEST(Form, ALongerCaptionWidensTheWindowAndOnlyTheControlsThatMoveAreDrawnAgain) {
    Shown w;
    auto& morning = w.form.create<CommandButton>("Command_morning");
    auto& day = w.form.create<CommandButton>("Command_day");
    auto& below = w.form.create<Label>("Label_state_working");
    morning.setCaption("Утро");
    day.setCaption("День");
    below.setCaption("Режим работы");
    w.form.setLayout({{&morning, 0, 0}, {&day, 0, 1}, {&below, 1, 0, 1, 2}});
    w.show();
    const Size before = w.form.clientSize();
    const Rect dayBefore = *w.form.placed(day);

    // The scheduler writes the sunrise on the morning button.
    morning.setCaption("Восход 04:45");
    EXPECT_GT(w.form.clientSize().width, before.width);
    EXPECT_GE(w.form.placed(morning)->width,
              w.native.metrics.measureText({}, "Восход 04:45", 0, 1).width);
    EXPECT_GT(w.form.placed(day)->x, dayBefore.x);
    EXPECT_EQ(w.native.calls, (Events{"update Command_morning Text", "place Command_morning",
                                      "place Command_day", "updateWindow Settings_form Size"}));

    // The same again at 192 dots per inch, when the window moves there.
    w.native.dpi = 192;
    w.form.userScaleChanged();
    EXPECT_GE(w.form.placed(morning)->width,
              w.native.metrics.measureText({}, "Восход 04:45", 0, 2).width);
}

TEST(Form, AHiddenWindowIsLaidOutOnceWhenShownOrAskedNotAtEveryChange) {
    Shown w;
    auto& title = w.form.create<Label>("Label_title");
    auto& count = w.form.create<Label>("Label_count");
    w.form.setLayout({{&title, 0, 0}, {&count, 0, 1}});
    w.form.load();
    for (const char* caption : {"1", "10", "100", "Сто"}) {
        count.setCaption(caption); // a load step filling the hidden window
    }
    EXPECT_EQ(w.native.count("place Label_title"), 0u);
    EXPECT_EQ(w.native.count("updateWindow Settings_form Size"), 0u);

    // Asked for its geometry (to centre it over another window): laid out then.
    const Size client = w.form.clientSize();
    EXPECT_GE(client.width, w.native.metrics.measureText({}, "Сто", 0, 1).width);
    ASSERT_TRUE(w.form.placed(count));
    EXPECT_EQ(w.native.count("place Label_count"), 1u);
    EXPECT_EQ(w.native.count("updateWindow Settings_form Size"), 1u);

    // Changed while hidden again, then shown: placed before it appears.
    count.setCaption("Тысяча и одна");
    EXPECT_EQ(w.native.count("place Label_count"), 1u);
    w.native.calls.clear();
    w.form.show();
    const auto placedAt = std::find(w.native.calls.begin(), w.native.calls.end(),
                                    std::string("place Label_count"));
    const auto shownAt = std::find(w.native.calls.begin(), w.native.calls.end(),
                                   std::string("updateWindow Settings_form Visible"));
    ASSERT_NE(placedAt, w.native.calls.end());
    ASSERT_NE(shownAt, w.native.calls.end());
    EXPECT_LT(placedAt, shownAt);
    EXPECT_GE(w.form.placed(count)->width,
              w.native.metrics.measureText({}, "Тысяча и одна", 0, 1).width);

    // A shown window follows each change at once.
    w.native.calls.clear();
    count.setCaption("Тысяча и две тысячи");
    EXPECT_EQ(w.native.count("place Label_count"), 1u);
}

TEST(Form, AHiddenWindowTheProgramPlacedFollowsEveryChange) {
    Shown w;
    auto& count = w.form.create<Label>("Label_count");
    w.form.setLayout({{&count, 0, 0}});
    w.form.load();
    ASSERT_TRUE(w.form.setLeftTwips(1500));
    w.native.calls.clear();
    count.setCaption("Тысяча и одна");
    EXPECT_EQ(w.native.count("place Label_count"), 1u);
}

// A tall window: twenty option buttons, one under the other.
layout::Table twentyOptions(Form& form) {
    layout::Table table;
    for (int i = 0; i < 20; ++i) {
        auto& option = form.create<OptionButton>("Option_" + std::to_string(i));
        option.setCaption("Монитор далеко от источника света");
        table.push_back({&option, i, 0});
    }
    form.setLayout(table);
    return table;
}

// A table's client sizes at the usual spacing and at the tightest one.
std::pair<Size, Size> usualAndTightest(const layout::Table& table, RuleMetrics& metrics) {
    return {layout::compute(table, metrics, 1).client,
            layout::compute(table, metrics, 1, {6, 3}).client};
}

// A window its screen's work area cannot hold at the usual spacing is laid
// out with the first tighter one that fits, the tightest when none does;
// its controls keep their sizes.
TEST(Form, AWindowTooTallForItsWorkAreaDrawsItsRowsCloser) {
    Shown w;
    const layout::Table table = twentyOptions(w.form);
    w.show();
    const Chrome frame = w.native.windowFrame(w.form);
    auto client = [&](const layout::Spacing& spacing) {
        return layout::compute(table, w.native.metrics, 1, spacing).client;
    };
    auto outerHeight = [&](const layout::Spacing& spacing) {
        return frame.top + client(spacing).height + frame.bottom;
    };
    const layout::Spacing usual{};
    const layout::Spacing first{8, 5};
    const layout::Spacing tightest{6, 3};
    ASSERT_LT(outerHeight(tightest), outerHeight(usual));
    struct Case {
        const char* what;
        Rect work;
        layout::Spacing expected;
    };
    const std::vector<Case> cases = {
        {"room enough", {0, 0, 1920, 1040}, usual},
        {"exactly the usual", {0, 40, 1920, outerHeight(usual)}, usual},
        {"a pixel short", {0, 0, 1920, outerHeight(usual) - 1}, first},
        {"only the tightest", {0, 0, 1920, outerHeight(tightest)}, tightest},
        {"too small for any", {0, 0, 1920, 100}, tightest},
        {"too narrow", {0, 0, frame.left + client(usual).width + frame.right - 1, 1040}, first},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        w.native.work = c.work;
        w.form.userScaleChanged(); // laid out again, as when it moves to another screen
        EXPECT_EQ(w.form.clientSize(), client(c.expected));
        const Rect option = *w.form.placed(*table.front().control);
        EXPECT_EQ(option.height, layout::naturalSize(table.front(), w.native.metrics, 1).height);
    }
}

// Dragged between two screens of one resolution: the window is fitted to the
// work area it now stands in, tighter on the small screen, its usual spacing
// back on the large one; a move within one screen lays nothing out again.
TEST(Form, AWindowMovedToAScreenOfAnotherSizeIsFittedToIt) {
    Shown w;
    const layout::Table table = twentyOptions(w.form);
    const auto [usual, tightest] = usualAndTightest(table, w.native.metrics);
    ASSERT_LT(tightest.height, usual.height);
    const Rect large{0, 0, 1920, 1040};
    const Rect small{1920, 0, 1366, 100};
    w.native.work = large;
    w.show();
    ASSERT_EQ(w.form.clientSize(), usual);
    struct Step {
        const char* what;
        Rect work;
        Point to;
        Size expected;
    };
    const std::vector<Step> steps = {
        {"onto the small screen", small, {1950, 0}, tightest},
        {"within it", small, {1960, 10}, tightest},
        {"back onto the large one", large, {200, 100}, usual},
        {"within the large one", large, {300, 100}, usual},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        w.native.work = step.work;
        w.native.calls.clear();
        w.form.userMoved(step.to);
        EXPECT_EQ(w.form.clientSize(), step.expected);
        EXPECT_EQ(w.form.framePosition(), step.to);
    }
    // A move within one screen asks the native layer for nothing.
    EXPECT_TRUE(w.native.calls.empty());
}

// A window lying across the border of two screens of different work areas
// belongs to one of them by its position alone: the spacing fitted to that
// screen never moves it to the other, a desktop's repeated report of its
// place lays nothing out again, and a slow drag across the border and back
// lays it out once each way, at the same place both ways.
TEST(Form, AWindowAcrossTwoScreensKeepsOneSpacing) {
    Shown w;
    const layout::Table table = twentyOptions(w.form);
    const Chrome frame = w.native.windowFrame(w.form);
    const auto [usual, tightest] = usualAndTightest(table, w.native.metrics);
    const int usualWidth = frame.left + usual.width + frame.right;
    const int usualHeight = frame.top + usual.height + frame.bottom;
    const int tightHeight = frame.top + tightest.height + frame.bottom;
    ASSERT_LT(tightHeight, usualHeight);
    const Rect large{0, 0, 1920, 1040};
    struct Layout {
        const char* what;
        Rect small;
        Point from, to; // wholly on the large screen, wholly on the small one
        Point across;   // on the border, most of the usual frame on the small screen
    };
    // Below the large screen, the small one holds the window only at the
    // tightest spacing. Across the border, the usual frame's lower part is
    // the larger one, the tightest frame's upper part: chosen by the size
    // the window has at the moment, the screen would change with every
    // layout.
    const int across = 1040 - (usualHeight + tightHeight) / 4;
    const std::vector<Layout> layouts = {
        {"the small screen below",
         {0, 1040, 1920, tightHeight},
         {100, 1040 - usualHeight},
         {100, 1040},
         {100, across}},
        {"the small screen to the right",
         {1920, 0, 1366, tightHeight},
         {1920 - usualWidth, 0},
         {1920, 0},
         {1920 - usualWidth / 4, 0}},
    };
    w.show();
    for (const Layout& l : layouts) {
        SCOPED_TRACE(l.what);
        w.native.screens = {large, l.small};
        w.form.userMoved(l.from);
        ASSERT_EQ(w.form.clientSize(), usual);
        w.form.userMoved(l.to);
        const Size onSmall = w.form.clientSize();
        ASSERT_NE(onSmall, usual);

        // At rest across the border: one layout, then none, however often
        // the desktop tells the place again.
        w.form.userMoved(l.from);
        w.native.calls.clear();
        w.form.userMoved(l.across);
        EXPECT_EQ(w.form.clientSize(), onSmall);
        EXPECT_EQ(w.form.workArea(), l.small);
        for (int i = 0; i < 3; ++i) {
            w.form.userMoved(l.across);
        }
        EXPECT_EQ(w.native.count("updateWindow Settings_form Size"), 1u);
        EXPECT_EQ(w.form.clientSize(), onSmall);

        // A slow drag, a pixel at a time, each step told twice, as a
        // desktop that reports a resized window's place again.
        auto drag = [&](Point start, Point end) {
            w.form.userMoved(start);
            w.native.calls.clear();
            const int steps = std::max(std::abs(end.x - start.x), std::abs(end.y - start.y));
            std::vector<Point> changedAt;
            Size size = w.form.clientSize();
            for (int i = 1; i <= steps; ++i) {
                const Point at{start.x + (end.x - start.x) * i / steps,
                               start.y + (end.y - start.y) * i / steps};
                w.form.userMoved(at);
                w.form.userMoved(at);
                if (!(w.form.clientSize() == size)) {
                    size = w.form.clientSize();
                    changedAt.push_back(at);
                }
            }
            EXPECT_EQ(w.native.count("updateWindow Settings_form Size"), changedAt.size());
            return changedAt;
        };
        const std::vector<Point> there = drag(l.from, l.to);
        EXPECT_EQ(w.form.clientSize(), onSmall);
        const std::vector<Point> back = drag(l.to, l.from);
        EXPECT_EQ(w.form.clientSize(), usual);
        ASSERT_EQ(there.size(), 1u);
        ASSERT_EQ(back.size(), 1u);
        // The same border both ways: back, the change comes a pixel before
        // the place where it came on the way there.
        const Point step{(l.to.x > l.from.x) - (l.to.x < l.from.x),
                         (l.to.y > l.from.y) - (l.to.y < l.from.y)};
        EXPECT_EQ(back.front(), (Point{there.front().x - step.x, there.front().y - step.y}));
    }
}

// Moved by the program while hidden, the window is fitted to the screen it
// is shown on, and placed inside that screen's work area.
TEST(Form, AWindowPlacedWhileHiddenIsFittedToTheScreenItIsShownOn) {
    Shown w;
    const layout::Table table = twentyOptions(w.form);
    const Chrome frame = w.native.windowFrame(w.form);
    const auto [usual, tightest] = usualAndTightest(table, w.native.metrics);
    const Rect large{0, 0, 1920, 1040};
    const Rect small{1920, 0, 1366, frame.top + tightest.height + frame.bottom};
    w.native.screens = {large, small};
    w.form.setLeftTwips(100 * 15);
    w.form.setTopTwips(100 * 15);
    w.show();
    ASSERT_EQ(w.form.clientSize(), usual);
    w.form.hide();
    w.form.setLeftTwips(2000 * 15);
    w.form.setTopTwips(50 * 15);
    w.form.show();
    EXPECT_EQ(w.form.clientSize(), tightest);
    EXPECT_EQ(w.form.framePosition(), (Point{2000, 0}));
}

} // namespace
} // namespace glazolad::toolkit::model
