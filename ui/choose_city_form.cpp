#include "ui/choose_city_form.h"

#include "data/city_table.h"
#include "sun/time_zone_rules.h"
#include "toolkit/widgets/keyboard_access.h"
#include "ui/program.h"
#include "ui/settings_form.h"

#include <QFont>
#include <QStringList>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace glazolad::ui {

namespace {

// Statement numbers of List_cities_Click, as its failure message gives them:
// 1 split the selected item into words, 2 the latitude (the last word), 3 the
// longitude (the word before it), 4 the city name (the words before those), 5
// estimate the zone from the longitude, 6 store the zone.
constexpr int kCityLineLongitude = 3;

} // namespace

ChooseCityForm::ChooseCityForm(Program& program)
    : toolkit::Form("Choose_city_form"), m_program(program) {
    setWindowTitle(QStringLiteral("Выберите город"));
    setFormStyle({.fixedBorder = true,
                  .minimizeButton = false,
                  .maximizeButton = false,
                  .inTaskbar = false});

    Label_description = new toolkit::Label("Label_description", this);
    List_cities = new toolkit::ListBox("List_cities", this);
    addControls({Label_description, List_cities});

    Label_description->setCaption(
        "Будут выставлены координаты долготы и широты для выбранного города. Проверьте "
        "правильность временной зоны.");
    Label_description->setWordWrap(true);

    QFont font = List_cities->font();
    font.setFamily(QStringLiteral("Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(9.6);
    List_cities->setFont(font);
    // The list is filled when the chooser is first shown (see setVisible);
    // its size is fixed now. The widest item is among the longest ones:
    // measuring those alone spares the start-up the shaping of all 754 texts.
    QStringList longestItems;
    qsizetype longest = 0;
    for (std::string_view city : cityTable()) {
        QString item = QString::fromUtf8(city.data(), static_cast<qsizetype>(city.size()));
        longest = std::max(longest, item.size());
        if (item.size() + 8 >= longest) {
            longestItems.append(std::move(item));
        }
    }
    int widest = 0;
    const QFontMetrics metrics = List_cities->fontMetrics();
    for (const QString& item : longestItems) {
        if (item.size() + 8 >= longest) {
            widest = std::max(widest, metrics.horizontalAdvance(item));
        }
    }
    auto* root = new QVBoxLayout(this);
    root->setSizeConstraint(QLayout::SetFixedSize);
    root->addWidget(Label_description);
    root->addWidget(List_cities);
    // Every item whole beside the scroll bar.
    const int width = widest + List_cities->style()->pixelMetric(QStyle::PM_ScrollBarExtent) +
                      2 * List_cities->frameWidth() + 16;
    List_cities->setFixedSize(width, List_cities->fontMetrics().height() * 22);
    Label_description->setFixedWidth(width);

    toolkit::nameAfter(*List_cities, windowTitle());

    connect(List_cities, &toolkit::ListBox::Click, this, &ChooseCityForm::List_cities_Click);
    connect(List_cities, &toolkit::ListBox::DblClick, this, &ChooseCityForm::List_cities_DblClick);
}

void ChooseCityForm::setVisible(bool visible) {
    if (visible && List_cities->count() == 0) {
        // The table is kept in the order the list shows: a collation of the
        // system's own would order hyphens and letter case differently.
        QStringList items;
        items.reserve(static_cast<qsizetype>(cityTable().size()));
        for (std::string_view city : cityTable()) {
            items.append(QString::fromUtf8(city.data(), static_cast<qsizetype>(city.size())));
        }
        List_cities->addItems(items);
    }
    toolkit::Form::setVisible(visible);
}

void ChooseCityForm::List_cities_Click() {
    // The selection can also change to none (Ctrl+click on the selected
    // item): then there is no city to take, and the fields stay.
    if (List_cities->listIndex() < 0) {
        return;
    }
    const QStringList words = List_cities->text().split(QLatin1Char(' '));
    if (words.size() < 2) {
        m_program.report(
            Failure::make("List_cities_Click", ErrorNumber::InvalidArgument, kCityLineLongitude));
        return;
    }
    SettingsForm& settings = m_program.Settings_form.get();
    // Each numeric field validates its text as it is set.
    settings.Text_width->setText(words.last());
    settings.Text_longitude->setText(words.at(words.size() - 2));
    settings.Text_cityname->setText(
        words.mid(0, words.size() - 2).join(QLatin1Char(' ')).trimmed());
    const auto zone = zoneEstimateText(settings.Text_longitude->text().toStdString());
    if (!zone.ok()) {
        m_program.report(*zone.failure);
        return;
    }
    settings.Text_time_zone->setText(QString::fromStdString(zone.value));
}

void ChooseCityForm::List_cities_DblClick() {
    // The first click of the double click has filled the fields already.
    unload();
}

void ChooseCityForm::Form_Unload() {
    // Hidden: the program is ending.
    if (!isVisible()) {
        return;
    }
    SettingsForm& settings = m_program.Settings_form.get();
    settings.setEnabled(true);
    settings.activate();
}

} // namespace glazolad::ui
