/*
 * Pins down how the file helpers behave on a real POSIX file system, with links, pipes,
 * permissions and competing writers. Tests that touch the disk make their own TempFolder, arrange
 * files there with plain system calls, call one helper and then look at the disk again. For
 * replaceFileAtomically the result code is only half of the check: the old content, the
 * permissions, the links and the absence of leftover files matter as much. The last two tests
 * bring in a second writer, first step by step under a lock, then as free-running processes.
 */
#include "core/file_access.h"

#include "store/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>

#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace glazolad {
namespace {

using testing::otherNames;
using testing::readBytes;
using testing::TempFolder;
using testing::writeBytes;

namespace fs = std::filesystem;

// Follows links, so for a link this is the mode of its target. The mask drops the file type bits
// and keeps the permissions with the set-id and sticky bits. A failed stat is recorded but does
// not end the test; the zeroed structure then gives 0.
mode_t modeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

TEST(FolderOf, IsEverythingUpToTheLastSeparator) {
    const struct {
        const char* path;
        const char* folder;
    } cases[] = {
        {"/opt/glazolad/glazolad", "/opt/glazolad/"},
        {"/glazolad", "/"},
        {"glazolad", ""},
        {"", ""},
        {"./glazolad", "./"},
        {"a/b/", "a/b/"},
        {"/home/я/Глазолад/Settings.ini", "/home/я/Глазолад/"},
    };
    // The result keeps its final separator, so a file name can be appended directly, and is empty
    // when the path has none.
    for (const auto& c : cases) {
        EXPECT_EQ(folderOf(c.path), c.folder) << c.path;
    }
}

TEST(PathExists, AFileAFolderOrALinksTargetAndNothingElse) {
    TempFolder folder;
    writeBytes(folder.file("Settings.ini"), "[Main_form]\n");
    ASSERT_EQ(::symlink(folder.file("Settings.ini").c_str(), folder.file("link").c_str()), 0);
    // The link itself exists; only its target is missing, so a check that did not follow links
    // would answer true below.
    ASSERT_EQ(::symlink(folder.file("gone").c_str(), folder.file("dangling").c_str()), 0);
    EXPECT_TRUE(pathExists(folder.file("Settings.ini")));
    EXPECT_TRUE(pathExists(folder.path().string()));
    EXPECT_TRUE(pathExists(folder.file("link")));
    EXPECT_FALSE(pathExists(folder.file("dangling")));
    EXPECT_FALSE(pathExists(folder.file("missing")));
    EXPECT_FALSE(pathExists(folder.file("missing/deeper")));
    EXPECT_FALSE(pathExists(""));
}

TEST(CreateFolders, MakesTheMissingFoldersAndRefusesWhereAFileIs) {
    TempFolder folder;
    // The doubled and the trailing separator must not count as folders with empty names.
    const std::string deep = folder.file("a/b//c/");
    EXPECT_TRUE(createFolders(deep));
    EXPECT_TRUE(fs::is_directory(folder.file("a/b/c")));
    EXPECT_TRUE(createFolders(deep)); // there already
    writeBytes(folder.file("file"), "x");
    EXPECT_FALSE(createFolders(folder.file("file")));
    EXPECT_FALSE(createFolders(folder.file("file/below")));
    EXPECT_FALSE(createFolders(""));
}

TEST(ReadWholeFile, GivesTheBytesOrSaysWhyNot) {
    TempFolder folder;
    const std::string file = folder.file("f");
    // The explicit length is needed: built from the literal alone, the string would end at the
    // zero byte after "a".
    const std::string bytes("a\0b\xFF\r\n", 6);
    writeBytes(file, bytes);
    // Old content in the output string shows that a read replaces it instead of appending to it.
    std::string read = "stale";
    EXPECT_EQ(readWholeFile(file, read), FileRead::Read);
    EXPECT_EQ(read, bytes);

    writeBytes(folder.file("empty"), "");
    EXPECT_EQ(readWholeFile(folder.file("empty"), read), FileRead::Read);
    EXPECT_EQ(read, "");

    EXPECT_EQ(readWholeFile(folder.file("missing"), read), FileRead::Missing);
    EXPECT_EQ(readWholeFile(folder.file("missing/deeper"), read), FileRead::Missing);
    // A path that runs through a plain file counts as missing, like an absent name, whereas a
    // folder in the file's place is a failure.
    EXPECT_EQ(readWholeFile(file + "/under-a-file", read), FileRead::Missing);
    EXPECT_EQ(readWholeFile(folder.path().string(), read), FileRead::Failed);
    // Opening a pipe for reading normally blocks until a writer appears. No writer ever comes
    // here, so a plain blocking open would hang the test.
    ASSERT_EQ(::mkfifo(folder.file("fifo").c_str(), 0644), 0);
    EXPECT_EQ(readWholeFile(folder.file("fifo"), read), FileRead::Failed); // and does not wait
    fs::create_symlink("f", folder.file("link"));
    EXPECT_EQ(readWholeFile(folder.file("link"), read), FileRead::Read);
    EXPECT_EQ(read, bytes);
}

TEST(ReplaceFileAtomically, WritesNewAndExistingFilesAndKeepsTheirPermissions) {
    TempFolder folder;
    const std::string file = folder.file("Settings.ini");
    // The file does not exist yet, so this call has to create it; the later ones replace it.
    EXPECT_EQ(replaceFileAtomically(file, "one"), FileReplace::Replaced);
    EXPECT_EQ(readBytes(file), "one");
    ::chmod(file.c_str(), 0640);
    EXPECT_EQ(replaceFileAtomically(file, std::string("t\0wo", 4)), FileReplace::Replaced);
    EXPECT_EQ(readBytes(file), std::string("t\0wo", 4));
    // A newly created file would normally not come out as 0640, so the old mode has to be carried
    // over to the new content.
    EXPECT_EQ(modeOf(file), 0640u);
    EXPECT_EQ(replaceFileAtomically(file, ""), FileReplace::Replaced);
    EXPECT_EQ(readBytes(file), "");
    EXPECT_TRUE(otherNames(folder.path(), "Settings.ini").empty());
}

TEST(ReplaceFileAtomically, FollowsSymbolicLinksAndKeepsThem) {
    const struct {
        const char* name;
        // Creates the link at `link` to a file whose path it returns.
        std::string (*arrange)(const TempFolder& folder, const std::string& link);
    } cases[] = {
        {"relative link into another folder",
         [](const TempFolder& folder, const std::string& link) {
             fs::create_directory(folder.file("real"));
             writeBytes(folder.file("real/Settings.ini"), "old");
             fs::create_symlink("real/Settings.ini", link);
             return folder.file("real/Settings.ini");
         }},
        {"absolute link",
         [](const TempFolder& folder, const std::string& link) {
             fs::create_directory(folder.file("real"));
             writeBytes(folder.file("real/target.ini"), "old");
             fs::create_symlink(folder.file("real/target.ini"), link);
             return folder.file("real/target.ini");
         }},
        {"chain of two links, the second relative to its own folder",
         [](const TempFolder& folder, const std::string& link) {
             fs::create_directories(folder.file("a/b"));
             writeBytes(folder.file("a/b/final.ini"), "old");
             // A relative target is resolved from the folder of the link that holds it:
             // "b/final.ini" inside a/ means a/b/final.ini. Resolved from the first link's folder
             // it would point to b/final.ini, which does not exist.
             fs::create_symlink("b/final.ini", folder.file("a/middle"));
             fs::create_symlink("a/middle", link);
             return folder.file("a/b/final.ini");
         }},
        {"dangling link: its target is created",
         [](const TempFolder& folder, const std::string& link) {
             // Only the folder is made. The target file is left out so that the replacement has to
             // create it through the link.
             fs::create_directory(folder.file("real"));
             fs::create_symlink("real/new.ini", link);
             return folder.file("real/new.ini");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, because the cases reuse names such as "real" and
        // Settings.ini.
        TempFolder folder;
        const std::string link = folder.file("Settings.ini");
        const std::string target = c.arrange(folder, link);
        EXPECT_EQ(replaceFileAtomically(link, "new"), FileReplace::Replaced);
        // Renaming the new file onto the link's own path would turn the link into a plain file and
        // leave the target old, so both are checked.
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(readBytes(target), "new");
        EXPECT_EQ(readBytes(link), "new");
        // The temporary file was in the target's folder and is gone.
        for (const auto& entry : fs::recursive_directory_iterator(folder.path())) {
            EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
        }
    }
}

TEST(ReplaceFileAtomically, ALinkLoopOrATargetFolderThatCannotBeWrittenFails) {
    TempFolder folder;
    // Each link names the other, so following them never reaches a file; the call has to give up
    // instead of going round for ever.
    fs::create_symlink("loop-b", folder.file("loop-a"));
    fs::create_symlink("loop-a", folder.file("loop-b"));
    EXPECT_EQ(replaceFileAtomically(folder.file("loop-a"), "x"), FileReplace::Failed);

    // The folders in the link's target do not exist, and the replacement is expected to fail, not
    // to create them.
    fs::create_symlink("no/such/folder/Settings.ini", folder.file("to-nowhere"));
    EXPECT_EQ(replaceFileAtomically(folder.file("to-nowhere"), "x"), FileReplace::Failed);
    EXPECT_TRUE(fs::is_symlink(folder.file("to-nowhere")));
}

TEST(ReplaceFileAtomically, LeavesAReadOnlyFileAlone) {
    TempFolder folder;
    const std::string file = folder.file("Settings.ini");
    writeBytes(file, "old");
    // The owner's write permission is what the user takes away; root, who
    // could write anyway, respects it too.
    for (const mode_t mode : {0444, 0400, 0466}) {
        ::chmod(file.c_str(), mode);
        // Mode 0466 lets the group and others write but not the owner, so it shows that the
        // owner's bit alone decides.
        EXPECT_EQ(replaceFileAtomically(file, "new"), FileReplace::ReadOnly) << std::oct << mode;
        EXPECT_EQ(readBytes(file), "old");
        EXPECT_EQ(modeOf(file), mode);
    }
    // Also when reached through a link.
    fs::create_symlink("Settings.ini", folder.file("link"));
    EXPECT_EQ(replaceFileAtomically(folder.file("link"), "new"), FileReplace::ReadOnly);
    EXPECT_EQ(readBytes(file), "old");
    // The link made above is the only other name allowed; a temporary file left by a refused call
    // would show up here.
    EXPECT_EQ(otherNames(folder.path(), "Settings.ini"), std::vector<std::string>{"link"});
}

TEST(ReplaceFileAtomically, SomethingOtherThanAFileIsNotReplaced) {
    TempFolder folder;
    ASSERT_EQ(::mkfifo(folder.file("fifo").c_str(), 0644), 0);
    fs::create_directory(folder.file("dir"));
    // A rename onto a pipe would succeed and destroy it, so the kind of file has to be checked
    // beforehand.
    EXPECT_EQ(replaceFileAtomically(folder.file("fifo"), "x"), FileReplace::Failed);
    EXPECT_EQ(replaceFileAtomically(folder.file("dir"), "x"), FileReplace::Failed);
    EXPECT_EQ(replaceFileAtomically(folder.file("missing/file"), "x"), FileReplace::Failed);
    EXPECT_TRUE(fs::is_fifo(folder.file("fifo")));
    EXPECT_TRUE(fs::is_empty(folder.file("dir")));
    // Just the pipe and the folder: no temporary file stays behind, and "missing" was not created.
    EXPECT_EQ(otherNames(folder.path(), "").size(), 2u);
}

TEST(ReplaceFileAtomically, ReusesTheTemporaryFileAKilledWriterLeft) {
    TempFolder folder;
    const std::string file = folder.file("Settings.ini");
    writeBytes(file, "old");
    // Longer than the new content: a reuse that did not empty it first would
    // leave its tail.
    writeBytes(file + ".tmp", "half of an earlier write, much longer than the new one");
    // The leftover has the very name the next writer uses, file plus ".tmp", so its mere presence
    // must not block a replacement.
    EXPECT_EQ(replaceFileAtomically(file, "new"), FileReplace::Replaced);
    EXPECT_EQ(readBytes(file), "new");
    EXPECT_TRUE(otherNames(folder.path(), "Settings.ini").empty());
}

TEST(ReplaceFileAtomically, WaitsForAnotherWriterOfTheSameFile) {
    TempFolder folder;
    const std::string file = folder.file("Settings.ini");
    const std::string temporary = file + ".tmp";
    writeBytes(file, "old");
    // Another writer in the middle of its replacement: it holds the temporary
    // file's lock and has written part of its content.
    const int other = ::open(temporary.c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(other, 0);
    // An flock lock belongs to the open file description, so it also holds off the writer thread
    // of this same process, which opens the file anew.
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    ASSERT_EQ(::write(other, "par", 3), 3);
    const int watch = ::inotify_init1(IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    // The watch is set before the thread starts, so its first close cannot be missed. The
    // descriptor "other" stays open until later, so the first close event has to come from the
    // writer.
    ASSERT_GE(::inotify_add_watch(watch, temporary.c_str(), IN_CLOSE_WRITE), 0);

    FileReplace result = FileReplace::Failed;
    std::thread writer([&] { result = replaceFileAtomically(file, "mine"); });
    // Once the writer has opened the temporary file and let it go again, it
    // must have left the other writer's part alone.
    alignas(inotify_event) char event[sizeof(inotify_event) + 256];
    // Blocks until the writer has closed the temporary file, which replaces any guessed delay. A
    // writer that waited inside flock without closing would leave this read waiting for ever.
    ASSERT_GT(::read(watch, event, sizeof event), 0);
    EXPECT_EQ(readBytes(temporary), "par");
    EXPECT_EQ(readBytes(file), "old");
    ASSERT_EQ(::write(other, "tial", 4), 4);
    // Finishes the other replacement while its lock is still held. The temporary name is then
    // gone, and the writer has to start with a new file under it.
    ASSERT_EQ(::rename(temporary.c_str(), file.c_str()), 0);
    ::close(other);
    // The thread sets result without a lock; only the join makes it valid to read below.
    writer.join();
    ::close(watch);
    EXPECT_EQ(result, FileReplace::Replaced);
    // The other write came first and whole; this one replaced it whole.
    EXPECT_EQ(readBytes(file), "mine");
    EXPECT_TRUE(otherNames(folder.path(), "Settings.ini").empty());
}

TEST(ReplaceFileAtomically, TwoWritersAtOnceNeverMixTheirContent) {
    TempFolder folder;
    const std::string file = folder.file("Settings.ini");
    // The contents differ in both letter and length, 70000 bytes against 4, so a partial, mixed or
    // badly truncated file equals neither.
    const std::string contents[2] = {std::string(70000, 'a'), std::string(3, 'b') + "\n"};
    // The reading loop may run before either writer has finished once, so the file must already
    // hold one of the accepted contents.
    writeBytes(file, contents[1]);
    pid_t writers[2];
    for (int w = 0; w < 2; ++w) {
        writers[w] = ::fork();
        ASSERT_GE(writers[w], 0);
        // The child leaves only through _exit, so it neither runs this test's destructors nor goes
        // on with the remaining tests. Its exit status carries the result, since an expectation
        // failing in the child would not reach the parent.
        if (writers[w] == 0) {
            for (int i = 0; i < 150; ++i) {
                if (replaceFileAtomically(file, contents[w]) != FileReplace::Replaced) {
                    ::_exit(1);
                }
            }
            ::_exit(0);
        }
    }
    int reads = 0;
    for (int done = 0; done < 2;) {
        const std::string now = readBytes(file);
        ASSERT_TRUE(now == contents[0] || now == contents[1]) << "a mixed file of " << now.size();
        ++reads;
        int status = 0;
        // WNOHANG returns 0 while no child has ended, so the loop keeps reading during the writes
        // and stops once both children have been collected.
        const pid_t ended = ::waitpid(-1, &status, WNOHANG);
        if (ended > 0) {
            // The exit status means something only after a normal exit, hence the order of the two
            // tests; a child killed by a signal also counts as a failure.
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a write failed";
            ++done;
        }
    }
    // Both writers are gone by now, so this is the final state, whichever of them came last.
    const std::string last = readBytes(file);
    EXPECT_TRUE(last == contents[0] || last == contents[1]);
    EXPECT_TRUE(otherNames(folder.path(), "Settings.ini").empty());
}

} // namespace
} // namespace glazolad
