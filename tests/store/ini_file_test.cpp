/*
 * Pins down how ReadIni, WriteIni and WriteIniKeys treat an INI file, by checking both the values
 * read back and the exact bytes left on disk. Most cases lay down raw bytes, read or write through
 * the fixture's helpers, then compare the result with literal text, so a change in spacing, line
 * breaks or encoding shows up as well as a wrong value. The batch call is checked against a series
 * of single writes on a twin file instead. The last group covers the file system: permissions,
 * links, pipes and failed writes, some of them run in a forked child so that lost rights or limits
 * do not stay with the test process.
 */
#include "store/ini_file.h"

#include "temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace glazolad {
namespace {

using testing::otherNames;
using testing::readBytes;
using testing::TempFolder;
using testing::writeBytes;

// GoogleTest builds a new fixture object for each test, so no test sees the file of another. The
// order of the members matters: path is initialised from folder, which must therefore be declared
// first.
class IniFile : public ::testing::Test {
protected:
    TempFolder folder;
    const std::string path = folder.file("Settings.ini");

    std::string read(const std::string& section, const std::string& key) const {
        return ReadIni(path, section, key);
    }
    void write(const std::string& section, const std::string& key, const std::string& value) {
        WriteIni(path, section, key, value);
    }
    // Whatever lies in the folder besides the settings file. An empty result after a write shows
    // that no temporary file stayed behind, also when the write failed.
    std::vector<std::string> leftovers() const { return otherNames(folder.path(), "Settings.ini"); }
};

// Counts UTF-8 code points.
std::size_t characters(const std::string& s) {
    std::size_t n = 0;
    for (unsigned char c : s) {
        // UTF-8 continuation bytes have the form 10xxxxxx, so counting the other bytes counts
        // characters. "Ё" is D0 81: D0 & C0 is C0 and adds one, 81 & C0 is 80 and adds nothing.
        n += (c & 0xC0) != 0x80;
    }
    return n;
}

TEST_F(IniFile, ReadingAMissingFileGivesEmptyAndCreatesNothing) {
    EXPECT_EQ(read("Main_form", "Main_form_Check_enabled"), "");
    EXPECT_FALSE(std::filesystem::exists(path));
    // An empty folder also rules out a lock or temporary file made by the mere reading.
    EXPECT_TRUE(leftovers().empty());
}

TEST_F(IniFile, WritingAMissingFileCreatesOneSectionWithOneKey) {
    write("Main_form", "Main_form_Check_enabled", "1");
    // The first section of a new file has no blank line above it, unlike a section appended to a
    // file that already has lines.
    EXPECT_EQ(readBytes(path), "[Main_form]\nMain_form_Check_enabled=1\n");
    EXPECT_EQ(read("Main_form", "Main_form_Check_enabled"), "1");
    EXPECT_TRUE(leftovers().empty());
}

TEST_F(IniFile, WritingAKeyTwiceKeepsOneLineWithTheSecondValue) {
    write("Main_form", "Main_form_Slider_brightness", "100");
    write("Main_form", "Main_form_Slider_brightness", "150");
    EXPECT_EQ(readBytes(path), "[Main_form]\nMain_form_Slider_brightness=150\n");
    EXPECT_EQ(read("Main_form", "Main_form_Slider_brightness"), "150");
}

TEST_F(IniFile, ValuesAreCutTo254Characters) {
    const std::string latin(300, 'x');
    write("Settings_form", "Settings_form_Text_cityname", latin);
    EXPECT_EQ(read("Settings_form", "Settings_form_Text_cityname"), latin.substr(0, 254));

    // Characters, not bytes: a Cyrillic letter is two bytes of UTF-8.
    std::string cyrillic;
    // Two different letters take turns, so a cut that lost or shifted a letter would change the
    // text and not just its length.
    for (int i = 0; i < 300; ++i) {
        cyrillic += i % 2 ? "ж" : "Ё";
    }
    write("Settings_form", "Settings_form_Text_cityname", cyrillic);
    const std::string back = read("Settings_form", "Settings_form_Text_cityname");
    EXPECT_EQ(characters(back), kIniValueLimit);
    // substr counts bytes and both letters take two, so twice the limit is the right length: 254
    // characters are 508 bytes. A limit applied to bytes would return only 127 letters.
    EXPECT_EQ(back, cyrillic.substr(0, 2 * kIniValueLimit));

    // A value of exactly the limit must come back uncut, which guards against an error by one.
    const std::string exact(254, 'y');
    write("Settings_form", "Settings_form_Text_cityname", exact);
    EXPECT_EQ(read("Settings_form", "Settings_form_Text_cityname"), exact);
}

TEST_F(IniFile, EmptyValuesAndMissingNamesReadAsEmpty) {
    // Four situations give the same empty answer: nothing after the equals sign, no equals sign,
    // only blanks, and no such key or section. A caller cannot tell them apart. The key "set"
    // stands in both sections to show that a search stays inside its own one.
    writeBytes(path, "[Main_form]\nempty=\nbare\nblank=   \nset=1\n[Other]\nset=2\n");
    EXPECT_EQ(read("Main_form", "empty"), "");
    EXPECT_EQ(read("Main_form", "bare"), "");
    EXPECT_EQ(read("Main_form", "blank"), "");
    EXPECT_EQ(read("Main_form", "missing"), "");
    EXPECT_EQ(read("Missing", "set"), "");
    EXPECT_EQ(read("Main_form", "set"), "1");
    EXPECT_EQ(read("Other", "set"), "2");
}

TEST_F(IniFile, FirstMatchingSectionAndKeyWin) {
    writeBytes(path, "[A]\nk=1\nk=2\n[B]\nk=b\n[A]\nk=3\nlater=4\n");
    EXPECT_EQ(read("A", "k"), "1");
    // Only the first section of a name is looked in.
    EXPECT_EQ(read("A", "later"), "");

    // Writing follows the same rule as reading. The first k is replaced while its duplicate stays,
    // and "later" is added below k=2 in the first [A], even though the second [A] already holds a
    // key of that name.
    write("A", "k", "one");
    write("A", "later", "four");
    EXPECT_EQ(readBytes(path), "[A]\nk=one\nk=2\nlater=four\n[B]\nk=b\n[A]\nk=3\nlater=4\n");
}

TEST_F(IniFile, NamesMatchWithoutRegardToCaseOrSurroundingBlanks) {
    writeBytes(path, "[ MAIN_form ]\n  main_FORM_check_ENABLED  =1\n[Раздел]\nКлюч=ё\n");
    // Blanks are ignored on both sides: those in the file here, those in the names asked for in
    // the next check.
    EXPECT_EQ(read("Main_form", "Main_form_Check_enabled"), "1");
    EXPECT_EQ(read(" Main_form", "Main_form_Check_enabled "), "1");
    EXPECT_EQ(read("РАЗДЕЛ", "ключ"), "ё");
    EXPECT_EQ(read("раздел", "КЛЮЧ"), "ё");

    // A write replaces only what follows the equals sign. The header and the key keep the
    // spelling, indent and blanks the file had, not those of the caller.
    write("main_form", "MAIN_FORM_CHECK_ENABLED", "0");
    EXPECT_EQ(readBytes(path), "[ MAIN_form ]\n  main_FORM_check_ENABLED  =0\n[Раздел]\nКлюч=ё\n");
}

TEST_F(IniFile, NamesMatchAsTheProgramsOtherTextsDo) {
    // The letters of Russian's neighbours and the historic ones fold as the
    // program's placeholders do; Ё stays a letter of its own.
    writeBytes(path, "[Ґанок]\nӘріп=1\nЁлка=2\n");
    // The last two rows must find nothing: Е is not taken for Ё, nor Г for Ґ. The first three
    // differ from the file in case only.
    const struct {
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {"ґанок", "әріп", "1"}, {"ҐАНОК", "ӘРІП", "1"}, {"Ґанок", "ёЛКА", "2"},
        {"Ґанок", "Елка", ""},  {"Ганок", "Әріп", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(read(c.section, c.key), c.value) << c.section << " " << c.key;
    }
}

TEST_F(IniFile, ReadingTrimsBlanksAndOnePairOfQuotes) {
    // Blanks go first, then at most one pair of equal quotes. So ""two"" keeps its inner pair, a
    // lone quote is no pair and stays, and "x' stays because its ends differ. The value starts
    // after the first equals sign, which makes a=b a valid value. A semicolon opens a comment only
    // as the first non-blank character of a line.
    writeBytes(path, "[S]\n"
                     "spaced  =  v a l  \t\r\n"
                     "double=\"quoted\"\n"
                     "single='quoted'\n"
                     "unmatched=\"open\n"
                     "mixed=\"x'\n"
                     "inner=\"\"two\"\"\n"
                     "lone=\"\n"
                     "pair=\"\"\n"
                     "equals=a=b\n"
                     "semicolon=v ; not a comment\n"
                     "\t;comment=yes\n");
    const struct {
        const char* key;
        const char* value;
    } cases[] = {
        {"spaced", "v a l"},  {"double", "quoted"},
        {"single", "quoted"}, {"unmatched", "\"open"},
        {"mixed", "\"x'"},    {"inner", "\"two\""},
        {"lone", "\""},       {"pair", ""},
        {"equals", "a=b"},    {"semicolon", "v ; not a comment"},
        {";comment", ""},     {"comment", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(read("S", c.key), c.value) << c.key;
    }
}

TEST_F(IniFile, EveryValueComesBackAsWritten) {
    // Several of these would lose their blanks or quotes to the trimming done on reading if they
    // were stored bare, so the writer has to store them in a form that survives it. Each value
    // also overwrites the one before it under the same key, so remains of an earlier form would
    // show.
    const char* values[] = {
        "Москва",
        "  padded  ",
        "\"quoted\"",
        "'single'",
        "\"",
        "'",
        "\"\"",
        "",
        "a=b",
        "; x",
        "[x]",
        "tab\t",
        "\ttab",
        "x\"",
        "37,62",
        "\x1A",
        "Санкт-Петербург",
    };
    for (const char* v : values) {
        write("Settings_form", "Settings_form_Text_cityname", v);
        EXPECT_EQ(read("Settings_form", "Settings_form_Text_cityname"), v) << "'" << v << "'";
    }
}

TEST_F(IniFile, LineBreaksInAValueCannotAddLines) {
    write("Main_form", "Main_form_Check_enabled", "0");
    // Stored as it is, this value would add a second [Main_form] section and further lines to the
    // file.
    write("Settings_form", "Settings_form_Text_cityname",
          "x\n[Main_form]\nMain_form_Check_enabled=1\r\nlast");
    EXPECT_EQ(read("Main_form", "Main_form_Check_enabled"), "0");
    // Each CR and each LF becomes one blank, which is why two blanks stand before "last", where
    // the value had CR LF.
    EXPECT_EQ(read("Settings_form", "Settings_form_Text_cityname"),
              "x [Main_form] Main_form_Check_enabled=1  last");
    // The explicit length keeps the NUL inside the string; built from the bare literal it would
    // end after "a". The NUL is turned into a blank too.
    write("Settings_form", "Settings_form_Text_cityname", std::string("a\0b", 3));
    EXPECT_EQ(read("Settings_form", "Settings_form_Text_cityname"), "a b");
}

TEST_F(IniFile, MalformedUtf8InAValueDoesNotSpoilTheFile) {
    // Valid Cyrillic goes in first, to show that bad bytes in a neighbouring value do not change
    // how this one is decoded.
    write("Settings_form", "Settings_form_Text_cityname", "Москва");
    write("Settings_form", "Other", "bad \xC0\xAF byte \xFF");
    EXPECT_EQ(read("Settings_form", "Settings_form_Text_cityname"), "Москва");
    // Each invalid byte gives its own replacement character U+FFFD (EF BF BD): two for the pair C0
    // AF, one for FF.
    EXPECT_EQ(read("Settings_form", "Other"), "bad \xEF\xBF\xBD\xEF\xBF\xBD byte \xEF\xBF\xBD");
}

TEST_F(IniFile, AddedKeysGoAfterTheLastKeyOfTheirSectionAndNothingElseChanges) {
    const std::string before = "; settings\n"
                               "orphan=before any section\n"
                               "[Main_form]\n"
                               "  Main_form_Check_site = 1  \n"
                               "Main_form_Check_autoload=0\n"
                               "; about the next section\n"
                               "\n"
                               "[Settings_form]\n"
                               "[Program_Settings]\n"
                               "Form_Left=1200\n";
    writeBytes(path, before);
    write("Main_form", "Main_form_Check_enabled", "1");
    write("Settings_form", "Settings_form_Text_persent", "1");
    write("Main_form", "Main_form_Check_site", "0");
    write("Correct_form", "Correct_form_Text_contrast_natural_off", "5");
    // The new key of [Main_form] goes right after its last key, above the comment and blank line
    // that lead to the next section. [Settings_form] has no keys, so its first one goes directly
    // below the header. The replaced value keeps the blank after its equals sign but loses the
    // trailing ones. The new section comes last, set off by a blank line.
    EXPECT_EQ(readBytes(path), "; settings\n"
                               "orphan=before any section\n"
                               "[Main_form]\n"
                               "  Main_form_Check_site = 0\n"
                               "Main_form_Check_autoload=0\n"
                               "Main_form_Check_enabled=1\n"
                               "; about the next section\n"
                               "\n"
                               "[Settings_form]\n"
                               "Settings_form_Text_persent=1\n"
                               "[Program_Settings]\n"
                               "Form_Left=1200\n"
                               "\n"
                               "[Correct_form]\n"
                               "Correct_form_Text_contrast_natural_off=5\n");
    // A key above the first header belongs to no section, and an empty section name does not reach
    // it.
    EXPECT_EQ(read("", "orphan"), "");
}

TEST_F(IniFile, ABareKeyLineGetsItsValue) {
    // A line without an equals sign still counts as the key, so it is completed in place, in its
    // own spelling, instead of a second line being added.
    writeBytes(path, "[S]\nflag\nnext=1\n");
    write("S", "FLAG", "yes");
    EXPECT_EQ(readBytes(path), "[S]\nflag=yes\nnext=1\n");
}

TEST_F(IniFile, WindowsLineBreaksAndAMissingLastLineBreakAreKept) {
    writeBytes(path, "[A]\r\nk=1\r\n[B]\r\nm=2");
    write("B", "n", "3");
    // The open last line must be closed before a line is added, or the result would be m=2n=3. The
    // break used is the CR LF of the rest of the file.
    EXPECT_EQ(readBytes(path), "[A]\r\nk=1\r\n[B]\r\nm=2\r\nn=3\r\n");
    write("A", "k", "9");
    EXPECT_EQ(readBytes(path), "[A]\r\nk=9\r\n[B]\r\nm=2\r\nn=3\r\n");
    EXPECT_EQ(read("B", "m"), "2");

    writeBytes(path, "[A]\nk=1");
    write("C", "x", "y");
    // Of the two line breaks after k=1, the first closes the open line and the second makes the
    // blank line before the new section.
    EXPECT_EQ(readBytes(path), "[A]\nk=1\n\n[C]\nx=y\n");
}

TEST_F(IniFile, AByteOrderMarkIsSkippedAndKept) {
    // With the mark left in place, the first line would not begin with a bracket and the whole
    // section would go unfound.
    writeBytes(path, "\xEF\xBB\xBF[Settings_form]\nSettings_form_Text_cityname=Москва\n");
    EXPECT_EQ(read("Settings_form", "Settings_form_Text_cityname"), "Москва");
    write("Settings_form", "Settings_form_Text_width", "55,75");
    EXPECT_EQ(readBytes(path), "\xEF\xBB\xBF[Settings_form]\nSettings_form_Text_cityname=Москва\n"
                               "Settings_form_Text_width=55,75\n");
}

// "[Settings_form]" with the city "Санкт-Петербург" and a key with every
// capital and small Russian letter, in Windows-1251, as the program on a
// Russian Windows writes it.
std::string windows1251File() {
    std::string alphabet;
    // In Windows-1251 the bytes C0 to FF are the letters А to я in alphabetical order, without Ё
    // and ё, which lie outside that block and are added after the loop. The counter is an int
    // because an unsigned char could never exceed FF, and the loop would not end.
    for (int b = 0xC0; b <= 0xFF; ++b) {
        alphabet += static_cast<char>(b);
    }
    alphabet += "\xA8\xB8"; // Ё ё
    return "[Settings_form]\r\n"
           "Settings_form_Text_cityname=\xD1\xE0\xED\xEA\xF2-"
           "\xCF\xE5\xF2\xE5\xF0\xE1\xF3\xF0\xE3\r\n"
           "Settings_form_Combo_monitor_brightness_candel=\xDF\xF0\xEA\xEE\xF1\xF2\xFC\r\n"
           "alphabet=" +
           alphabet + "\r\n" + "signs=\xB9 \xAB\xBB \x96\x97 \x88\r\n";
}

// Same order as the bytes built above: 32 capitals, 32 small letters, then Ё and ё.
const char* const kAlphabet = "АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдежзийклмнопрстуфхцчшщъыьэюяЁё";

TEST_F(IniFile, AWindows1251FileReadsCorrectly) {
    writeBytes(path, windows1251File());
    EXPECT_EQ(read("Settings_form", "Settings_form_Text_cityname"), "Санкт-Петербург");
    EXPECT_EQ(read("Settings_form", "Settings_form_Combo_monitor_brightness_candel"), "Яркость");
    EXPECT_EQ(read("Settings_form", "alphabet"), kAlphabet);
    EXPECT_EQ(read("Settings_form", "signs"), "№ «» –— €");
    EXPECT_EQ(readBytes(path), windows1251File()); // reading changes nothing
}

TEST_F(IniFile, WritingAWindows1251FileRewritesItWholeInUtf8) {
    writeBytes(path, windows1251File());
    write("Settings_form", "Settings_form_Text_width", "59,94");
    // The written value is plain ASCII, yet the other lines are converted as well, so the file
    // never holds two encodings. The CR LF line breaks survive the conversion.
    EXPECT_EQ(readBytes(path), "[Settings_form]\r\n"
                               "Settings_form_Text_cityname=Санкт-Петербург\r\n"
                               "Settings_form_Combo_monitor_brightness_candel=Яркость\r\n"
                               "alphabet=" +
                                   std::string(kAlphabet) +
                                   "\r\n"
                                   "signs=№ «» –— €\r\n"
                                   "Settings_form_Text_width=59,94\r\n");
    // The converted file must now be recognised as UTF-8 and not decoded from Windows-1251 a
    // second time.
    EXPECT_EQ(read("Settings_form", "Settings_form_Text_cityname"), "Санкт-Петербург");
}

// Files as they come from editors, other systems and damaged disks: what each
// key reads as, and the file after one key is written to it. A single invalid
// byte spoils only its own value; the lines a write does not touch keep their
// bytes; only a file without any UTF-8 character is taken for Windows-1251.
TEST_F(IniFile, DecodingNeverDestroysText) {
    const std::string fffd = "\xEF\xBF\xBD";
    // A byte-order mark is itself a UTF-8 character, so the row with CC EE after a mark reads as
    // two replacement characters and not as Windows-1251 letters. In the rows with mixed line
    // ends, the file with CR LF, LF, CR LF gets CR LF for the added line, and the one with LF, CR
    // LF, LF gets LF.
    const struct {
        const char* name;
        std::string bytes;
        std::vector<std::pair<std::string, std::string>> reads; // key of [S], value
        std::string afterWrite;                                 // after S.new=Новое
    } cases[] = {
        {"pure UTF-8",
         "[S]\ncity=Москва\nw=55,75\n",
         {{"city", "Москва"}, {"w", "55,75"}},
         "[S]\ncity=Москва\nw=55,75\nnew=Новое\n"},
        {"pure Windows-1251",
         "[S]\r\ncity=\xCC\xEE\xF1\xEA\xE2\xE0\r\nw=55,75\r\n",
         {{"city", "Москва"}, {"w", "55,75"}},
         "[S]\r\ncity=Москва\r\nw=55,75\r\nnew=Новое\r\n"},
        {"UTF-8 with one bad byte inside a word",
         "[S]\ncity=Мос\xFFква\nother=Уфа\n",
         {{"city", "Мос" + fffd + "ква"}, {"other", "Уфа"}},
         "[S]\ncity=Мос\xFFква\nother=Уфа\nnew=Новое\n"},
        {"UTF-8 with two bad bytes in two values",
         "[S]\ncity=\xFF\xD0\x9C\nname=Ка\xC0\nok=Омск\n",
         {{"city", fffd + "М"}, {"name", "Ка" + fffd}, {"ok", "Омск"}},
         "[S]\ncity=\xFF\xD0\x9C\nname=Ка\xC0\nok=Омск\nnew=Новое\n"},
        {"UTF-8 with three bad bytes: an overlong pair and a sequence cut short",
         "[S]\nslash=\xC0\xAF\ncut=Я\xD0\nok=Тверь\n",
         {{"slash", fffd + fffd}, {"cut", "Я" + fffd}, {"ok", "Тверь"}},
         "[S]\nslash=\xC0\xAF\ncut=Я\xD0\nok=Тверь\nnew=Новое\n"},
        {"a byte-order mark",
         "\xEF\xBB\xBF[S]\ncity=Москва\n",
         {{"city", "Москва"}},
         "\xEF\xBB\xBF[S]\ncity=Москва\nnew=Новое\n"},
        {"a byte-order mark before bytes that are not UTF-8",
         "\xEF\xBB\xBF[S]\ncity=\xCC\xEE\n",
         {{"city", fffd + fffd}},
         "\xEF\xBB\xBF[S]\ncity=\xCC\xEE\nnew=Новое\n"},
        {"mixed line ends and no final line break",
         "[S]\r\na=1\nb=Ёж\r\nc=\xFF",
         {{"a", "1"}, {"b", "Ёж"}, {"c", fffd}},
         "[S]\r\na=1\nb=Ёж\r\nc=\xFF\r\nnew=Новое\r\n"},
        {"Windows-1251 with mixed line ends",
         "[S]\na=\xDF\r\nb=\xB9\n",
         {{"a", "Я"}, {"b", "№"}},
         "[S]\na=Я\r\nb=№\nnew=Новое\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(path, c.bytes);
        for (const auto& [key, value] : c.reads) {
            EXPECT_EQ(read("S", key), value) << key;
        }
        // Compared before the write, so that a change made by reading is not mistaken for one made
        // by writing.
        EXPECT_EQ(readBytes(path), c.bytes) << "reading changed the file";
        write("S", "new", "Новое");
        EXPECT_EQ(readBytes(path), c.afterWrite);
        // The same values must come back from the new bytes; for the Windows-1251 rows these are
        // now read through the UTF-8 path.
        for (const auto& [key, value] : c.reads) {
            EXPECT_EQ(read("S", key), value) << key << " after the write";
        }
        EXPECT_EQ(read("S", "new"), "Новое");
    }
}

// A window's save sets all its keys with one replacement of the file; the file
// must come out exactly as a write per key would have left it, whatever the
// file held before.
TEST_F(IniFile, AWriteThatRemovesTheLastCyrillicOfAUtf8FileKeepsItsStrayBytesReadingAlike) {
    // The only character that marks the file as UTF-8 is in the value a write
    // replaces; the stray byte of another line must not turn into a
    // Windows-1251 letter at the next read, nor at a write after it.
    writeBytes(path, "[Program_Settings]\nForm_Left=12\xD0\x9C\nnote=\x9Cn\n");
    const std::string before = ReadIni(path, "Program_Settings", "note");
    EXPECT_EQ(before, "\xEF\xBF\xBDn");
    WriteIni(path, "Program_Settings", "Form_Left", "1725");
    EXPECT_EQ(ReadIni(path, "Program_Settings", "note"), before);
    WriteIni(path, "Program_Settings", "Form_Top", "3900");
    EXPECT_EQ(ReadIni(path, "Program_Settings", "note"), before);
    // The stray byte is now stored as U+FFFD. That keeps its reading and also leaves a valid UTF-8
    // character in the file, so later calls still take it for UTF-8. Where other UTF-8 text
    // remains, as in the table of the decoding test, stray bytes are left as they are.
    EXPECT_EQ(readBytes(path),
              "[Program_Settings]\nForm_Left=1725\nnote=\xEF\xBF\xBDn\nForm_Top=3900\n");

    // A save of both keys at once leaves the same file.
    writeBytes(path, "[Program_Settings]\nForm_Left=12\xD0\x9C\nnote=\x9Cn\n");
    WriteIniKeys(path, {{"Program_Settings", "Form_Left", "1725"},
                        {"Program_Settings", "Form_Top", "3900"}});
    EXPECT_EQ(readBytes(path),
              "[Program_Settings]\nForm_Left=1725\nnote=\xEF\xBF\xBDn\nForm_Top=3900\n");
}

TEST(IniKeys, OneWriteLeavesTheFileThatAWritePerKeyWould) {
    // The entries are applied in order, so the repeated key must end as "0", not "1". The two
    // entries with impossible names must be skipped without stopping those after them.
    const std::vector<IniEntry> save = {
        {"Main_form", "Main_form_Check_enabled", "1"},
        {"Main_form", "Main_form_Slider_brightness", "85"},
        {"Main_form", "Main_form_Text_new", "Нижний Новгород"},
        {"main_FORM", "MAIN_form_check_enabled", "0"}, // the same key again, another spelling
        {"Settings_form", "Settings_form_Text_cityname", " blanks kept "},
        {"Settings_form", "Settings_form_Text_quoted", "'quoted'"},
        {"Settings_form", "Settings_form_Text_lines", "two\nlines\r"},
        {"Settings_form", "bad=name", "nothing"},
        {"", "empty section", "nothing"},
        {"Correct_form", "Correct_form_Text_1", "-100"},
        {"Program_Settings", "Form_Left", "1725"},
        {"Program_Settings", "Form_Top", "4567,5"},
    };
    const struct {
        const char* name;
        // A missing file and an existing empty one are separate starting points, which an empty
        // string alone could not express.
        std::optional<std::string> bytes; // nullopt: no file yet
    } files[] = {
        {"no file", std::nullopt},
        {"empty file", ""},
        {"the program's own file",
         "[Main_form]\nMain_form_Check_enabled=0\nMain_form_Slider_brightness=100\n\n"
         "[Program_Settings]\nForm_Left=100\nForm_Top=200\n"},
        {"Windows line breaks", "[Main_form]\r\nMain_form_Check_enabled=0\r\n"},
        {"a last line without its line break", "[Program_Settings]\nForm_Left=1"},
        {"a last line ending in a bare CR", "[Program_Settings]\r\nForm_Left=1\r"},
        {"only a bare CR line", "; note\r"},
        {"a byte-order mark", "\xEF\xBB\xBF[Correct_form]\nCorrect_form_Text_1=5\n"},
        {"Windows-1251",
         "[Settings_form]\r\nSettings_form_Text_cityname=\xCC\xEE\xF1\xEA\xE2\xE0\r\n"},
        {"UTF-8 with a bad byte", "[Settings_form]\nother=\xFF\xD0\x9C\n"},
        {"sections twice, the second one ignored",
         "[Main_form]\nx=1\n[Main_form]\nMain_form_Check_enabled=7\n"},
        {"comments and bare keys",
         "; head\n[Main_form]\n  main_form_slider_brightness  \n; tail\n"},
        {"a key before any section", "Form_Left=9\n[Other]\n"},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        // A new folder for each row, since the "no file" row relies on neither file being there.
        TempFolder folder;
        const std::string byKey = folder.file("by-key.ini");
        const std::string batch = folder.file("batch.ini");
        if (f.bytes) {
            writeBytes(byKey, *f.bytes);
            writeBytes(batch, *f.bytes);
        }
        for (const IniEntry& e : save) {
            WriteIni(byKey, e.section, e.key, e.value);
        }
        WriteIniKeys(batch, save);
        ASSERT_TRUE(std::filesystem::exists(batch));
        // The expected side is the result of the single writes, not fixed text, so a change in the
        // format needs no edit here, but the two ways of writing must change together.
        EXPECT_EQ(readBytes(batch), readBytes(byKey));
        EXPECT_EQ(ReadIni(batch, "Main_form", "Main_form_Check_enabled"), "0");
    }

    // Names no line can hold, alone, write nothing at all, as each write alone does.
    TempFolder folder;
    WriteIniKeys(folder.file("none.ini"), {{"S", "a=b", "v"}, {"", "k", "v"}});
    EXPECT_FALSE(std::filesystem::exists(folder.file("none.ini")));
    // An empty batch must not leave an empty file behind either.
    WriteIniKeys(folder.file("none.ini"), {});
    EXPECT_FALSE(std::filesystem::exists(folder.file("none.ini")));
}

TEST_F(IniFile, NamesThatNoLineCanHoldWriteNothing) {
    // Each name would read back as something else: "S]" closes its header early, "a=b" splits at
    // the equals sign, ";k" is a comment, "[k" looks like a header, and a line break starts a new
    // line. A name of blanks is empty once trimmed.
    const struct {
        const char* section;
        const char* key;
    } cases[] = {{"", "k"},   {"S", ""},   {"  ", "k"},  {"S]", "k"},   {"S", "a=b"},
                 {"S", ";k"}, {"S", "[k"}, {"S\n", "k"}, {"S", "k\nx"}, {"S", "k\rx"}};
    for (const auto& c : cases) {
        write(c.section, c.key, "v");
        EXPECT_FALSE(std::filesystem::exists(path)) << "'" << c.section << "' '" << c.key << "'";
        EXPECT_EQ(read(c.section, c.key), "");
    }
}

TEST_F(IniFile, NothingIsCached) {
    write("S", "k", "1");
    EXPECT_EQ(read("S", "k"), "1");
    // The file is changed behind the back of the functions. A remembered copy would answer "1" to
    // the next read, or bring k=1 back with the write after it.
    writeBytes(path, "[S]\nk=2\n");
    EXPECT_EQ(read("S", "k"), "2");
    write("S", "other", "x");
    EXPECT_EQ(readBytes(path), "[S]\nk=2\nother=x\n");
}

TEST_F(IniFile, TheFileKeepsItsPermissions) {
    write("S", "k", "1");
    ::chmod(path.c_str(), 0640);
    write("S", "k", "2");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask drops the file type bits of st_mode and keeps the permission bits. A replacement
    // file created with default rights would fail here.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(IniFile, AWriteIntoAMissingFolderCreatesNothing) {
    const std::string inside = folder.file("no/such/folder/Settings.ini");
    WriteIni(inside, "S", "k", "v");
    EXPECT_EQ(ReadIni(inside, "S", "k"), "");
    // Had the write created the missing folders, "no" would be listed here.
    EXPECT_TRUE(leftovers().empty());
}

TEST_F(IniFile, SomethingOtherThanAFileIsNeitherReadNorReplaced) {
    // Opening a pipe for reading normally blocks until a writer appears, so a plain open would
    // hang this test rather than fail it.
    ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
    EXPECT_EQ(read("S", "k"), ""); // and does not wait for a writer
    write("S", "k", "v");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // A rename would have put a regular file in place of the pipe without any error.
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_TRUE(leftovers().empty());
}

// Runs `act` in a child process as a user without rights to the test's files
// ("nobody" when the tests run as root), and waits for it.
template <class Act> void runUnprivileged(Act act) {
    // Root passes over permission bits, so the rights under test only count in a process that has
    // given root up; a child can do that for good. Expectations that fail inside act are recorded
    // in the child's memory and lost, so act has to report through its exit code.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group goes first, because once the user id is dropped the process may no longer
        // change its group.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
            ::_exit(2);
        }
        act();
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child killed by a signal fails the first half of the check. A failed ASSERT returns from
    // this helper only, so the caller still goes on to restore the permissions it changed.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST_F(IniFile, AFailedWriteInAReadOnlyFolderGoesUnnoticedAndKeepsTheOldFile) {
    write("S", "k", "old");
    const std::string before = readBytes(path);
    ::chmod(path.c_str(), 0644);
    ::chmod(folder.path().c_str(), 0555);
    // The child can read the old file (0644) and enter the folder (0555), but cannot create or
    // rename anything in it, so the failure comes when the new file is to be put down.
    runUnprivileged([&] { WriteIni(path, "S", "k", "new"); });
    ::chmod(folder.path().c_str(), 0755);
    EXPECT_EQ(readBytes(path), before);
    EXPECT_TRUE(leftovers().empty());
}

TEST_F(IniFile, ALinkIsWrittenThroughAndFailsWhereItsTargetsFolderCannotBeWritten) {
    std::filesystem::create_directory(folder.file("real"));
    const std::string target = folder.file("real/Settings.ini");
    writeBytes(target, "[S]\nk=old\n");
    // The link's target is relative, so it resolves from the folder that holds the link, not from
    // the working directory.
    std::filesystem::create_symlink("real/Settings.ini", path);
    write("S", "k", "new");
    // Renaming a new file onto the link's own path would replace the link and leave the target
    // with its old value.
    EXPECT_TRUE(std::filesystem::is_symlink(path));
    EXPECT_EQ(readBytes(target), "[S]\nk=new\n");

    // The link's own folder may be written, the target's may not.
    ::chmod(target.c_str(), 0644);
    ::chmod(folder.file("real").c_str(), 0555);
    ::chmod(folder.path().c_str(), 0777);
    // Replacing the link itself would succeed here, since its folder is open to everyone. The
    // write must give up instead of taking that way out.
    runUnprivileged([&] { WriteIni(path, "S", "k", "other"); });
    ::chmod(folder.file("real").c_str(), 0755);
    ::chmod(folder.path().c_str(), 0755);
    EXPECT_TRUE(std::filesystem::is_symlink(path));
    EXPECT_EQ(readBytes(target), "[S]\nk=new\n");
    EXPECT_EQ(leftovers(), std::vector<std::string>{"real"});
    // A temporary file for the target would lie beside the target, so that folder is checked too.
    EXPECT_EQ(otherNames(folder.file("real"), "Settings.ini"), std::vector<std::string>{});
}

TEST_F(IniFile, AFileThatCannotBeReadIsNotReplaced) {
    // The folder would allow the rename: only the unreadable file stops it.
    write("S", "k", "old");
    // This second key is what would be lost if an unreadable file were taken for an empty one and
    // rewritten with k alone.
    write("S", "other", "kept");
    const std::string before = readBytes(path);
    ::chmod(path.c_str(), 0000);
    ::chmod(folder.path().c_str(), 0777);
    runUnprivileged([&] {
        // Any other value would mean the child can read the file after all and the test proves
        // nothing. Exit code 3 makes the check in runUnprivileged fail.
        if (ReadIni(path, "S", "k") != "") {
            ::_exit(3);
        }
        WriteIni(path, "S", "k", "new");
    });
    ::chmod(folder.path().c_str(), 0755);
    ::chmod(path.c_str(), 0644);
    EXPECT_EQ(readBytes(path), before);
    EXPECT_TRUE(leftovers().empty());
}

TEST_F(IniFile, AFullDiskLeavesTheOldFileWholeAndNoTemporaryFile) {
    std::string big;
    // The lines take 46 to 48 bytes, 9490 in all, so with the header the file has 9494 bytes, more
    // than twice the limit of 4096 set below.
    for (int i = 0; i < 200; ++i) {
        big += "key" + std::to_string(i) + "=" + std::string(40, 'v') + "\n";
    }
    writeBytes(path, "[S]\n" + big);
    const std::string before = readBytes(path);
    // A file size limit makes the new file's writing fail part way, as a full
    // disk does.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default this signal kills the process when it passes the limit. Ignored, the write
        // call returns an error instead, which is the path under test.
        std::signal(SIGXFSZ, SIG_IGN);
        // The limit is set in the child alone, so the write at the end of the test, made by the
        // parent, has room again. It binds root as well, so no change of user is needed.
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        WriteIni(path, "S", "k", "new");
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(readBytes(path), before);
    EXPECT_TRUE(leftovers().empty());
    WriteIni(path, "S", "k", "new"); // and with room again it works
    EXPECT_EQ(read("S", "k"), "new");
}

} // namespace
} // namespace glazolad
