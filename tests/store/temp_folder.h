/*
 * Gives a test a private folder and direct byte access to the files in it. TempFolder creates the
 * folder when constructed and deletes it when destroyed, so the paths from file() are good only
 * while the object lives. otherNames shows what a save has left beside its file.
 */
#pragma once
// A fresh folder for one test's files, removed with everything in it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <stdlib.h>

namespace glazolad::testing {

class TempFolder {
public:
    TempFolder() {
        std::string pattern = ::testing::TempDir() + "glazolad-store-XXXXXX";
        // mkdtemp writes the real name over the X letters, so pattern is copied to m_path only
        // afterwards.
        if (::mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "cannot create a folder from " << pattern;
        }
        m_path = pattern;
        // Readable by others, so that a test can act as another user in it.
        std::filesystem::permissions(m_path, std::filesystem::perms(0755));
    }
    ~TempFolder() {
        std::error_code ignored;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(m_path, ignored)) {
            // An entry gets its owner rights back before the iterator steps into it; otherwise a
            // subfolder locked by a test could not be emptied.
            std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
        }
        std::filesystem::remove_all(m_path, ignored);
    }
    // A copy would delete the same folder a second time.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::string file(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

inline std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as an empty string.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Names in the folder other than `keep`.
inline std::vector<std::string> otherNames(const std::filesystem::path& folder,
                                           const std::string& keep) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename() != keep) {
            names.push_back(entry.path().filename().string());
        }
    }
    return names;
}

} // namespace glazolad::testing
