// The autostart entry in a folder of the test's own. Program paths with
// blanks, quotes, $, backquotes, backslashes and % are read back three ways:
// by a parser written here from the desktop entry standard, by sh, and
// by GLib (gio launch), which is how desktop sessions start entries.

#include "fakes/fake_autostart.h"
#include "platform/linux/autostart_linux.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace glazolad {
namespace {

namespace fs = std::filesystem;

// The argv of an Exec value as a desktop entry's reader gets it: the value's
// escapes (\s \n \t \r \\) first, then %% for %, then the arguments, each
// bare or in double quotes where \", \`, \$ and \\ stand for the character.
// nullopt for a value a reader would reject.
std::optional<std::vector<std::string>> parseExec(const std::string& value) {
    // First pass: the value's own escapes. It must finish before the quotes are looked at, because
    // a backslash meant for the quoting arrives doubled: the value "/a\\$b" leaves this pass as
    // "/a\$b", and the quoting pass further down turns that into /a$b.
    std::string unescaped;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\') {
            unescaped += value[i];
            continue;
        }
        // The increment moves on to the escaped character for the switch below. A backslash with
        // nothing after it escapes nothing, so the value is rejected.
        if (++i == value.size()) {
            return std::nullopt;
        }
        switch (value[i]) {
        case 's':
            unescaped += ' ';
            break;
        case 'n':
            unescaped += '\n';
            break;
        case 't':
            unescaped += '\t';
            break;
        case 'r':
            unescaped += '\r';
            break;
        case '\\':
            unescaped += '\\';
            break;
        default:
            return std::nullopt; // GLib refuses the whole value
        }
    }
    // Second pass: %% to %. It covers the whole text before the split into arguments, so a percent
    // sign in a path has to be doubled inside quotes as well as outside.
    std::string line;
    for (std::size_t i = 0; i < unescaped.size(); ++i) {
        if (unescaped[i] == '%') {
            if (i + 1 == unescaped.size() || unescaped[i + 1] != '%') {
                return std::nullopt; // a field code: none is written
            }
            // Steps over the first % so that the line below appends the second: a%%b gives a%b,
            // and the second half of the pair is not examined as a new percent sign.
            ++i;
        }
        line += unescaped[i];
    }
    std::vector<std::string> argv;
    // Third pass: the split. At the start of each round i is on a blank or on the first character
    // of an argument. Runs of blanks yield no empty arguments; an empty one has to be written as
    // "".
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ') {
            ++i;
            continue;
        }
        std::string argument;
        if (line[i] == '"') {
            // The loop has no end condition of its own: it leaves at the closing quote, or rejects
            // the value as unterminated when the text runs out first.
            for (++i;; ++i) {
                if (i == line.size()) {
                    return std::nullopt;
                }
                if (line[i] == '"') {
                    // The break skips the loop's increment, so the closing quote is stepped over
                    // here; the check after the loop then looks at the character behind it.
                    ++i;
                    break;
                }
                if (line[i] == '\\') {
                    // Any other character after the backslash rejects the value, so an escape
                    // written at the wrong level shows up as a failure instead of passing as plain
                    // text.
                    if (i + 1 == line.size() ||
                        std::string("\"`$\\").find(line[i + 1]) == std::string::npos) {
                        return std::nullopt;
                    }
                    ++i;
                } else if (line[i] == '`' || line[i] == '$') {
                    return std::nullopt; // must be escaped inside quotes
                }
                argument += line[i];
            }
            // Text glued to a closing quote, as in "a"b, is rejected, although sh would join the
            // two parts into one word.
            if (i < line.size() && line[i] != ' ') {
                return std::nullopt;
            }
        } else {
            // The blank is missing from this list because it ends a bare argument, and % because
            // the second pass has already dealt with it.
            const std::string reserved = "\t\n\"'\\><~|&;$*?#()`";
            for (; i < line.size() && line[i] != ' '; ++i) {
                if (reserved.find(line[i]) != std::string::npos) {
                    return std::nullopt; // must be quoted
                }
                argument += line[i];
            }
        }
        argv.push_back(argument);
    }
    return argv;
}

// A file that cannot be opened reads as an empty text, in which keyOf then finds no key.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The value of key in the entry's text; nullopt when absent.
std::optional<std::string> keyOf(const std::string& entry, const std::string& key) {
    std::istringstream lines(entry);
    std::string line;
    while (std::getline(lines, line)) {
        // The match must start the line and include the =, so asking for Name does not pick up a
        // line such as Name[ru]=. The first match wins, and group headers are not considered.
        if (line.rfind(key + "=", 0) == 0) {
            return line.substr(key.size() + 1);
        }
    }
    return std::nullopt;
}

// Gives the command's exit code, or -1 when the shell did not end by exiting, for example through
// a signal. Exit codes are not negative, so the two cannot be confused.
int run(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The name goes into the command unquoted, so it has to be a plain word. Tests use the answer to
// leave out checks by tools that are not installed.
bool have(const std::string& tool) {
    return run("command -v " + tool + " >/dev/null 2>&1") == 0;
}

// A text quoted for sh in single quotes.
std::string shellWord(const std::string& text) {
    std::string word = "'";
    for (char ch : text) {
        // Nothing can be escaped inside single quotes, so a quote in the text closes the word,
        // adds an escaped quote and opens it again: it's becomes 'it'\''s'.
        word += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    }
    return word + "'";
}

// Gives each test a fresh folder under the system's temporary one and removes it with its contents
// afterwards, so entries, programs and the FIFO of one test are not seen by another.
class AutostartTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so it needs a writable string, and the
        // text holds the real folder name only after the call.
        std::string pattern = (fs::temp_directory_path() / "glazolad-autostart-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
    }
    void TearDown() override { fs::remove_all(root); }

    // Names left in the autostart folder.
    std::vector<std::string> namesIn(const fs::path& dir) {
        // The order of a directory listing is unspecified; callers here compare with a single
        // expected name, so no sorting is needed.
        std::vector<std::string> names;
        for (const auto& item : fs::directory_iterator(dir)) {
            names.push_back(item.path().filename().string());
        }
        return names;
    }

    fs::path root;
};

// Each of these becomes one folder name on disk in the entry test, so none may contain a slash.
// The quoting test uses the same list without touching the disk.
const char* const kAwkwardNames[] = {
    "plain",
    "with blanks  twice",
    "double \"quoted\"",
    "single 'quoted'",
    "dollar $HOME and ${PATH}",
    "back`quote`s",
    "back\\slash \\\\ two \\\" and \\$",
    "percent %f %% %",
    "shell ;&|<>*?#~()!",
    "tab\there",
    "newline\nhere",
    "Глазолад — программа",
    "-starts with a dash",
};

// A round trip: what quoteExecArgument writes must come back from parseExec as exactly one
// argument equal to the path. The separate look for a line break matters because parseExec takes a
// bare value and does not know that an entry is read line by line.
TEST(QuoteExecArgument, EveryAwkwardNameParsesBackWhole) {
    for (const char* name : kAwkwardNames) {
        const std::string path = std::string("/opt/") + name + "/glazolad";
        const auto quoted = quoteExecArgument(path);
        ASSERT_TRUE(quoted) << path;
        EXPECT_EQ(parseExec(*quoted), std::vector<std::string>{path}) << *quoted;
        EXPECT_EQ(quoted->find('\n'), std::string::npos) << "a line break ends the value";
    }
}

TEST(QuoteExecArgument, WritesTheUnambiguousForms) {
    const struct {
        const char* argument;
        const char* quoted;
    } cases[] = {
        {"/a b", "\"/a b\""},       {"/a$b", "\"/a\\\\$b\""}, {"/a\\b", "\"/a\\\\\\\\b\""},
        {"/a\"b", "\"/a\\\\\"b\""}, {"/a`b", "\"/a\\\\`b\""}, {"/a%b", "\"/a%%b\""},
        {"/a\nb", "\"/a\\nb\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(quoteExecArgument(c.argument), std::optional<std::string>(c.quoted))
            << c.argument;
    }
}

TEST(QuoteExecArgument, RefusesWhatNoEntryCanCarry) {
    // Control characters, DEL and bytes that are not valid UTF-8: a lead byte without its
    // continuation, an overlong form and an encoded surrogate. The last path is built with its
    // length of 11, since a plain literal would stop at the NUL and leave the acceptable /nul.
    const std::string bad[] = {
        std::string("/bad\x01name"),       std::string("/del\x7f"),
        std::string("/latin1 \xe9t\xe9"),  std::string("/cut \xd0"),
        std::string("/overlong \xc0\xaf"), std::string("/surrogate \xed\xa0\x80"),
        std::string("/nul\0inside", 11),
    };
    for (const auto& path : bad) {
        EXPECT_EQ(quoteExecArgument(path), std::nullopt) << path;
    }
}

// What a program started through the entry wrote down, read from a FIFO:
// the wait is for its write, bounded to a second, with no sleeping.
std::string readMarkerFifo(const fs::path& fifo, const std::function<int()>& start) {
    // The reading end has to be open before start runs: a writer blocks in its own open until a
    // reader exists, and start waits for its command. O_NONBLOCK lets this open return with no
    // writer there yet, and O_CLOEXEC keeps the descriptor out of the started program.
    const int fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return "(no fifo)";
    }
    std::string text;
    if (start() == 0) {
        // The second is counted from the moment start has returned, so a slow launcher does not
        // use up the time allowed for the write.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd watch{fd, POLLIN, 0};
            // Each round passes poll just the time that is left, so several wake-ups still share
            // one deadline. The check for zero or less comes first because a negative timeout
            // would make poll wait without limit.
            if (left.count() <= 0 || ::poll(&watch, 1, static_cast<int>(left.count())) != 1) {
                break;
            }
            char buffer[4096];
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            // Bytes may come in pieces and are collected until end of file. End of file before any
            // text does not count as the writer being done, so the wait goes on to the deadline,
            // as it does after EAGAIN.
            if (n > 0) {
                text.append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 && !text.empty()) {
                break; // the writer is done
            } else if (n < 0 && errno != EAGAIN) {
                break;
            }
        }
    }
    ::close(fd);
    return text;
}

// For each awkward name the entry is checked as text, then by starting it. The script reports its
// own path and argument count, so the result path|0 shows that nothing was split, expanded or
// added on the way.
TEST_F(AutostartTest, EnabledEntryStartsExactlyThatProgram) {
    const bool validator = have("desktop-file-validate");
    const bool gio = have("gio");
    // The path reaches the script through the environment, which the started shells inherit, so
    // the Exec value under test need not mention it.
    const fs::path fifo = root / "started";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ::setenv("GLAZOLAD_TEST_MARK", fifo.c_str(), 1);
    for (const char* name : kAwkwardNames) {
        SCOPED_TRACE(name);
        // A real program in a folder of that name, which writes down the
        // path it was started by and how many arguments it got.
        const fs::path folder = root / "programs" / name;
        fs::create_directories(folder);
        const fs::path program = folder / "glazolad";
        // The unnamed stream is closed at the end of this statement, so the script is complete
        // before it is made executable and run.
        std::ofstream(program)
            << "#!/bin/sh\nprintf '%s|%s' \"$0\" \"$#\" > \"$GLAZOLAD_TEST_MARK\"\n";
        fs::permissions(program, fs::perms::owner_all);

        const fs::path dir = root / "config" / "autostart";
        XdgAutostart autostart(dir.string());
        ASSERT_TRUE(autostart.enable(program.string()));
        const fs::path entry = dir / "glazolad.desktop";
        EXPECT_EQ(autostart.entryPath(), entry.string());
        const std::string text = readFile(entry);
        EXPECT_EQ(keyOf(text, "Name"), "Глазолад");
        EXPECT_EQ(keyOf(text, "Type"), "Application");
        EXPECT_EQ(keyOf(text, "Hidden"), std::nullopt);
        const auto exec = keyOf(text, "Exec");
        ASSERT_TRUE(exec);
        // A path with % goes to the shell as its $0, which GLib needs.
        const std::vector<std::string> argv =
            std::string(name).find('%') == std::string::npos
                ? std::vector<std::string>{program.string()}
                : std::vector<std::string>{"/bin/sh", "-c", "exec \"$0\"", program.string()};
        EXPECT_EQ(parseExec(*exec), argv) << *exec;

        if (validator) {
            EXPECT_EQ(run("desktop-file-validate " + shellWord(entry.string())), 0);
        }

        // sh reads the quoted argument as the desktop reader does once the
        // value's own escapes and %% are undone.
        std::string line = *exec;
        // After the erase, at stands on the % that remains and the increment passes it, so %%%%
        // shrinks to %% and not to a single sign.
        for (std::size_t at = 0; (at = line.find("%%", at)) != std::string::npos; ++at) {
            line.erase(at, 1);
        }
        std::string command;
        // One pass from left to right, so a backslash that was just produced is not taken as the
        // start of another escape: \\n in the value becomes \n for sh, not a line break.
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '\\' && i + 1 < line.size()) {
                const char next = line[++i];
                command += next == 'n' ? '\n' : next == 't' ? '\t' : next == 'r' ? '\r' : next;
            } else {
                command += line[i];
            }
        }
        // There are two shells here: the one behind run takes off the quotes of shellWord, and the
        // inner sh receives the command exactly as built above.
        EXPECT_EQ(readMarkerFifo(fifo, [&] { return run("sh -c " + shellWord(command)); }),
                  program.string() + "|0")
            << command;

        // How the desktop session starts it.
        if (gio) {
            // The launcher need not wait for the program it starts, so the output may arrive after
            // run has returned; the poll in readMarkerFifo covers that gap.
            EXPECT_EQ(readMarkerFifo(fifo,
                                     [&] {
                                         return run("gio launch " + shellWord(entry.string()) +
                                                    " 2>/dev/null");
                                     }),
                      program.string() + "|0")
                << "gio launch";
        }
    }
    ::unsetenv("GLAZOLAD_TEST_MARK");
}

// Switching off rewrites the entry with Hidden=true and without Exec instead of deleting the file.
// Enabling again must drop Hidden, or the entry would have a command and still count as switched
// off.
TEST_F(AutostartTest, DisabledEntryStaysAndStartsNothing) {
    const fs::path dir = root / "autostart";
    XdgAutostart autostart(dir.string());
    ASSERT_TRUE(autostart.enable("/usr/bin/glazolad"));
    ASSERT_TRUE(autostart.disable());
    const std::string text = readFile(dir / "glazolad.desktop");
    EXPECT_EQ(keyOf(text, "Hidden"), "true");
    EXPECT_EQ(keyOf(text, "Exec"), std::nullopt);
    EXPECT_EQ(keyOf(text, "Name"), "Глазолад");
    if (have("desktop-file-validate")) {
        EXPECT_EQ(run("desktop-file-validate " + shellWord((dir / "glazolad.desktop").string())),
                  0);
    }
    // Ticked again: it starts the program again.
    ASSERT_TRUE(autostart.enable("/usr/bin/glazolad"));
    EXPECT_EQ(keyOf(readFile(dir / "glazolad.desktop"), "Hidden"), std::nullopt);
    EXPECT_EQ(keyOf(readFile(dir / "glazolad.desktop"), "Exec"), "\"/usr/bin/glazolad\"");
}

TEST_F(AutostartTest, RewritesWholeAndLeavesNoTemporaryFiles) {
    const fs::path dir = root / "a" / "b" / "autostart";
    XdgAutostart autostart(dir.string());
    auto inode = [&] {
        // The structure starts zeroed, so the lambda gives 0 if the entry cannot be examined, not
        // a leftover value.
        struct stat info {};
        ::stat((dir / "glazolad.desktop").c_str(), &info);
        return info.st_ino;
    };
    ASSERT_TRUE(autostart.enable("/first/glazolad"));
    const auto first = inode();
    // The same entry again (every start while ticked): left as it is.
    ASSERT_TRUE(autostart.enable("/first/glazolad"));
    EXPECT_EQ(inode(), first);
    // The old file still occupies its inode while the new one is being written beside it, so the
    // numbers must differ after the rename. Writing into the existing file would keep the number.
    ASSERT_TRUE(autostart.enable("/second place/glazolad"));
    EXPECT_NE(inode(), first) << "a changed entry is a new file renamed over the old";
    EXPECT_EQ(namesIn(dir), std::vector<std::string>{"glazolad.desktop"});
    EXPECT_EQ(keyOf(readFile(dir / "glazolad.desktop"), "Exec"), "\"/second place/glazolad\"");
    // The mask keeps the set-id and sticky bits along with the ordinary ones, so the comparison
    // also demands that those are clear.
    const auto mode = fs::status(dir / "glazolad.desktop").permissions();
    EXPECT_EQ(mode & fs::perms::all, fs::perms(0644));
    // Missing folders are made private, as the XDG base folders are.
    EXPECT_EQ(fs::status(root / "a").permissions() & fs::perms::all, fs::perms(0700));
}

TEST_F(AutostartTest, RefusedWritesAreFalse) {
    // The folder's place is taken by a file; the entry's place by a folder.
    // Both refuse root as well as anyone, unlike permissions.
    const fs::path blocked = root / "autostart-file";
    std::ofstream(blocked) << "not a folder";
    XdgAutostart noFolder(blocked.string());
    EXPECT_FALSE(noFolder.enable("/usr/bin/glazolad"));
    EXPECT_FALSE(noFolder.disable());
    EXPECT_EQ(readFile(blocked), "not a folder");

    const fs::path dir = root / "autostart";
    // The inner folder keeps the blocking one from being empty, so it can be neither replaced by a
    // rename nor taken away by a plain remove.
    fs::create_directories(dir / "glazolad.desktop" / "inside");
    XdgAutostart noEntry(dir.string());
    EXPECT_FALSE(noEntry.enable("/usr/bin/glazolad"));
    EXPECT_FALSE(noEntry.disable());
    EXPECT_EQ(namesIn(dir), std::vector<std::string>{"glazolad.desktop"}) << "temporary left";

    // With an empty folder name there is no place for an entry: entryPath is empty too, and not a
    // path relative to the current folder.
    XdgAutostart nowhere(std::string{});
    EXPECT_FALSE(nowhere.enable("/usr/bin/glazolad"));
    EXPECT_EQ(nowhere.entryPath(), "");
}

TEST_F(AutostartTest, PathsThatCannotStartTheProgramAreRefused) {
    const fs::path dir = root / "autostart";
    XdgAutostart autostart(dir.string());
    // Empty and relative paths are refused along with those quoteExecArgument cannot express. A
    // relative one would depend on the folder the session happens to start programs in.
    for (const std::string& path :
         {std::string(), std::string("glazolad"), std::string("bin/glazolad"),
          std::string("/bad\x01name"), std::string("/latin1 \xe9t\xe9")}) {
        EXPECT_FALSE(autostart.enable(path)) << path;
    }
    // One look after the loop is enough, since an entry left by any of the refused calls would
    // still be there.
    EXPECT_FALSE(fs::exists(dir / "glazolad.desktop"));
}

// The folder from the environment, each case with its own HOME and
// XDG_CONFIG_HOME.
TEST(UserAutostartDir, FromTheEnvironment) {
    const char* savedHome = std::getenv("HOME");
    const char* savedConfig = std::getenv("XDG_CONFIG_HOME");
    // Copied before the first change, because setenv and unsetenv may invalidate what getenv
    // returned. The old pointers are later tested only for null, which tells an unset variable
    // from an empty one when restoring.
    const std::string home = savedHome ? savedHome : "";
    const std::string config = savedConfig ? savedConfig : "";
    auto set = [](const char* name, const char* value) {
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    };
    const struct {
        const char* home;
        const char* config;
        const char* expected; // nullptr: from the password database
    } cases[] = {
        {"/home/u", "/cfg", "/cfg/autostart"},
        {"/home/u", nullptr, "/home/u/.config/autostart"},
        {"/home/u", "", "/home/u/.config/autostart"},
        {"/home/u", "relative/cfg", "/home/u/.config/autostart"},
        {"/home/u/", nullptr, "/home/u/.config/autostart"},
        {"/", nullptr, "/.config/autostart"},
        {nullptr, nullptr, nullptr},
        {"relative", nullptr, nullptr},
    };
    // Both variables are set or unset in every round, so no case depends on the one before it.
    for (const auto& c : cases) {
        set("HOME", c.home);
        set("XDG_CONFIG_HOME", c.config);
        const std::string dir = userAutostartDir();
        if (c.expected) {
            EXPECT_EQ(dir, c.expected) << (c.home ? c.home : "(unset)");
        } else {
            // The home folder in the password database differs between machines, so only the shape
            // is checked: an absolute path with the usual ending. The relative HOME must land here
            // too.
            EXPECT_EQ(dir.front(), '/');
            EXPECT_TRUE(dir.ends_with("/.config/autostart")) << dir;
        }
    }
    set("HOME", savedHome ? home.c_str() : nullptr);
    set("XDG_CONFIG_HOME", savedConfig ? config.c_str() : nullptr);
}

// Tests that rely on the fake need it to behave like the real thing when refused: false comes back
// and the state stays as it was.
TEST(FakeAutostart, RecordsAndRefuses) {
    testing::FakeAutostart autostart;
    EXPECT_TRUE(autostart.enable("/p"));
    EXPECT_EQ(autostart.program, "/p");
    autostart.refuses = true;
    EXPECT_FALSE(autostart.disable());
    EXPECT_EQ(autostart.program, "/p") << "a refused write changes nothing";
    autostart.refuses = false;
    EXPECT_TRUE(autostart.disable());
    EXPECT_EQ(autostart.program, std::nullopt);
    EXPECT_TRUE(autostart.written);
    // The refused disable is recorded as well, so the list counts attempts, not successes.
    EXPECT_EQ(autostart.calls, (std::vector<std::string>{"enable /p", "disable", "disable"}));
}

} // namespace
} // namespace glazolad
