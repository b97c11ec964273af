/*
 * Checks the built-in city table against a list of expected names, some rows fixed to the letter,
 * a text file and a file of source records. A table text is split from the right into name,
 * longitude and latitude, whose form is checked before they are parsed. The resulting list keeps
 * one entry per table text, even for one that fails to parse, so an index means the same place in
 * the table, the names and, past its header, the source file. The form checker and the splitter
 * have tests of their own, because the table tests rest on them.
 */
#include "data/city_table.h"

#include "core/numbers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace glazolad {
namespace {

// The names of the chooser's list, in list order.
// clang-format off
const std::string_view kExpectedNames[] = {
    "Аба", "Абеокута", "Абиджан", "Абу-Даби", "Абуджа", "Агадир", "Агра", "Агуаскальентес", "Адан",
    "Адана", "Аддис-Абеба", "Аделаида", "Аджмер", "Акапулько", "Аккра", "Акуре", "Александрия",
    "Алеппо", "Алжир", "Алигархе", "Аллахабад", "Алматы", "Аль-Айн", "Аль-Басра", "Альбукерке",
    "Аль-Мадина", "Аль-Хартум", "Аль-Хилла", "Амман", "Ампанг Джая", "Амравати", "Амритсар",
    "Амстердам", "Анкара", "Ансан", "Анталия", "Антананариву", "Антиполо", "Аньшань",
    "Аньян (Кенгидо)", "Аньян", "Апаресида де Гояна", "Аракажу", "Арекипа", "Асмэра", "Асунсьон",
    "Атланты", "Аурангабад", "Афины", "Ахваз", "Ахмадабад", "Ашхабад", "Багдад", "Баку", "Балтимор",
    "Бамако", "Бангалор", "Банги", "Бангкок", "Бандар-Лампунг", "Банджармасин", "Бандунг",
    "Баньцяо", "Баодин", "Баотоу", "Барели", "Баркисимето", "Барнаул", "Барранкилья", "Барселона",
    "Барселона", "Бахавалпур", "Бейрут", "Бекаси", "Белград", "Белен", "Белу-Оризонти", "Бенгази",
    "Бенгбу", "Бенин", "Бенони", "Берлин", "Биканер", "Бирмингем", "Бишкек", "Блантайр",
    "Блумфонтейн", "Богорских", "Богота", "Бома", "Бомбей", "Бостон", "Браззавиль", "Бразилиа",
    "Бремен", "Брисбен", "Брюссель", "Буаке", "Будапешт", "Букараманга", "Булавайо", "Бурса",
    "Бухарест", "Буэнос-Айрес", "Бхавнагар", "Бхатпара", "Бхиванди", "Бхилаи", "Бхопал",
    "Бхубанешвар", "Бэньси", "Вадодара", "Валенсия (озеро)", "Валенсия", "Ванкувер", "Варанаси",
    "Варангал", "Варри", "Варшава", "Вашингтон", "Велком", "Вена", "Веракрус", "Виджаявада",
    "Вильнюс", "Виннипег", "Висахапатнам", "Владивосток", "Волгоград", "Воронеж", "Вроцлав",
    "Вэньчжоу", "Гавана", "Газза", "Газиабад", "Газиантеп", "Гамбург", "Гамильтон", "Ганновер",
    "Гаосюн", "Гаруа", "Гвадалахара", "Гвалиор", "Гватемала", "Генуя", "Гетеборг", "Гизе", "Глазго",
    "Голд-Кост", "Горакхпур", "Гояния", "Гуадалупе", "Гуанчжоу", "Гуарульюс", "Гуаякиль",
    "Гувахати", "Гуджранвала", "Гуйлинь", "Гуйян", "Гулбарга", "Гунтур", "Давао", "Дадиангас",
    "Дакар", "Дакка", "Даллас", "Далянь", "Дамаск", "Даммам", "Даньдун", "Дар-эс-Саламе",
    "Дасмаринас", "Датун", "Дели", "Денвер", "Депок", "Детройт", "Дехрадуне", "Джабалпур",
    "Джабоата", "Джайпур", "Джакарта", "Джаландхар", "Джамму", "Джамнагар", "Джамшедпур",
    "Джексонвилле", "Джиангме", "Джиаозу", "Джибути", "Джидда", "Джиулон", "Джодхпур",
    "Джокьякарта", "Джохор-Бару", "Диярбакыр", "Днепропетровск", "Донецк", "Дортмунд", "Дрезден",
    "Дуала", "Дубай", "Дублин", "Дуке де Кашиас", "Дурбане", "Дургапуре", "Душа", "Душанбе",
    "Дюссельдорф", "Екатепек", "Екатеринбург", "Ереван", "Жангдиан", "Жениианг", "Жоао Пессоа",
    "Жуанвиль", "Жунмен", "Жунчэн", "Загреб", "Замбоанга", "Запорожская", "Заря", "Захедан",
    "Зигонг", "Зунуй", "Ибадан", "Иерусалим", "Ижевск", "Измир", "Илорин", "Индианаполис", "Индор",
    "Инкоу", "Инчхон", "Ипо", "Иркутск", "Исламабад", "Исфахан", "Ифе", "Йокогама", "Йос",
    "Йоханнесбург", "Кабул", "Кавасаки", "Кагаян", "Кагосима", "Кадуна", "Казань", "Каир",
    "Кайсери", "Кайфэн", "Каламба", "Калгари", "Кали", "Калькутта", "Кальян", "Кампала", "Кампинас",
    "Кампу-Гранди", "Кананга", "Кангжоу", "Канкун", "Кано", "Канпур", "Карадж", "Каракас", "Карачи",
    "Картахена", "Касабланка", "Катака", "Катманду", "Кванджу", "Квебек", "Кветта", "Кейптаун",
    "Кельн", "Керетаро", "Керман", "Керманшах", "Кигали", "Киев", "Кингстон", "Киншаса", "Киотский",
    "Киркук", "Кисангани", "Китакюсю", "Кито", "Кишинев", "Кланг", "Кобе", "Койанг", "Колвези",
    "Коломбо", "Колумб", "Колхапур", "Конакри", "Контагем", "Конья", "Копенгаген", "Кордова",
    "Кота", "Кота-Кинабалу", "Котону", "Кочабамба", "Коямпаттур", "Краков", "Краснодар",
    "Красноярск", "Кривой Рог", "Ксианггангдао", "Ксианианг", "Ксигонг", "Куала-Лумпур",
    "Куаутитлан-Искальи", "Кукута", "Кульякан", "Кум", "Кумамото", "Кумаси", "Куньмин", "Куритиба",
    "Кучинг", "Куяба", "Кхулна", "Лагос", "Лангфанг", "Ланьчжоу", "Ла-Пас", "Ла-Плата", "Лас-Вегас",
    "Лахор", "Лейпциг", "Леон", "Либревиль", "Лилонгве", "Лима", "Липецк", "Лодзь", "Ломе",
    "Лондон", "Лондрина", "Лос-Анджелес", "Лоян", "Луанда", "Луанченг", "Лубумбаши", "Лудхияна",
    "Луисвилл", "Лукнов", "Лусака", "Львов", "Лючжоу", "Ляоян", "Мааньшань", "Мадрас", "Мадрид",
    "Мадурай", "Маисюру", "Майдугури", "Макассар", "Малага", "Маланг", "Манагуа", "Манаус",
    "Мандалай", "Манила", "Маомин", "Мапуту", "Маракай", "Маракайбо", "Мар-дель-Плата", "Марракеш",
    "Марсель", "Масейо", "Матола", "Матурин", "Мацуяма", "Мбужи-Майи", "Мванза", "Медан",
    "Медельин", "Мекка", "Мекнес", "Мельбурн", "Мемфис", "Мендоса", "Мерида", "Мерсин", "Мехикали",
    "Мехико", "Мешхед", "Микско", "Милан", "Милуоки", "Минск", "Мира Бхэйандар", "Мират",
    "Могадишо", "Момбаса", "Монреаль", "Монровия", "Монтевидео", "Монтеррей", "Морадабад",
    "Морелия", "Москва", "Мосул", "Муданьцзян", "Мултан", "Мумбай", "Мюнхен", "Набережные Челны",
    "Нагоя", "Нагпур", "Наджаф", "Найроби", "Нандед", "Нанкин", "Наньнин", "Наньтун", "Наньчан",
    "Нараянгандж", "Натал", "Наукалпан", "Нашвилл", "Нашик", "Нджамена", "Неаполь",
    "Незахуалкойотл", "Неиджианг", "Ниамей", "Нижний Новгород", "Ниигата", "Николаев", "Нинбо",
    "Нова-Игуасу", "Новокузнецк", "Новосибирск", "Нуакшот", "Нуэва-Вилья", "Нью-Йорк", "Ньяла",
    "Нюрнберг", "Одесская", "Окаяма", "Оклахома-Сити", "Омск", "Онича", "Оран", "Оренбург", "Осака",
    "Осаско", "Осло", "Остин", "Оттава", "Ошогбо", "Паданг", "Палембанг", "Палермо", "Паньцзинь",
    "Париж", "Патна", "Пекан Бару", "Пекин", "Пермь", "Перт", "Петалинг Джайя", "Петаре", "Пешавар",
    "Пимпри-Чинчвад", "Пингдингшан", "Питермарицбург", "Пномпень", "Познань", "Портленд",
    "Порт-о-Пренс", "Порт-Саид", "Порту-Алегри", "Порт-Харкорт", "Порт-Элизабет", "Прага",
    "Претория", "Пуне", "Пусан", "Пучхон", "Пуэбла", "Пуэнте-Альто", "Пуэнт-Нуар", "Пуян",
    "Пхеньян", "Рабат", "Равалпинди", "Раджкот", "Раджшахи", "Раипур", "Райпур", "Рангун", "Ранчи",
    "Рейноса", "Ресифи", "Решт", "Рибейран Дас Невес", "Рибейран-Прету", "Рига", "Рим",
    "Рио-де-Жанейро", "Росарио", "Ростов-на-Дону", "Роттердам", "Рязанский", "Сагамихара",
    "Сайтама", "Сакаи", "Салем", "Сальвадор", "Сальта", "Сальтильо", "Самара", "Сана",
    "Сан-Антонио", "Сан-Бернардо до Кампо", "Сангли-Мираж", "Сан-Гонсало", "Сан-Диего",
    "Сан-Жозе-дус-Кампус", "Санкт-Петербург", "Сан-Луис", "Сан-Луис-Потоси",
    "Сан-Никола де лос-Гарса", "Сан-Паулу", "Сан-Педро-Сула", "Сан-Сальвадор", "Санта-Крус",
    "Санта-Фе", "Санто-Доминго", "Санту-Андре", "Сантьяго", "Сантьяго", "Сан-Франциско", "Сан-Хосе",
    "Сапопан", "Саппоро", "Сарагоса", "Саратов", "Саргодха", "Сахаранпур", "Себу", "Севилья",
    "Сейхын", "Семаранг", "Сендай", "Сиань", "Сидзуока", "Сидни", "Сингапур", "Синин", "Синтай",
    "Синьсян", "Синьян", "Сиэтл", "Соледад", "Соннам", "Сорокаба", "Соуэто", "София", "Стамбул",
    "Стокгольмский", "Субанг Джая", "Сувон", "Сулеймания", "Сурабая", "Суракарта", "Сурат",
    "Сучжоу", "Суэцкий", "Сыпин", "Сьюдад Лопес Матеос", "Сьюдад-Гуаяна", "Сюйчжоу", "Сямэнь",
    "Сянтань", "Табук", "Таиф", "Тайань", "Тайбэй", "Тайнань", "Тайчжоу", "Тайчжун", "Тайюань",
    "Тана", "Тангеранг", "Тангу", "Танжер", "Таншань", "Ташкент", "Тбилиси", "Тебриз", "Тегеран",
    "Тегусигальпа", "Тембиса", "Терезина", "Тируванантапурам", "Тируччираппалли", "Тихуана",
    "Тлакепаке", "Тлалнепантла", "Токио", "Толука", "Тольятти", "Торонто", "Торреон", "Триполи",
    "Трухильо", "Тукстла Гутиеррез", "Тукуман", "Тунис", "Турин", "Тусон", "Тэгу", "Тэджон", "Тэйз",
    "Тюмень", "Тяньцзинь", "Уагадугу", "Уберландия", "Уиджонгбу", "Улан-Батор", "Улхаснагар",
    "Ульсан", "Ульяновск", "Ум Дурман", "Урмии", "Урумчи", "Уси", "Уфа", "Ухань", "Уху",
    "Фаридабад", "Фейра-де-Сантана", "Фейсалабфд", "Феникс", "Фес", "Филадельфия", "Форталеза",
    "Форт-Уэрт", "Фошань", "Франкфурт-на", "Фритаун", "Фукуока", "Фунабаси", "Фусинь", "Фучжоу",
    "Фушунь", "Хабаровск", "Хайдарабад", "Хайдарабад", "Хайкоу", "Хайфон", "Хама", "Хамамацу",
    "Хамхын", "Ханой", "Ханчжоу", "Ханьдань", "Хаора", "Хараре", "Харбин", "Хартум", "Харьков",
    "Хачиоии", "Хеганг", "Хельсинки", "Хенгианг", "Хигашиосака", "Хиросима", "Хомс", "Хошимин",
    "Хуаийин", "Хуайбэй", "Хуайнань", "Хуанши", "Хуарес", "Хубли", "Хух-Хото", "Хучанг", "Хьюстон",
    "Хэфэй", "Цзилинь", "Цзинань", "Цзиньчжоу", "Цзямусы", "Циндао", "Циньхуандао", "Цицикар",
    "Чандигарх", "Чандэ", "Чанчжи", "Чанчжоу", "Чанчунь", "Чанша", "Челябинск", "Чжанцзякоу",
    "Чжанчжоу", "Чжаньцзян", "Чжухай", "Чжучжоу", "Чжэнчжоу", "Чиба", "Чикаго", "Чиклайо",
    "Чималхуакан", "Читтагонг", "Чихуахуа", "Чонгджу", "Чонджу", "Чунцин", "Чханвон", "Чэнду",
    "Шанхай", "Шаньтоу", "Шаогуань", "Шаоян", "Шарджа", "Шарлотта", "Шатиан", "Шах-Алам", "Шаши",
    "Шилигури", "Шираз", "Шихэцзы", "Шицзячжуан", "Шолапур", "Шринагар", "Штутгарт",
    "Шубра-эль-Кхема", "Шэньчжэнь", "Шэньян", "Эдмонтон", "Эль-Альто", "Эль-Пасо", "Энугу",
    "Эрбиль", "Эрмосильо", "Эр-Рияд", "Эскишехир", "Эссен", "Юанлонг", "Юэян", "Янтай", "Янчжоу",
    "Яньчэн", "Ярославль", "Яунде",
};
// clang-format on

// Items whose text is fixed; the repeated names have both texts here.
const std::string_view kTellingRows[] = {
    "Москва 37,62 55,75",
    "Лондон -0,1 51,52",
    "Нью-Йорк -73,94 40,67",
    "Аделаида 138,6 -34,93",
    "Аба 7,35 5,1",
    "Адана 35,32 37",
    "Ампанг Джая 101,77 3,15",
    "Аньян (Кенгидо) 126,92 37,39",
    "Аньян 114,35 36,08",
    "Барселона 2,17 41,4",
    "Сантьяго -70,64 -33,46",
    "Сантьяго -70,69 19,48",
    "Хайдарабад 68,37 25,38",
    "Хайдарабад 78,48 17,4",
    "Хельсинки 24,94 60,17",
};

// Keeps the coordinates both as written and as numbers: the texts serve the duplicate check, the
// numbers the range and distance checks. The strings are copies, so an item does not depend on the
// text it was split from. The zero defaults make an empty item usable as a placeholder.
struct Item {
    std::string name;
    std::string longitudeText, latitudeText;
    double longitude = 0, latitude = 0;
};

// A coordinate as the table writes it: an optional "-", a whole number without
// leading zeros, and at most two decimals after a comma, the last one not 0;
// never "-0".
bool isTableNumber(std::string_view s) {
    // The sign is stripped from a copy, because the last check still needs to see it in s.
    std::string_view digits = s;
    if (!digits.empty() && digits.front() == '-')
        digits.remove_prefix(1);
    // Without a comma, find gives npos and substr(0, npos) takes the whole text, so "37" becomes
    // the whole part and the fraction stays empty.
    const auto comma = digits.find(',');
    const std::string_view whole = digits.substr(0, comma);
    const std::string_view fraction =
        comma == std::string_view::npos ? std::string_view{} : digits.substr(comma + 1);
    // Empty text does not count as digits. That refuses ",5" for its whole part and "5," for its
    // fraction, and a second comma as in "37,6,2" fails because the fraction "6,2" holds a
    // non-digit.
    auto allDigits = [](std::string_view t) {
        return !t.empty() && t.find_first_not_of("0123456789") == std::string_view::npos;
    };
    // A lone "0" is allowed but "01" is not. Empty input also leaves here, which the call of
    // s.front() at the end relies on.
    if (!allDigits(whole) || (whole.size() > 1 && whole.front() == '0'))
        return false;
    // The comma test comes first because a missing fraction is fine while an empty one is not.
    // After allDigits the fraction has at least one character, so back() is valid.
    if (comma != std::string_view::npos &&
        (!allDigits(fraction) || fraction.size() > 2 || fraction.back() == '0'))
        return false;
    // Only "-0" without a fraction is left to refuse: "-0,0" has already failed on its trailing
    // zero, and "-0,1" is a real value.
    return !(s.front() == '-' && whole == "0" && comma == std::string_view::npos);
}

// Splits an item into name and coordinates; nullopt when it is not of the form
// "name longitude latitude" with single spaces and a name without commas.
std::optional<Item> parseItem(std::string_view text) {
    // Outer and doubled spaces are refused first, so each space found below separates two
    // non-empty parts.
    if (text.empty() || text.front() == ' ' || text.back() == ' ' ||
        text.find("  ") != std::string_view::npos)
        return std::nullopt;
    // The coordinates are found from the right because a name may contain spaces itself, as
    // "Ампанг Джая" does.
    const auto lastSpace = text.rfind(' ');
    if (lastSpace == std::string_view::npos || lastSpace == 0)
        return std::nullopt;
    // The search starts one before the last space, which would wrap around if that space were at
    // 0; the check above rules this out. With only one space, as in "Москва 37,62", nothing is
    // found and the item is refused.
    const auto middleSpace = text.rfind(' ', lastSpace - 1);
    if (middleSpace == std::string_view::npos || middleSpace == 0)
        return std::nullopt;
    Item item;
    // Positions count bytes, and a Cyrillic letter takes two. In "Ампанг Джая 101,77 3,15" the
    // middle space is at 21 and the last at 28, so the longitude starts at 22 and has 28 - 21 - 1
    // = 6 characters.
    item.name = std::string(text.substr(0, middleSpace));
    item.longitudeText = std::string(text.substr(middleSpace + 1, lastSpace - middleSpace - 1));
    item.latitudeText = std::string(text.substr(lastSpace + 1));
    // A comma in the name points to a third number or a country that slipped into it: "Москва,
    // Россия 37,62 55,75" splits cleanly but is refused here.
    if (item.name.find(',') != std::string::npos || !isTableNumber(item.longitudeText) ||
        !isTableNumber(item.latitudeText))
        return std::nullopt;
    // The form check above is stricter than parseRegional, which also takes "+3" and "1,5E+3", so
    // it cannot be replaced by the parse alone.
    const auto lon = parseRegional(item.longitudeText);
    const auto lat = parseRegional(item.latitudeText);
    if (!lon || !lat)
        return std::nullopt;
    item.longitude = *lon;
    item.latitude = *lat;
    return item;
}

// Parses the whole table in its own order and reports each text that is not a well-formed item.
std::vector<Item> parsedTable() {
    std::vector<Item> items;
    for (const auto text : cityTable()) {
        auto item = parseItem(text);
        // EXPECT is used because the ASSERT macros return without a value and so do not compile in
        // a function that returns one.
        EXPECT_TRUE(item) << text;
        // A failed text still adds an empty item. Skipping it would shift the later ones, and the
        // tests that compare by index would then report wrong neighbours.
        items.push_back(item.value_or(Item{}));
    }
    return items;
}

// Reads a file into lines without their newline characters. A file that cannot be opened is
// reported and gives an empty list, which the callers' size checks then stop on.
std::vector<std::string> linesOf(const char* path) {
    // Binary mode turns off newline translation, so a carriage return stays in the line and shows
    // up as a difference.
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    std::vector<std::string> lines;
    // A newline at the end of the file does not add an empty last line.
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Splits a line at its tabs and keeps empty fields: "a", two tabs and "b" give three fields, and
// an empty line gives one empty field. The fields are views into the line, which must outlive
// them.
std::vector<std::string_view> fieldsOf(std::string_view line) {
    std::vector<std::string_view> fields;
    for (;;) {
        const auto tab = line.find('\t');
        fields.push_back(line.substr(0, tab));
        if (tab == std::string_view::npos)
            return fields;
        // Dropping the tab along with the field lets the loop advance; a line ending in a tab thus
        // yields an empty last field.
        line.remove_prefix(tab + 1);
    }
}

// Reads a number with a decimal point, as the source records write it. std::from_chars ignores the
// locale and takes neither leading spaces nor a plus sign.
double decimalOf(std::string_view text) {
    // When no number can be read, v stays NaN, and the caller's EXPECT_LE checks fail as well
    // because comparisons with NaN are false.
    double v = NAN;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The end pointer is checked too, since from_chars would read "12x" as 12 and report success.
    EXPECT_TRUE(ec == std::errc{} && end == text.data() + text.size()) << text;
    return v;
}

TEST(CityTableForm, NumberCheckerAcceptsOnlyTheTableForm) {
    struct Case {
        std::string_view text;
        bool ok;
    };
    // Only the form is judged here, so size plays no part and "-180" passes like any whole number.
    // Both "37,620" and "37,60" are refused, as a value must have a single spelling.
    const Case cases[] = {
        {"0", true},      {"37", true},      {"37,62", true}, {"-0,1", true},   {"-73,94", true},
        {"138,6", true},  {"-180", true},    {"+3", false},   {"37.62", false}, {"37,620", false},
        {"37,60", false}, {"37,6,2", false}, {"-0", false},   {"01", false},    {",5", false},
        {"5,", false},    {"", false},       {"-", false},    {"1E+3", false},  {"3 7", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isTableNumber(c.text), c.ok) << c.text;
}

TEST(CityTableForm, ItemParserRejectsMalformedItems) {
    // The rows fail for different reasons: too few parts, a space at the start, at the end or
    // doubled, a comma in the name, points for commas, and no name at all.
    const std::string_view bad[] = {
        "Москва",
        "Москва 37,62",
        " Москва 37,62 55,75",
        "Москва 37,62 55,75 ",
        "Москва  37,62 55,75",
        "Москва, Россия 37,62 55,75",
        "Москва 37.62 55.75",
        "37,62 55,75",
    };
    for (const auto text : bad)
        EXPECT_FALSE(parseItem(text)) << text;
    // A name with a space shows that the split runs from the right; ASSERT_TRUE has to precede the
    // uses of item->.
    const auto item = parseItem("Ампанг Джая 101,77 3,15");
    ASSERT_TRUE(item);
    EXPECT_EQ(item->name, "Ампанг Джая");
    EXPECT_DOUBLE_EQ(item->longitude, 101.77);
    EXPECT_DOUBLE_EQ(item->latitude, 3.15);
}

TEST(CityTable, HoldsTheNamesInListOrder) {
    const auto items = parsedTable();
    // This must stop the test, not just report, because the loop indexes both lists by the same i.
    ASSERT_EQ(items.size(), std::size(kExpectedNames));
    // The fixed count catches an entry removed from the table and the expected names alike, which
    // the comparison above would let through.
    ASSERT_EQ(items.size(), 754u);
    for (std::size_t i = 0; i < items.size(); ++i)
        EXPECT_EQ(items[i].name, kExpectedNames[i]) << "item " << i;
}

TEST(CityTable, EveryItemParsesWithinTheGlobe) {
    // The limits themselves are allowed. A text that fails to parse arrives here as 0, 0 and
    // passes, but parsedTable has already reported it.
    for (const auto& item : parsedTable()) {
        EXPECT_GE(item.latitude, -90.0) << item.name;
        EXPECT_LE(item.latitude, 90.0) << item.name;
        EXPECT_GE(item.longitude, -180.0) << item.name;
        EXPECT_LE(item.longitude, 180.0) << item.name;
    }
}

TEST(CityTable, TellingRowsAreExact) {
    const auto table = cityTable();
    // The whole text is compared, and the count must be exactly 1: a changed row gives 0 and a
    // doubled one gives 2.
    for (const auto row : kTellingRows)
        EXPECT_EQ(std::count(table.begin(), table.end(), row), 1) << row;
}

TEST(CityTable, HelsinkiIsTheNorthernmostItem) {
    const auto items = parsedTable();
    // On an empty list max_element returns end(), which must not be dereferenced below.
    ASSERT_FALSE(items.empty());
    const auto north =
        std::max_element(items.begin(), items.end(),
                         [](const auto& a, const auto& b) { return a.latitude < b.latitude; });
    EXPECT_EQ(north->name, "Хельсинки");
    // max_element returns the first of equal maxima, so a second item at the same latitude is only
    // seen by counting. Comparing doubles with == is sound here, as equal texts parse to the same
    // value.
    EXPECT_EQ(std::count_if(items.begin(), items.end(),
                            [&](const Item& i) { return i.latitude == north->latitude; }),
              1);
}

TEST(CityTable, OnlyTheThreeRepeatedNamesOccurTwiceWithDifferentPlaces) {
    std::map<std::string, std::vector<std::pair<double, double>>> places;
    // Each pair is longitude first, then latitude, grouped under the name.
    for (const auto& item : parsedTable())
        places[item.name].emplace_back(item.longitude, item.latitude);
    const std::set<std::string> repeated = {"Барселона", "Сантьяго", "Хайдарабад"};
    for (const auto& [name, at] : places) {
        if (repeated.count(name)) {
            // The larger of the two differences decides, because different cities may share one
            // coordinate: the two "Сантьяго" rows are 0.05 degrees apart in longitude but 52.94 in
            // latitude. The size is asserted first since at[1] is read next.
            ASSERT_EQ(at.size(), 2u) << name;
            // Different cities, not one city written twice.
            EXPECT_GT(std::max(std::abs(at[0].first - at[1].first),
                               std::abs(at[0].second - at[1].second)),
                      1.0)
                << name;
        } else {
            // A new repeated name fails here until it is added to the set above.
            EXPECT_EQ(at.size(), 1u) << name;
        }
    }
}

TEST(CityTable, NoItemOccursTwice) {
    // The key includes the coordinates, so a name may recur at another place. Comparing texts is
    // enough because the table form gives each value one spelling: "37,0" cannot stand beside
    // "37".
    std::set<std::tuple<std::string, std::string, std::string>> seen;
    for (const auto& item : parsedTable())
        EXPECT_TRUE(seen.emplace(item.name, item.longitudeText, item.latitudeText).second)
            << item.name << " " << item.longitudeText << " " << item.latitudeText;
}

TEST(CityTable, IsTheTextFileCompiledIn) {
    // The file is read when the test runs, so editing it without rebuilding the table shows up as
    // a difference.
    const auto lines = linesOf(GLAZOLAD_CITIES_TXT);
    const auto table = cityTable();
    // Equal sizes are needed before the loop indexes both; the message counts lines from 1, as
    // editors do.
    ASSERT_EQ(lines.size(), table.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i], table[i]) << "line " << i + 1;
}

// The source file has a header line and then, for each item in list order, the
// record it was built from: name, English name, country code, latitude and
// longitude with a decimal point, and where the record came from.
TEST(CityTable, CoordinatesFollowTheirSourceRecords) {
    const auto items = parsedTable();
    const auto lines = linesOf(GLAZOLAD_CITIES_SOURCE_TSV);
    // The extra line is the header, so item i belongs to lines[i + 1].
    ASSERT_EQ(lines.size(), items.size() + 1);
    ASSERT_EQ(fieldsOf(lines[0]).size(), 8u);
    // The records put latitude before longitude, the reverse of the table's order. Checking the
    // headings guards the fixed column numbers used below.
    EXPECT_EQ(fieldsOf(lines[0])[3], "latitude");
    EXPECT_EQ(fieldsOf(lines[0])[4], "longitude");
    const std::set<std::string_view> telling(std::begin(kTellingRows), std::end(kTellingRows));
    // The set holds views into lines, which lives until the end of the test.
    std::set<std::string_view> countries;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto fields = fieldsOf(lines[i + 1]);
        // The field count must be right before fixed positions are read; a lost tab would
        // otherwise shift the columns.
        ASSERT_EQ(fields.size(), 8u) << lines[i + 1];
        // The names tie each record to its item, so a file sorted differently fails here as well
        // as on the distances.
        EXPECT_EQ(fields[0], items[i].name) << "item " << i;
        EXPECT_FALSE(fields[1].empty()) << items[i].name;
        // size() counts bytes, so this asks for two single-byte characters.
        EXPECT_EQ(fields[2].size(), 2u) << items[i].name;
        countries.insert(fields[2]);
        const double lat = decimalOf(fields[3]);
        const double lon = decimalOf(fields[4]);
        const double dLat = std::abs(items[i].latitude - lat);
        const double dLon = std::abs(items[i].longitude - lon);
        // The wide limit of half a degree holds for the fixed rows too, whose texts may differ
        // from their records by more than rounding.
        EXPECT_LE(dLat, 0.5) << items[i].name;
        EXPECT_LE(dLon, 0.5) << items[i].name;
        // Apart from the fixed texts, an item is its record rounded to hundredths.
        if (!telling.count(cityTable()[i])) {
            // Rounding to hundredths moves a value by at most 0.005: a record of 12.345 may become
            // 12,35. The extra 1e-9 absorbs binary error, which can push such a difference just
            // over the limit.
            EXPECT_LE(dLat, 0.005 + 1e-9) << items[i].name;
            EXPECT_LE(dLon, 0.005 + 1e-9) << items[i].name;
        }
    }
    // A world table, not one country's.
    EXPECT_GT(countries.size(), 90u);
}

} // namespace
} // namespace glazolad
