// The correction window and the city chooser on fakes.

#include "settings_windows_rig.h"

#include "data/city_table.h"
#include "engine/period_values.h"
#include "store/ini_file.h"
#include "toolkit/qt/qt_native.h"
#include "ui/choose_city_form.h"
#include "ui/correct_form.h"

#include <QApplication>
#include <QListWidget>
#include <QTest>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace glazolad {
namespace {

using testing::click;
using testing::closeBox;
using testing::openSettings;
using testing::ProgramRig;
using testing::settingsFile;
using testing::startWith;
using testing::typeInto;
using toolkit::model::TextBox;
using toolkit::qt::QtNative;
using ui::ChooseCityForm;
using ui::CorrectForm;
using ui::SettingsForm;

// The eighteen fields in the order of their defaults, with those defaults.
std::vector<std::pair<TextBox*, std::string>> defaultsOf(CorrectForm& c) {
    // Nine brightness amounts, then the nine for contrast, each as close, far, off for natural and
    // artificial light, then office, chandelier, lamp. The tests below rely on this order by
    // index. The pointers belong to the form, so the list must not be used after the form is gone.
    return {
        {c.Text_brightness_natural_close, "0"},      {c.Text_brightness_natural_far, "10"},
        {c.Text_brightness_natural_off, "25"},       {c.Text_brightness_artificial_close, "3"},
        {c.Text_brightness_artificial_far, "10"},    {c.Text_brightness_artificial_off, "25"},
        {c.Text_brightness_intensity_office, "0"},   {c.Text_brightness_intensity_chandelier, "5"},
        {c.Text_brightness_intensity_lamp, "9"},     {c.Text_contrast_natural_close, "0"},
        {c.Text_contrast_natural_far, "3"},          {c.Text_contrast_natural_off, "5"},
        {c.Text_contrast_artificial_close, "1"},     {c.Text_contrast_artificial_far, "3"},
        {c.Text_contrast_artificial_off, "5"},       {c.Text_contrast_intensity_office, "0"},
        {c.Text_contrast_intensity_chandelier, "3"}, {c.Text_contrast_intensity_lamp, "4"}};
}

// The window the desktop has made active.
QWidget* activeWindowNow() {
    // Pending events are handled first, because a change of the active window may still be in the
    // queue when a test asks. The result is null when no window of the application is active.
    QCoreApplication::processEvents();
    return QApplication::activeWindow();
}

// Opens the correction window from a shown settings window, as its button does.
CorrectForm& openCorrection(ProgramRig& rig) {
    // The rig must have been started by the caller. The click opens the window, get() then hands
    // out that same instance, and the events are processed so that its showing is done before a
    // test types into it.
    SettingsForm& s = openSettings(rig);
    click(*s.Command_correct);
    CorrectForm& c = rig.program->Correct_form.get();
    QCoreApplication::processEvents();
    return c;
}

// ---- The correction window ----

TEST(CorrectForm, ANewWindowShowsTheDefaultsWithTheirCaptions) {
    // No settings file is handed to the rig here, unlike in the tests that use startWith, so the
    // fields show the window's own defaults. The window is created by get() and read without being
    // shown.
    ProgramRig rig;
    rig.start();
    CorrectForm& c = rig.program->Correct_form.get();
    for (const auto& [box, text] : defaultsOf(c)) {
        EXPECT_EQ(box->text(), text) << box->name();
        EXPECT_EQ(box->typingLimit(), 3);
    }
    // The window's defaults are the derivation's.
    const CorrectionTexts engine;
    // One brightness and one contrast amount are compared with a default-constructed
    // CorrectionTexts, which ties the literals in defaultsOf to the values the derivation starts
    // from.
    EXPECT_EQ(c.Text_brightness_natural_far->text(), engine.brightness_natural_far);
    EXPECT_EQ(c.Text_contrast_intensity_lamp->text(), engine.contrast_intensity_lamp);
    EXPECT_EQ(c.caption(), "Коррекция автоматических настроек вручную");
    EXPECT_EQ(c.Label_brightness_natural_off->caption(), "Свет в помещение не поступает");
    EXPECT_EQ(c.Label_contrast_intensity_office->caption(), "Лампы дневного света (офис)");
    EXPECT_EQ(c.Label_contrast_artificial_light->caption(), "Искусственное освещение");
    EXPECT_EQ(c.Label_brightness->caption(), "Вычитаемая яркость:");
    EXPECT_EQ(c.Label_contrast->caption(), "Вычитаемая контрастность:");
    EXPECT_EQ(c.Command_defaults->caption(), "По умолчанию");
    // For this long caption just the two numbers are checked; its wording may change without
    // breaking the test.
    EXPECT_NE(c.Label_correct->caption().find("300"), std::string::npos);
    EXPECT_NE(c.Label_correct->caption().find("500"), std::string::npos);
}

// The fields are filled with 1 to 18 and read back through amounts(). As the values all differ,
// two swapped fields would show up as two failures, and all of them lie within the 100 that a
// field is held to.
TEST(CorrectForm, EachFieldIsItsOwnAmountOfTheDerivation) {
    ProgramRig rig;
    rig.start();
    CorrectForm& c = rig.program->Correct_form.get();
    // A value of its own in every field: none may land in another's amount.
    int value = 1;
    for (const auto& [box, text] : defaultsOf(c)) {
        box->setText(std::to_string(value++));
    }
    const CorrectionTexts a = c.amounts();
    // Listed in the order of defaultsOf, so that read[i] must be i + 1: contrast_natural_close
    // stands at index 9 and has to read "10". A new amount has to go into both lists at the same
    // place.
    const std::vector<std::string> read = {
        a.brightness_natural_close,      a.brightness_natural_far,
        a.brightness_natural_off,        a.brightness_artificial_close,
        a.brightness_artificial_far,     a.brightness_artificial_off,
        a.brightness_intensity_office,   a.brightness_intensity_chandelier,
        a.brightness_intensity_lamp,     a.contrast_natural_close,
        a.contrast_natural_far,          a.contrast_natural_off,
        a.contrast_artificial_close,     a.contrast_artificial_far,
        a.contrast_artificial_off,       a.contrast_intensity_office,
        a.contrast_intensity_chandelier, a.contrast_intensity_lamp};
    for (std::size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i], std::to_string(i + 1)) << defaultsOf(c)[i].first->name();
    }
}

TEST(CorrectForm, TheSettingsFileKeepsTheAmountsInTheWindowsOrder) {
    // The window's list of controls is the order of the file's keys: the
    // amounts pairwise, contrast before brightness, as the program always
    // wrote them; then the captions and panels.
    ProgramRig rig;
    rig.start();
    CorrectForm& c = rig.program->Correct_form.get();
    std::vector<std::string> names;
    for (const toolkit::model::Control* control : c.controls()) {
        names.push_back(control->name());
    }
    // An assertion that stops the test, since the range of 19 names taken below would run past the
    // end of a shorter list.
    ASSERT_EQ(names.size(), 52u);
    const std::vector<std::string> first = {"Text_contrast_natural_off",
                                            "Text_brightness_natural_off",
                                            "Text_contrast_natural_far",
                                            "Text_brightness_natural_far",
                                            "Text_contrast_natural_close",
                                            "Text_brightness_natural_close",
                                            "Text_contrast_artificial_off",
                                            "Text_brightness_artificial_off",
                                            "Text_contrast_artificial_far",
                                            "Text_brightness_artificial_far",
                                            "Text_contrast_artificial_close",
                                            "Text_brightness_artificial_close",
                                            "Text_contrast_intensity_chandelier",
                                            "Text_brightness_intensity_chandelier",
                                            "Text_contrast_intensity_lamp",
                                            "Text_brightness_intensity_lamp",
                                            "Text_contrast_intensity_office",
                                            "Text_brightness_intensity_office",
                                            "Label_correct"};
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 19), first);
    EXPECT_EQ(names.back(), "Command_defaults");
    // The keys are read after the main form has been unloaded, so the order checked is that of the
    // file as the program leaves it. The correction window itself was never shown.
    rig.program->Main_form->unload();
    std::vector<std::string> expected;
    // Just the first 18 names are expected as keys; Label_correct, the nineteenth, is a caption
    // and is not saved. A key is the section name, an underscore and the control's name, as in
    // Correct_form_Text_contrast_natural_off.
    for (std::size_t i = 0; i < 18; ++i) {
        expected.push_back("Correct_form_" + first[i]);
    }
    EXPECT_EQ(rig.iniKeys("Correct_form"), expected);
}

// Two limits work together: a field takes three typed characters, and its number is held to at
// most 100. Loading is not subject to the first limit, so the four characters of -100 survive,
// while the saved 250 is cut to 100.
TEST(CorrectForm, FieldsAreHeldToPercentAndASavedMinus100LoadsWhole) {
    ProgramRig rig;
    startWith(rig, settingsFile({{"Correct_form_Text_brightness_natural_off", "-100"},
                                 {"Correct_form_Text_contrast_natural_far", "250"}}));
    CorrectForm& c = openCorrection(rig);
    EXPECT_EQ(c.Text_brightness_natural_off->text(), "-100");
    EXPECT_EQ(c.Text_contrast_natural_far->text(), "100");
    // All three characters fit the typing limit, so here it is the range that turns 150 into 100.
    typeInto(*c.Text_brightness_intensity_lamp, "150");
    EXPECT_EQ(c.Text_brightness_intensity_lamp->text(), "100");
    typeInto(*c.Text_brightness_intensity_lamp, "-1000");
    EXPECT_EQ(c.Text_brightness_intensity_lamp->text(), "-10"); // three characters at most
    // -99 is the lowest number that three characters can hold, and it is left as typed.
    typeInto(*c.Text_brightness_intensity_lamp, "-99");
    EXPECT_EQ(c.Text_brightness_intensity_lamp->text(), "-99");
    // Text that is no number becomes 0, and the last line of the test makes sure that none of
    // these corrections raised a message.
    typeInto(*c.Text_contrast_intensity_lamp, "q");
    EXPECT_EQ(c.Text_contrast_intensity_lamp->text(), "0");
    // What the field shows is what the model holds.
    auto* shown = qobject_cast<QLineEdit*>(QtNative::widgetOf(*c.Text_contrast_intensity_lamp));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text(), "0");
    EXPECT_TRUE(rig.messages.shown.empty());
}

// Follows one amount through the window's life. The saved 30 puts the slider at 100 - 30 = 70; the
// button sets the field to 10 but leaves slider and file alone; the close then gives 100 - 10 =
// 90, saves 10 and enables the settings window again.
TEST(CorrectForm, DefaultsComeBackAndTheSlidersChangeOnlyAtTheClose) {
    ProgramRig rig;
    startWith(rig, settingsFile({{"Settings_form_Option_natural_far", "True"},
                                 {"Correct_form_Text_brightness_natural_far", "30"},
                                 {"Correct_form_Text_contrast_intensity_lamp", "-7"}}));
    CorrectForm& c = openCorrection(rig);
    SettingsForm& s = rig.program->Settings_form.get();
    // The starting value must be right, or the later check that the slider has not moved would
    // prove nothing.
    ASSERT_EQ(s.Slider_day_brightness->value(), 70);
    EXPECT_FALSE(s.enabled());
    click(*c.Command_defaults);
    for (const auto& [box, text] : defaultsOf(c)) {
        EXPECT_EQ(box->text(), text) << box->name();
    }
    EXPECT_EQ(s.Slider_day_brightness->value(), 70);
    EXPECT_EQ(ReadIni(rig.iniPath(), "Correct_form", "Correct_form_Text_brightness_natural_far"),
              "30");
    // The close does three things that the button did not: it recomputes the sliders, writes the
    // fields to the file and gives the settings window back.
    closeBox(c);
    EXPECT_EQ(s.Slider_day_brightness->value(), 90);
    EXPECT_EQ(s.Label_day_brightness_count->caption(), "90");
    EXPECT_TRUE(s.enabled());
    EXPECT_EQ(activeWindowNow(), QtNative::windowOf(s));
    EXPECT_EQ(ReadIni(rig.iniPath(), "Correct_form", "Correct_form_Text_brightness_natural_far"),
              "10");
    // The contrast amount for the lamp went from -7 to its default 4 as well, so the file gets the
    // whole set and not just the amount the chosen option uses.
    EXPECT_EQ(ReadIni(rig.iniPath(), "Correct_form", "Correct_form_Text_contrast_intensity_lamp"),
              "4");
    EXPECT_FALSE(rig.program->Correct_form.exists());
}

// The counterpart of the close by the user: a window unloaded while hidden still saves its fields,
// but must leave sliders and settings window as they are.
TEST(CorrectForm, AtProgramEndItSavesWithoutRecomputingOrGivingTheSettingsWindowBack) {
    ProgramRig rig;
    startWith(rig, settingsFile({{"Settings_form_Option_natural_far", "True"}}));
    SettingsForm& s = rig.program->Settings_form.get();
    CorrectForm& c = rig.program->Correct_form.get();
    c.Text_brightness_natural_far->setText("40");
    // The settings window is disabled by hand, the state it has while the correction window is
    // open, so that an unwanted enabling would be seen.
    s.setEnabled(false);
    // 3 serves as a marker: recomputing with the 40 set above would give 100 - 40 = 60 and
    // overwrite it.
    s.Slider_day_brightness->setValue(3);
    rig.program->Correct_form.unload(); // closed while hidden
    EXPECT_EQ(s.Slider_day_brightness->value(), 3);
    EXPECT_FALSE(s.enabled());
    EXPECT_EQ(ReadIni(rig.iniPath(), "Correct_form", "Correct_form_Text_brightness_natural_far"),
              "40");
}

// A negative amount is subtracted like any other and so brightens: 100 - (-20) = 120. The amount
// has to come from the file, because the window that had loaded it is removed before the settings
// window opens.
TEST(CorrectForm, TheDerivationReadsTheSavedTableOfAWindowNeverOpened) {
    ProgramRig rig;
    startWith(rig, settingsFile({{"Settings_form_Option_natural_far", "True"},
                                 {"Correct_form_Text_brightness_natural_far", "-20"}}));
    rig.program->Correct_form.unload();
    // Deletions that were put off are carried out now, so that nothing of the old window is left
    // when the derivation asks for a new one.
    testing::runDeferredDeletes();
    ASSERT_FALSE(rig.program->Correct_form.exists());
    SettingsForm& s = openSettings(rig);
    EXPECT_EQ(s.Slider_day_brightness->value(), 120);
    // No button opened the correction window here; it exists because the derivation needed its
    // fields.
    EXPECT_TRUE(rig.program->Correct_form.exists());
}

// ---- The city chooser ----

QListWidget& listOf(const ChooseCityForm& chooser) {
    // The cast gives null if the control's widget is of another class. EXPECT_NE is used because
    // ASSERT_NE returns without a value and so cannot stand in a function that has a result.
    auto* list = qobject_cast<QListWidget*>(QtNative::widgetOf(*chooser.List_cities));
    EXPECT_NE(list, nullptr);
    return *list;
}

// Compares the whole text, coordinates included, and gives the first match. The -1 for a missing
// item is also the index that means no selection, so a caller should check it before setting it on
// a list.
int rowOf(const ChooseCityForm& chooser, const std::string& item) {
    for (int row = 0; row < static_cast<int>(chooser.List_cities->count()); ++row) {
        if (chooser.List_cities->itemText(row) == item) {
            return row;
        }
    }
    return -1;
}

// Clicks an item of the list with the mouse.
void clickItem(ChooseCityForm& chooser, int row, bool twice = false) {
    // A row outside the list gives a null item. The assertion then ends this function but not the
    // calling test, whose own expectations have to catch the missing click.
    QListWidget& list = listOf(chooser);
    QListWidgetItem* item = list.item(row);
    ASSERT_NE(item, nullptr) << row;
    // The scrolling has to come first: the item's rectangle is in viewport coordinates, and that
    // of an item out of view would lie outside the area that can be clicked. The mouse events go
    // to the viewport, since that is the widget which lies under the pointer.
    list.scrollToItem(item);
    const QPoint at = list.visualItemRect(item).center();
    QWidget* viewport = list.viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
    if (twice) {
        // The second press and release of a double click.
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
    }
}

// Works as openCorrection does, by the button of a shown settings window. If a hidden chooser
// exists already, the same object comes back, now shown, which the next test relies on.
ChooseCityForm& openChooser(ProgramRig& rig) {
    SettingsForm& s = openSettings(rig);
    click(*s.Command_locate);
    ChooseCityForm& chooser = rig.program->Choose_city_form.get();
    QCoreApplication::processEvents();
    return chooser;
}

TEST(ChooseCityForm, OpensWithTheWholeTableInItsOrderAndNothingSelected) {
    ProgramRig rig;
    startWith(rig, settingsFile());
    // Hidden, the chooser holds no list yet, at the size the whole list gives
    // it; its first showing fills it without changing the size.
    ChooseCityForm& hidden = rig.program->Choose_city_form.get();
    EXPECT_EQ(hidden.List_cities->count(), 0u);
    const auto hiddenRect = hidden.placed(*hidden.List_cities);
    // The rectangle is optional and is dereferenced further down, so the test stops here if the
    // list was not placed.
    ASSERT_TRUE(hiddenRect.has_value());
    const toolkit::model::Size hiddenClient = hidden.clientSize();
    ChooseCityForm& chooser = openChooser(rig);
    // With a second chooser in place of the first, the size comparisons below would be between two
    // different windows.
    ASSERT_EQ(&chooser, &hidden);
    EXPECT_EQ(chooser.placed(*chooser.List_cities), hiddenRect);
    EXPECT_EQ(chooser.clientSize(), hiddenClient);
    QListWidget& list = listOf(chooser);
    EXPECT_EQ(list.size(), QSize(hiddenRect->width, hiddenRect->height));
    // Every item whole beside the scroll bar.
    const int widest = list.sizeHintForColumn(0);
    EXPECT_GT(widest, 0);
    EXPECT_LE(widest, list.viewport()->width());
    EXPECT_EQ(chooser.caption(), "Выберите город");
    const auto table = cityTable();
    // Model list, city table and Qt list must agree in length before the loop indexes all three by
    // one row. Inside the loop the first difference ends the test rather than being reported for
    // each row after it.
    ASSERT_EQ(chooser.List_cities->count(), 754u);
    ASSERT_EQ(table.size(), 754u);
    ASSERT_EQ(list.count(), 754);
    for (int row = 0; row < 754; ++row) {
        ASSERT_EQ(chooser.List_cities->itemText(row), table[row]) << row;
        ASSERT_EQ(list.item(row)->text().toStdString(), table[row]) << row;
    }
    EXPECT_EQ(chooser.List_cities->listIndex(), -1);
    // The list taking the focus selects nothing and writes nothing.
    list.setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(chooser.List_cities->listIndex(), -1);
    EXPECT_TRUE(list.selectedItems().isEmpty());
    EXPECT_EQ(rig.program->Settings_form->Text_cityname->text(), "Москва");
    EXPECT_EQ(chooser.List_cities->font(),
              (toolkit::model::Font{"Sans Serif", toolkit::model::FontHint::SansSerif, 9.6}));
    EXPECT_EQ(list.font().styleHint(), QFont::SansSerif);
}

// An item holds name, longitude and latitude in that order, while the cases list latitude before
// longitude. The numbers are split off from the end, so names with spaces, such as Ампанг Джая,
// stay whole.
TEST(ChooseCityForm, SelectingACityFillsTheFourFields) {
    struct Case {
        const char* item;
        const char* name;
        const char* latitude;
        const char* longitude;
        const char* zone;
    };
    ProgramRig rig;
    startWith(rig, settingsFile());
    ChooseCityForm& chooser = openChooser(rig);
    SettingsForm& s = rig.program->Settings_form.get();
    // The expected zones agree with the longitude divided by 15 and rounded to the nearest whole
    // number: 37,62 gives 2.51 and so +3, 7,35 gives 0.49 and so 0, written without a sign. Москва
    // comes last, after other cities have replaced the name the field began with.
    for (const Case& c :
         {Case{"Ампанг Джая 101,77 3,15", "Ампанг Джая", "3,15", "101,77", "+7"},
          Case{"Лондон -0,1 51,52", "Лондон", "51,52", "-0,1", "0"},
          Case{"Нью-Йорк -73,94 40,67", "Нью-Йорк", "40,67", "-73,94", "-5"},
          Case{"Аделаида 138,6 -34,93", "Аделаида", "-34,93", "138,6", "+9"},
          Case{"Аба 7,35 5,1", "Аба", "5,1", "7,35", "0"},
          Case{"Адана 35,32 37", "Адана", "37", "35,32", "+2"},
          Case{"Аньян (Кенгидо) 126,92 37,39", "Аньян (Кенгидо)", "37,39", "126,92", "+8"},
          Case{"Москва 37,62 55,75", "Москва", "55,75", "37,62", "+3"}}) {
        // Checked here because a click on row -1 would end inside clickItem and leave the previous
        // city's values to be compared.
        const int row = rowOf(chooser, c.item);
        ASSERT_GE(row, 0) << c.item;
        clickItem(chooser, row);
        EXPECT_EQ(chooser.List_cities->listIndex(), row);
        EXPECT_EQ(s.Text_cityname->text(), c.name);
        EXPECT_EQ(s.Text_width->text(), c.latitude);
        EXPECT_EQ(s.Text_longitude->text(), c.longitude);
        EXPECT_EQ(s.Text_time_zone->text(), c.zone) << c.item;
    }
    EXPECT_TRUE(rig.messages.shown.empty());
}

// Each item is compared with all items before it, and where two names are equal the later one is
// clicked. A lookup by name would find the earlier city and fill in its coordinates.
TEST(ChooseCityForm, ARepeatedNameIsTakenFromTheItemSelectedNotTheFirstOfItsName) {
    // Items are found by index: of two cities of one name, the second gives
    // its own coordinates, and the list shows that one selected.
    ProgramRig rig;
    startWith(rig, settingsFile());
    ChooseCityForm& chooser = openChooser(rig);
    SettingsForm& s = rig.program->Settings_form.get();
    const auto table = cityTable();
    int repeats = 0;
    for (std::size_t later = 1; later < table.size(); ++later) {
        const std::string_view item = table[later];
        // The inner search finds the last space, before the latitude; the outer one starts just
        // ahead of it and finds the space before the longitude. "Лондон -0,1 51,52" is thus cut to
        // "Лондон", and spaces within a name are kept.
        const std::string_view name = item.substr(0, item.rfind(' ', item.rfind(' ') - 1));
        for (std::size_t earlier = 0; earlier < later; ++earlier) {
            if (table[earlier].substr(
                    0, table[earlier].rfind(' ', table[earlier].rfind(' ') - 1)) != name) {
                continue;
            }
            ++repeats;
            clickItem(chooser, static_cast<int>(later));
            EXPECT_EQ(chooser.List_cities->listIndex(), static_cast<int>(later));
            EXPECT_EQ(listOf(chooser).currentRow(), static_cast<int>(later));
            EXPECT_EQ(s.Text_cityname->text(), name);
            // One more than the name's length skips the space after it, leaving for example "37,62
            // 55,75": longitude up to the space, latitude behind it.
            const std::string_view coordinates = item.substr(name.size() + 1);
            EXPECT_EQ(s.Text_longitude->text(), coordinates.substr(0, coordinates.find(' ')));
            EXPECT_EQ(s.Text_width->text(), coordinates.substr(coordinates.find(' ') + 1));
        }
    }
    // The count is of pairs, not of names, and shows that the loop really found something to
    // click: with no repeats in the table every check above would be skipped.
    EXPECT_EQ(repeats, 3);
}

TEST(ChooseCityForm, ArrowKeysRewriteTheFieldsForEveryItemPassed) {
    std::vector<std::string> names; // outlives the program, whose field records into it
    ProgramRig rig;
    startWith(rig, settingsFile());
    ChooseCityForm& chooser = openChooser(rig);
    SettingsForm& s = rig.program->Settings_form.get();
    // Connected once the chooser is open, so the list holds nothing but the changes the keys
    // cause.
    s.Text_cityname->Change.connect([&] { names.push_back(s.Text_cityname->text()); });
    QListWidget& list = listOf(chooser);
    list.setFocus();
    QTest::keyClick(&list, Qt::Key_Down);
    QTest::keyClick(&list, Qt::Key_Down);
    QTest::keyClick(&list, Qt::Key_Down);
    // Three presses give exactly three entries: the first press goes from no selection to Аба, and
    // no name is written twice. The fields below are those of Абиджан, where the longitude -4 is
    // rounded to zone 0.
    EXPECT_EQ(names, (std::vector<std::string>{"Аба", "Абеокута", "Абиджан"}));
    EXPECT_EQ(s.Text_width->text(), "5,35");
    EXPECT_EQ(s.Text_longitude->text(), "-4");
    EXPECT_EQ(s.Text_time_zone->text(), "0");
}

// The first click of the pair selects and fills the fields, the second closes the chooser, so the
// city must be in the settings window although the chooser no longer exists.
TEST(ChooseCityForm, DoubleClickClosesAndGivesTheSettingsWindowBack) {
    ProgramRig rig;
    startWith(rig, settingsFile());
    ChooseCityForm& chooser = openChooser(rig);
    SettingsForm& s = rig.program->Settings_form.get();
    ASSERT_FALSE(s.enabled());
    clickItem(chooser, rowOf(chooser, "Хельсинки 24,94 60,17"), true);
    EXPECT_FALSE(rig.program->Choose_city_form.exists());
    EXPECT_EQ(s.Text_cityname->text(), "Хельсинки");
    EXPECT_EQ(s.Text_time_zone->text(), "+2");
    EXPECT_TRUE(s.enabled());
    EXPECT_EQ(activeWindowNow(), QtNative::windowOf(s));
    // The next press opens a new chooser, none selected.
    testing::runDeferredDeletes();
    click(*s.Command_locate);
    EXPECT_EQ(rig.program->Choose_city_form->List_cities->listIndex(), -1);
    EXPECT_TRUE(rig.program->Choose_city_form->visible());
}

// Closing is no cancelling: the fields were written at the click and stay. The zone again follows
// the longitude, -70,69 / 15 = -4.71, rounded to -5.
TEST(ChooseCityForm, TheCloseBoxKeepsTheLastSelection) {
    ProgramRig rig;
    startWith(rig, settingsFile());
    ChooseCityForm& chooser = openChooser(rig);
    SettingsForm& s = rig.program->Settings_form.get();
    clickItem(chooser, rowOf(chooser, "Сантьяго -70,69 19,48"));
    closeBox(chooser);
    EXPECT_FALSE(rig.program->Choose_city_form.exists());
    EXPECT_TRUE(s.enabled());
    EXPECT_EQ(s.Text_cityname->text(), "Сантьяго");
    EXPECT_EQ(s.Text_width->text(), "19,48");
    EXPECT_EQ(s.Text_time_zone->text(), "-5");
}

// Setting the index on the model has to reach both sides, the settings fields and the row of the
// Qt list. Index -1 clears the selection in both lists, but the fields keep the last city instead
// of being emptied.
TEST(ChooseCityForm, AnIndexSetFromCodeSelectsAsTheUserDoesADeselectionWritesNothing) {
    ProgramRig rig;
    startWith(rig, settingsFile());
    ChooseCityForm& chooser = openChooser(rig);
    SettingsForm& s = rig.program->Settings_form.get();
    // An index set from code raises Click, as the user's selection does.
    chooser.List_cities->setListIndex(rowOf(chooser, "Лондон -0,1 51,52"));
    EXPECT_EQ(s.Text_cityname->text(), "Лондон");
    EXPECT_EQ(s.Text_width->text(), "51,52");
    EXPECT_EQ(listOf(chooser).currentRow(), rowOf(chooser, "Лондон -0,1 51,52"));
    chooser.List_cities->setListIndex(-1);
    EXPECT_EQ(chooser.List_cities->listIndex(), -1);
    EXPECT_TRUE(listOf(chooser).selectedItems().isEmpty());
    EXPECT_EQ(s.Text_cityname->text(), "Лондон");
    EXPECT_EQ(s.Text_width->text(), "51,52");
    EXPECT_TRUE(rig.messages.shown.empty());
}

// As with the correction window, a chooser unloaded while hidden must not enable the settings
// window; that belongs to the close of a shown one. The window is disabled by hand first, since
// otherwise the check could not fail.
TEST(ChooseCityForm, AtProgramEndItGivesNothingBack) {
    ProgramRig rig;
    startWith(rig, settingsFile());
    SettingsForm& s = rig.program->Settings_form.get();
    s.setEnabled(false);
    rig.program->Choose_city_form.unload(); // hidden
    EXPECT_FALSE(s.enabled());
}

} // namespace
} // namespace glazolad
