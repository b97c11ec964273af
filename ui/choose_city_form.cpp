#include "ui/choose_city_form.h"

#include "data/city_table.h"
#include "sun/time_zone_rules.h"
#include "toolkit/layout/layout.h"
#include "toolkit/model/toolkit.h"
#include "ui/program.h"
#include "ui/settings_form.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace glazolad::ui {

using toolkit::layout::Align;
using toolkit::layout::Entry;
using toolkit::model::Font;
using toolkit::model::FontHint;
using toolkit::model::Label;
using toolkit::model::ListBox;

namespace {

const char* const kCaption = "Выберите город";

// Statement numbers of List_cities_Click, as its failure message gives them:
// 1 split the selected item into words, 2 the latitude (the last word), 3 the
// longitude (the word before it), 4 the city name (the words before those), 5
// estimate the zone from the longitude, 6 store the zone.
constexpr int kCityLineLongitude = 3;

constexpr int kVisibleCities = 22;

// The words of an item between single blanks, empty ones included.
std::vector<std::string_view> wordsOf(std::string_view item) {
    std::vector<std::string_view> words;
    for (;;) {
        const std::size_t blank = item.find(' ');
        words.push_back(item.substr(0, blank));
        if (blank == std::string_view::npos) {
            return words;
        }
        item.remove_prefix(blank + 1);
    }
}

std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// The width, pixels at 96 dots per inch, that shows the widest city of the
// table whole in the list beside its scroll bar. Only the longest items can be
// the widest: measuring those alone spares the shaping of all 754 texts.
int widthOfEveryCity(toolkit::model::Native& native, const ListBox& list) {
    std::size_t longest = 0;
    for (std::string_view city : cityTable()) {
        longest = std::max(longest, toolkit::model::characterCount(city));
    }
    int widest = 0;
    for (std::string_view city : cityTable()) {
        if (toolkit::model::characterCount(city) + 8 >= longest) {
            widest = std::max(widest, native.measureText(list.font(), city, 0, 1.0).width);
        }
    }
    const toolkit::model::Chrome chrome = native.chrome(list, 1.0);
    return chrome.left + widest + chrome.right;
}

} // namespace

ChooseCityForm::ChooseCityForm(Program& program)
    : Form(program.toolkit, "Choose_city_form"), m_program(program) {
    setCaption(kCaption);
    setFormStyle({});

    Label_description = &create<Label>("Label_description");
    List_cities = &create<ListBox>("List_cities");
    addControls({Label_description, List_cities});

    Label_description->setCaption(
        "Будут выставлены координаты долготы и широты для выбранного города. Проверьте "
        "правильность временной зоны.");
    Label_description->setWordWrap(true);
    List_cities->setFont(Font{"Sans Serif", FontHint::SansSerif, 9.6});
    List_cities->setAccessibleName(kCaption);

    // The list is filled when the chooser is first shown (Showing); its size
    // is that of the whole table already, and the explanation wraps at its
    // width.
    setLayout({
        {Label_description, 0, 0, 1, 1, Align::Fill},
        Entry(List_cities, 1, 0, 1, 1, Align::Fill)
            .withLines(kVisibleCities)
            .withMinWidth(widthOfEveryCity(toolkit().native(), *List_cities)),
    });

    Showing.connect([this] {
        if (List_cities->count() == 0) {
            // The table is kept in the order the list shows: a collation of
            // the system's own would order hyphens and letter case
            // differently, and three names occur twice.
            const auto table = cityTable();
            List_cities->addItems(std::vector<std::string>(table.begin(), table.end()));
        }
    });
    List_cities->Click.connect([this] { List_cities_Click(); });
    List_cities->DblClick.connect([this] { List_cities_DblClick(); });
}

void ChooseCityForm::List_cities_Click() {
    // The selection can also change to none (Ctrl+click on the selected
    // item, or an index set from code): then there is no city to take, and
    // the fields stay.
    if (List_cities->listIndex() < 0) {
        return;
    }
    const std::string item = List_cities->text();
    const std::vector<std::string_view> words = wordsOf(item);
    if (words.size() < 2) {
        m_program.report(
            Failure::make("List_cities_Click", ErrorNumber::InvalidArgument, kCityLineLongitude));
        return;
    }
    // The name: the words before the two coordinates, as they were.
    const std::size_t nameEnd =
        static_cast<std::size_t>(words[words.size() - 2].data() - item.data());
    const std::string_view name = trimmed(std::string_view(item).substr(0, nameEnd));

    SettingsForm& settings = m_program.Settings_form.get();
    // Each numeric field validates its text as it is set.
    settings.Text_width->setText(std::string(words.back()));
    settings.Text_longitude->setText(std::string(words[words.size() - 2]));
    settings.Text_cityname->setText(std::string(name));
    const auto zone = zoneEstimateText(settings.Text_longitude->text());
    if (!zone.ok()) {
        m_program.report(*zone.failure);
        return;
    }
    settings.Text_time_zone->setText(zone.value);
}

void ChooseCityForm::List_cities_DblClick() {
    // The first click of the double click has filled the fields already.
    unload();
}

void ChooseCityForm::Form_Unload() {
    // Hidden: the program is ending.
    if (!visible()) {
        return;
    }
    SettingsForm& settings = m_program.Settings_form.get();
    settings.setEnabled(true);
    settings.activate();
}

} // namespace glazolad::ui
