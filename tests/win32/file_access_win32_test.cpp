// The file primitives on Windows, and the settings file through them: UTF-16
// paths, whole reads, the atomic replacement and its fixed temporary name.

#include "core/file_access.h"
#include "platform/win32/wide_text.h"
#include "store/ini_file.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace glazolad {
namespace {

// A fresh folder with a Cyrillic name, removed with what it holds.
class Folder {
public:
    Folder() {
        wchar_t base[MAX_PATH];
        ::GetTempPathW(MAX_PATH, base);
        m_wide = std::wstring(base) + L"Глазолад тест " + std::to_wstring(::GetCurrentProcessId()) +
                 L"-" + std::to_wstring(::GetTickCount64());
        EXPECT_TRUE(::CreateDirectoryW(m_wide.c_str(), nullptr));
        m_path = win32::narrow(m_wide) + "\\";
    }
    ~Folder() {
        WIN32_FIND_DATAW found;
        HANDLE search = ::FindFirstFileW((m_wide + L"\\*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                const std::wstring file = m_wide + L"\\" + found.cFileName;
                ::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
                ::DeleteFileW(file.c_str());
            } while (::FindNextFileW(search, &found));
            ::FindClose(search);
        }
        ::RemoveDirectoryW(m_wide.c_str());
    }
    std::string file(const std::string& name) const { return m_path + name; }
    std::wstring wide(const std::string& name) const { return *win32::widen(file(name)); }

private:
    std::wstring m_wide;
    std::string m_path;
};

std::string read(const std::string& path) {
    std::string bytes;
    EXPECT_EQ(readWholeFile(path, bytes), FileRead::Read) << path;
    return bytes;
}

TEST(FileAccessWin32, ReadsWholeFilesAsTheyAre) {
    Folder folder;
    std::string bytes = "kept";
    EXPECT_EQ(readWholeFile(folder.file("нет.ini"), bytes), FileRead::Missing);
    EXPECT_EQ(readWholeFile(folder.file("нет\\нет.ini"), bytes), FileRead::Missing);
    EXPECT_EQ(bytes, "kept") << "nothing read, nothing changed";
    EXPECT_EQ(readWholeFile(folder.file(""), bytes), FileRead::Failed) << "a folder";
    EXPECT_EQ(readWholeFile(std::string("C:\\\xff.ini"), bytes), FileRead::Failed);

    const std::string content("[Глазолад]\r\nЯркость=55,75\n\0tail", 35);
    ASSERT_EQ(replaceFileAtomically(folder.file("Settings.ini"), content), FileReplace::Replaced);
    EXPECT_EQ(read(folder.file("Settings.ini")), content) << "CR, LF and NUL bytes as written";
    const std::string big(300000, 'x');
    ASSERT_EQ(replaceFileAtomically(folder.file("big.ini"), big), FileReplace::Replaced);
    EXPECT_EQ(read(folder.file("big.ini")).size(), big.size());
}

TEST(FileAccessWin32, ReplacesWholeAndLeavesNoTemporaryFile) {
    Folder folder;
    const std::string path = folder.file("Settings.ini");
    ASSERT_EQ(replaceFileAtomically(path, "old"), FileReplace::Replaced);
    ASSERT_EQ(replaceFileAtomically(path, "new content"), FileReplace::Replaced);
    EXPECT_EQ(read(path), "new content");
    EXPECT_EQ(::GetFileAttributesW(folder.wide("Settings.ini.tmp").c_str()), INVALID_FILE_ATTRIBUTES);
    ASSERT_EQ(replaceFileAtomically(path, ""), FileReplace::Replaced);
    EXPECT_EQ(read(path), "");
    EXPECT_EQ(replaceFileAtomically(folder.file("нет\\Settings.ini"), "x"), FileReplace::Failed);
}

TEST(FileAccessWin32, TakesOverWhatAKilledWriterLeft) {
    Folder folder;
    const std::string path = folder.file("Settings.ini");
    ASSERT_EQ(replaceFileAtomically(path, "whole"), FileReplace::Replaced);
    ASSERT_EQ(replaceFileAtomically(path + ".tmp", "half of a"), FileReplace::Replaced);
    ASSERT_EQ(replaceFileAtomically(path, "next"), FileReplace::Replaced);
    EXPECT_EQ(read(path), "next");
    EXPECT_EQ(::GetFileAttributesW(folder.wide("Settings.ini.tmp").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(FileAccessWin32, LeavesAReadOnlyFileAlone) {
    Folder folder;
    const std::string path = folder.file("Settings.ini");
    ASSERT_EQ(replaceFileAtomically(path, "mine"), FileReplace::Replaced);
    ASSERT_TRUE(::SetFileAttributesW(folder.wide("Settings.ini").c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(replaceFileAtomically(path, "other"), FileReplace::ReadOnly);
    EXPECT_EQ(read(path), "mine");
    EXPECT_EQ(::GetFileAttributesW(folder.wide("Settings.ini.tmp").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(FileAccessWin32, KeepsTheTargetsHiddenAttribute) {
    Folder folder;
    const std::string path = folder.file("Settings.ini");
    ASSERT_EQ(replaceFileAtomically(path, "one"), FileReplace::Replaced);
    ASSERT_TRUE(::SetFileAttributesW(folder.wide("Settings.ini").c_str(), FILE_ATTRIBUTE_HIDDEN));
    ASSERT_EQ(replaceFileAtomically(path, "two"), FileReplace::Replaced);
    EXPECT_TRUE(::GetFileAttributesW(folder.wide("Settings.ini").c_str()) & FILE_ATTRIBUTE_HIDDEN);
}

TEST(FileAccessWin32, FindsWhatIsThereAndMakesMissingFolders) {
    Folder folder;
    ASSERT_EQ(replaceFileAtomically(folder.file("Settings.ini"), "x"), FileReplace::Replaced);
    EXPECT_TRUE(pathExists(folder.file("Settings.ini")));
    EXPECT_TRUE(pathExists(folder.file("")));
    EXPECT_FALSE(pathExists(folder.file("нет")));
    EXPECT_FALSE(pathExists(""));

    // Both separators, Cyrillic names; there already is no failure.
    EXPECT_TRUE(createFolders(folder.file("Папка/внутри\\ещё")));
    EXPECT_TRUE(pathExists(folder.file("Папка\\внутри\\ещё")));
    EXPECT_TRUE(createFolders(folder.file("Папка\\внутри\\ещё\\")));
    // A file where a folder is asked for.
    EXPECT_FALSE(createFolders(folder.file("Settings.ini")));
    EXPECT_FALSE(createFolders(folder.file("Settings.ini\\below")));
    for (const char* made : {"Папка\\внутри\\ещё", "Папка\\внутри", "Папка"}) {
        EXPECT_TRUE(::RemoveDirectoryW(folder.wide(made).c_str())) << made;
    }
}

TEST(FileAccessWin32, FolderOfKnowsBothSeparators) {
    EXPECT_EQ(folderOf("C:\\Программы\\Глазолад\\glazolad.exe"), "C:\\Программы\\Глазолад\\");
    EXPECT_EQ(folderOf("C:/portable/glazolad.exe"), "C:/portable/");
    EXPECT_EQ(folderOf("glazolad.exe"), "");
}

TEST(FileAccessWin32, TheSettingsFileThroughTheStore) {
    Folder folder;
    const std::string ini = folder.file("Settings.ini");
    WriteIni(ini, "Настройки", "Яркость", "55,75");
    WriteIni(ini, "Настройки", "Город", "Екатеринбург");
    EXPECT_EQ(ReadIni(ini, "настройки", "яркость"), "55,75");
    EXPECT_EQ(ReadIni(ini, "Настройки", "Город"), "Екатеринбург");
}

} // namespace
} // namespace glazolad
