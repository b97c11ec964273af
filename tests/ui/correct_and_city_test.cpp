// The correction window and the city chooser on fakes.

#include "settings_windows_rig.h"

#include "data/city_table.h"
#include "store/ini_file.h"
#include "ui/choose_city_form.h"
#include "ui/correct_form.h"

#include <gtest/gtest.h>

namespace glazolad {
namespace {

using testing::click;
using testing::openSettings;
using testing::ProgramRig;
using testing::readPeriods;
using testing::settingsFile;
using testing::startWith;
using testing::typeInto;
using ui::ChooseCityForm;
using ui::CorrectForm;
using ui::SettingsForm;

// The eighteen fields in the order of their defaults, with those defaults.
std::vector<std::pair<toolkit::TextBox*, QString>> defaultsOf(CorrectForm& c) {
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

// Opens the correction window from a shown settings window, as its button does.
CorrectForm& openCorrection(ProgramRig& rig) {
    SettingsForm& s = openSettings(rig);
    click(*s.Command_correct);
    CorrectForm& c = rig.program->Correct_form.get();
    QCoreApplication::processEvents();
    return c;
}

// ---- The correction window ----

TEST(CorrectForm, ANewWindowShowsTheDefaultsWithTheirCaptions) {
    ProgramRig rig;
    rig.start();
    CorrectForm& c = rig.program->Correct_form.get();
    for (const auto& [box, text] : defaultsOf(c)) {
        EXPECT_EQ(box->text(), text) << box->name().toStdString();
        EXPECT_EQ(box->typingLimit(), 3);
    }
    EXPECT_EQ(c.windowTitle(), "Коррекция автоматических настроек вручную");
    EXPECT_EQ(c.Label_brightness_natural_off->caption(), "Свет в помещение не поступает");
    EXPECT_EQ(c.Label_contrast_intensity_office->caption(), "Лампы дневного света (офис)");
    EXPECT_EQ(c.Label_contrast_artificial_light->caption(), "Искусственное освещение");
    EXPECT_EQ(c.Label_brightness->caption(), "Вычитаемая яркость:");
    EXPECT_EQ(c.Label_contrast->caption(), "Вычитаемая контрастность:");
    EXPECT_EQ(c.Command_defaults->caption(), "По умолчанию");
    EXPECT_TRUE(c.Label_correct->caption().contains("300"));
    EXPECT_TRUE(c.Label_correct->caption().contains("500"));
}

TEST(CorrectForm, FieldsAreHeldToPercentAndASavedMinus100LoadsWhole) {
    ProgramRig rig;
    startWith(rig, settingsFile({{"Correct_form_Text_brightness_natural_off", "-100"},
                                 {"Correct_form_Text_contrast_natural_far", "250"}}));
    CorrectForm& c = openCorrection(rig);
    EXPECT_EQ(c.Text_brightness_natural_off->text(), "-100");
    EXPECT_EQ(c.Text_contrast_natural_far->text(), "100");
    typeInto(*c.Text_brightness_intensity_lamp, "150");
    EXPECT_EQ(c.Text_brightness_intensity_lamp->text(), "100");
    typeInto(*c.Text_brightness_intensity_lamp, "-1000");
    EXPECT_EQ(c.Text_brightness_intensity_lamp->text(), "-10"); // three characters at most
    typeInto(*c.Text_brightness_intensity_lamp, "-99");
    EXPECT_EQ(c.Text_brightness_intensity_lamp->text(), "-99");
    typeInto(*c.Text_contrast_intensity_lamp, "q");
    EXPECT_EQ(c.Text_contrast_intensity_lamp->text(), "0");
    EXPECT_TRUE(rig.messages.shown.empty());
}

TEST(CorrectForm, DefaultsComeBackAndTheSlidersChangeOnlyAtTheClose) {
    ProgramRig rig;
    startWith(rig, settingsFile({{"Settings_form_Option_natural_far", "True"},
                                 {"Correct_form_Text_brightness_natural_far", "30"},
                                 {"Correct_form_Text_contrast_intensity_lamp", "-7"}}));
    CorrectForm& c = openCorrection(rig);
    SettingsForm& s = rig.program->Settings_form.get();
    ASSERT_EQ(s.Slider_day_brightness->value(), 70);
    click(*c.Command_defaults);
    for (const auto& [box, text] : defaultsOf(c)) {
        EXPECT_EQ(box->text(), text) << box->name().toStdString();
    }
    EXPECT_EQ(s.Slider_day_brightness->value(), 70);
    EXPECT_EQ(ReadIni(rig.iniPath(), "Correct_form", "Correct_form_Text_brightness_natural_far"),
              "30");
    c.close();
    EXPECT_EQ(s.Slider_day_brightness->value(), 90);
    EXPECT_EQ(s.Label_day_brightness_count->caption(), "90");
    EXPECT_TRUE(s.isEnabled());
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), &s);
    EXPECT_EQ(ReadIni(rig.iniPath(), "Correct_form", "Correct_form_Text_brightness_natural_far"),
              "10");
    EXPECT_EQ(ReadIni(rig.iniPath(), "Correct_form", "Correct_form_Text_contrast_intensity_lamp"),
              "4");
    EXPECT_FALSE(rig.program->Correct_form.exists());
}

TEST(CorrectForm, AtProgramEndItSavesWithoutRecomputingOrGivingTheSettingsWindowBack) {
    ProgramRig rig;
    startWith(rig, settingsFile({{"Settings_form_Option_natural_far", "True"}}));
    SettingsForm& s = rig.program->Settings_form.get();
    CorrectForm& c = rig.program->Correct_form.get();
    c.Text_brightness_natural_far->setText("40");
    s.setEnabled(false);
    s.Slider_day_brightness->setValue(3);
    rig.program->Correct_form.unload(); // closed while hidden
    EXPECT_EQ(s.Slider_day_brightness->value(), 3);
    EXPECT_FALSE(s.isEnabled());
    EXPECT_EQ(ReadIni(rig.iniPath(), "Correct_form", "Correct_form_Text_brightness_natural_far"),
              "40");
}

TEST(CorrectForm, TheDerivationReadsTheSavedTableOfAWindowNeverOpened) {
    ProgramRig rig;
    startWith(rig, settingsFile({{"Settings_form_Option_natural_far", "True"},
                                 {"Correct_form_Text_brightness_natural_far", "-20"}}));
    rig.program->Correct_form.unload();
    testing::runDeferredDeletes();
    ASSERT_FALSE(rig.program->Correct_form.exists());
    SettingsForm& s = openSettings(rig);
    EXPECT_EQ(s.Slider_day_brightness->value(), 120);
    EXPECT_TRUE(rig.program->Correct_form.exists());
}

// ---- The city chooser ----

int rowOf(const ChooseCityForm& chooser, const QString& item) {
    for (int row = 0; row < chooser.List_cities->count(); ++row) {
        if (chooser.List_cities->itemText(row) == item) {
            return row;
        }
    }
    return -1;
}

// Clicks an item of the list with the mouse.
void clickItem(ChooseCityForm& chooser, int row, bool twice = false) {
    QListWidgetItem* item = chooser.List_cities->item(row);
    chooser.List_cities->scrollToItem(item);
    const QPoint at = chooser.List_cities->visualItemRect(item).center();
    QWidget* viewport = chooser.List_cities->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
    if (twice) {
        // The second press and release of a double click.
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
    }
}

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
    const QSize hidden = rig.program->Choose_city_form->List_cities->size();
    EXPECT_EQ(rig.program->Choose_city_form->List_cities->count(), 0);
    ChooseCityForm& chooser = openChooser(rig);
    EXPECT_EQ(chooser.List_cities->size(), hidden);
    const int widest = chooser.List_cities->sizeHintForColumn(0);
    EXPECT_GT(widest, 0);
    EXPECT_LE(widest, chooser.List_cities->viewport()->width());
    EXPECT_EQ(chooser.windowTitle(), "Выберите город");
    const auto table = cityTable();
    ASSERT_EQ(chooser.List_cities->count(), 754);
    ASSERT_EQ(table.size(), 754u);
    for (int row = 0; row < 754; ++row) {
        ASSERT_EQ(chooser.List_cities->itemText(row).toStdString(), table[row]) << row;
    }
    EXPECT_EQ(chooser.List_cities->listIndex(), -1);
    // The list taking the focus selects nothing and writes nothing.
    chooser.List_cities->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(chooser.List_cities->listIndex(), -1);
    EXPECT_EQ(rig.program->Settings_form->Text_cityname->text(), "Москва");
    EXPECT_EQ(chooser.List_cities->font().pointSizeF(), 9.6);
}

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
    for (const Case& c :
         {Case{"Ампанг Джая 101,77 3,15", "Ампанг Джая", "3,15", "101,77", "+7"},
          Case{"Лондон -0,1 51,52", "Лондон", "51,52", "-0,1", "0"},
          Case{"Нью-Йорк -73,94 40,67", "Нью-Йорк", "40,67", "-73,94", "-5"},
          Case{"Аделаида 138,6 -34,93", "Аделаида", "-34,93", "138,6", "+9"},
          Case{"Аба 7,35 5,1", "Аба", "5,1", "7,35", "0"},
          Case{"Адана 35,32 37", "Адана", "37", "35,32", "+2"},
          Case{"Аньян (Кенгидо) 126,92 37,39", "Аньян (Кенгидо)", "37,39", "126,92", "+8"},
          Case{"Москва 37,62 55,75", "Москва", "55,75", "37,62", "+3"}}) {
        const int row = rowOf(chooser, QString::fromUtf8(c.item));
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

TEST(ChooseCityForm, ArrowKeysRewriteTheFieldsForEveryItemPassed) {
    ProgramRig rig;
    startWith(rig, settingsFile());
    ChooseCityForm& chooser = openChooser(rig);
    SettingsForm& s = rig.program->Settings_form.get();
    std::vector<QString> names;
    QObject::connect(s.Text_cityname, &toolkit::TextBox::Change,
                     [&] { names.push_back(s.Text_cityname->text()); });
    chooser.List_cities->setFocus();
    QTest::keyClick(chooser.List_cities, Qt::Key_Down);
    QTest::keyClick(chooser.List_cities, Qt::Key_Down);
    QTest::keyClick(chooser.List_cities, Qt::Key_Down);
    EXPECT_EQ(names, (std::vector<QString>{"Аба", "Абеокута", "Абиджан"}));
    EXPECT_EQ(s.Text_width->text(), "5,35");
    EXPECT_EQ(s.Text_longitude->text(), "-4");
    EXPECT_EQ(s.Text_time_zone->text(), "0");
}

TEST(ChooseCityForm, DoubleClickClosesAndGivesTheSettingsWindowBack) {
    ProgramRig rig;
    startWith(rig, settingsFile());
    ChooseCityForm& chooser = openChooser(rig);
    SettingsForm& s = rig.program->Settings_form.get();
    ASSERT_FALSE(s.isEnabled());
    clickItem(chooser, rowOf(chooser, "Хельсинки 24,94 60,17"), true);
    EXPECT_FALSE(rig.program->Choose_city_form.exists());
    EXPECT_EQ(s.Text_cityname->text(), "Хельсинки");
    EXPECT_EQ(s.Text_time_zone->text(), "+2");
    EXPECT_TRUE(s.isEnabled());
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), &s);
    // The next press opens a new chooser, none selected.
    testing::runDeferredDeletes();
    click(*s.Command_locate);
    EXPECT_EQ(rig.program->Choose_city_form->List_cities->listIndex(), -1);
    EXPECT_TRUE(rig.program->Choose_city_form->isVisible());
}

TEST(ChooseCityForm, TheCloseBoxKeepsTheLastSelection) {
    ProgramRig rig;
    startWith(rig, settingsFile());
    ChooseCityForm& chooser = openChooser(rig);
    SettingsForm& s = rig.program->Settings_form.get();
    clickItem(chooser, rowOf(chooser, "Сантьяго -70,69 19,48"));
    chooser.close();
    EXPECT_TRUE(s.isEnabled());
    EXPECT_EQ(s.Text_cityname->text(), "Сантьяго");
    EXPECT_EQ(s.Text_width->text(), "19,48");
    EXPECT_EQ(s.Text_time_zone->text(), "-5");
}

TEST(ChooseCityForm, ADeselectionWritesNothing) {
    ProgramRig rig;
    startWith(rig, settingsFile());
    ChooseCityForm& chooser = openChooser(rig);
    SettingsForm& s = rig.program->Settings_form.get();
    clickItem(chooser, rowOf(chooser, "Лондон -0,1 51,52"));
    chooser.List_cities->setListIndex(-1);
    EXPECT_EQ(s.Text_cityname->text(), "Лондон");
    EXPECT_EQ(s.Text_width->text(), "51,52");
    EXPECT_TRUE(rig.messages.shown.empty());
}

TEST(ChooseCityForm, AtProgramEndItGivesNothingBack) {
    ProgramRig rig;
    startWith(rig, settingsFile());
    SettingsForm& s = rig.program->Settings_form.get();
    s.setEnabled(false);
    rig.program->Choose_city_form.unload(); // hidden
    EXPECT_FALSE(s.isEnabled());
}

} // namespace
} // namespace glazolad
