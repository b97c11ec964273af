// The file primitives of core/file_access.h on Windows: UTF-16 paths, and a
// replacement that writes the temporary file beside the target and renames
// it over the target while still holding it.

#include "core/file_access.h"

#include "platform/win32/wide_text.h"

#include <windows.h>

#include <optional>
#include <vector>

namespace glazolad {

namespace {

// How long a writer waits for another one's replacement of the same file
// before giving up: a replacement takes milliseconds.
constexpr int kLockTries = 400;
constexpr DWORD kLockPauseMs = 5;

bool isMissing(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
           error == ERROR_INVALID_NAME;
}

class Handle {
public:
    explicit Handle(HANDLE handle) : m_handle(handle) {}
    ~Handle() { reset(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return m_handle; }
    bool valid() const { return m_handle != INVALID_HANDLE_VALUE; }
    void reset() {
        if (valid()) {
            ::CloseHandle(m_handle);
            m_handle = INVALID_HANDLE_VALUE;
        }
    }

private:
    HANDLE m_handle;
};

// The file a symbolic link at path leads to (the link itself is kept); path
// itself when it is no link or names nothing yet. nullopt when the link
// leads nowhere that can be opened.
std::optional<std::wstring> followLinks(const std::wstring& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        return path;
    }
    const Handle file(::CreateFileW(path.c_str(), 0,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) {
        return std::nullopt;
    }
    std::wstring target(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetFinalPathNameByHandleW(
            file.get(), target.data(), static_cast<DWORD>(target.size()), FILE_NAME_NORMALIZED);
        if (length == 0) {
            return std::nullopt;
        }
        if (length < target.size()) {
            target.resize(length);
            return target;
        }
        target.resize(length + 1);
    }
}

bool writeAll(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        const DWORD chunk = bytes.size() > 1u << 30 ? 1u << 30 : static_cast<DWORD>(bytes.size());
        DWORD written = 0;
        if (!::WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0) {
            return false;
        }
        bytes.remove_prefix(written);
    }
    return true;
}

// Renames the open file over target, keeping it open: no other writer can
// take the temporary name in between.
bool renameOver(HANDLE file, const std::wstring& target) {
    const std::size_t size = sizeof(FILE_RENAME_INFO) + target.size() * sizeof(wchar_t);
    std::vector<unsigned char> storage(size, 0);
    auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(storage.data());
    rename->ReplaceIfExists = TRUE;
    rename->RootDirectory = nullptr;
    rename->FileNameLength = static_cast<DWORD>(target.size() * sizeof(wchar_t));
    std::copy(target.begin(), target.end(), rename->FileName);
    return ::SetFileInformationByHandle(file, FileRenameInfo, rename, static_cast<DWORD>(size));
}

} // namespace

FileRead readWholeFile(const std::string& path, std::string& bytes) {
    const auto wide = win32::widen(path);
    if (!wide || wide->empty()) {
        return FileRead::Failed;
    }
    const Handle file(::CreateFileW(wide->c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) {
        return isMissing(::GetLastError()) ? FileRead::Missing : FileRead::Failed;
    }
    // A folder cannot be opened this way; a pipe, a console or a device can.
    if (::GetFileType(file.get()) != FILE_TYPE_DISK) {
        return FileRead::Failed;
    }
    std::string content;
    char buffer[65536];
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr)) {
            return FileRead::Failed;
        }
        if (got == 0) {
            break;
        }
        content.append(buffer, got);
    }
    bytes = std::move(content);
    return FileRead::Read;
}

FileReplace replaceFileAtomically(const std::string& path, std::string_view bytes) {
    const auto wide = win32::widen(path);
    if (!wide || wide->empty()) {
        return FileReplace::Failed;
    }
    const auto target = followLinks(*wide);
    if (!target) {
        return FileReplace::Failed;
    }
    const DWORD attributes = ::GetFileAttributesW(target->c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
            return FileReplace::Failed;
        }
        if (attributes & FILE_ATTRIBUTE_READONLY) {
            return FileReplace::ReadOnly;
        }
    }
    // The target's own attributes (hidden, say) go over to its new content.
    const DWORD kept = attributes == INVALID_FILE_ATTRIBUTES
                           ? FILE_ATTRIBUTE_NORMAL
                           : (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                            FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED));

    // One fixed temporary name, held without sharing (but for the rename):
    // a second writer waits for the first one's replacement to end.
    const std::wstring temporary = *target + L".tmp";
    HANDLE opened = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < kLockTries; ++attempt) {
        opened = ::CreateFileW(temporary.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_DELETE,
                               nullptr, CREATE_ALWAYS,
                               kept == 0 ? FILE_ATTRIBUTE_NORMAL : kept, nullptr);
        const DWORD error = opened == INVALID_HANDLE_VALUE ? ::GetLastError() : ERROR_SUCCESS;
        if (error == ERROR_ACCESS_DENIED && attempt == 0 &&
            ::SetFileAttributesW(temporary.c_str(), FILE_ATTRIBUTE_NORMAL)) {
            // A killed writer's leftover, hidden when the target was: CREATE_ALWAYS
            // refuses a hidden file unless asked for a hidden one.
            continue;
        }
        if (error != ERROR_SHARING_VIOLATION) {
            break;
        }
        ::Sleep(kLockPauseMs);
    }
    Handle file(opened);
    if (!file.valid()) {
        return FileReplace::Failed;
    }
    if (!writeAll(file.get(), bytes) || !::FlushFileBuffers(file.get())) {
        FILE_DISPOSITION_INFO remove{TRUE};
        ::SetFileInformationByHandle(file.get(), FileDispositionInfo, &remove, sizeof remove);
        return FileReplace::Failed;
    }
    if (renameOver(file.get(), *target)) {
        ::FlushFileBuffers(file.get());
        return FileReplace::Replaced;
    }
    // A file system without renames of open files: rename it once closed,
    // through the cache to the disk.
    file.reset();
    if (::MoveFileExW(temporary.c_str(), target->c_str(),
                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return FileReplace::Replaced;
    }
    ::DeleteFileW(temporary.c_str());
    return FileReplace::Failed;
}

bool pathExists(const std::string& path) {
    const auto wide = win32::widen(path);
    return wide && !wide->empty() && ::GetFileAttributesW(wide->c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool createFolders(const std::string& path) {
    const auto wide = win32::widen(path);
    if (!wide || wide->empty()) {
        return false;
    }
    auto isFolder = [](const std::wstring& p) {
        const DWORD attributes = ::GetFileAttributesW(p.c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    };
    // Each folder from the top down. What cannot be made is passed over (a
    // drive, a share's server): the folder asked for decides.
    for (std::size_t at = wide->find_first_of(L"\\/", 1); at != std::wstring::npos;
         at = wide->find_first_of(L"\\/", at + 1)) {
        const std::wstring part = wide->substr(0, at);
        if (!isFolder(part)) {
            ::CreateDirectoryW(part.c_str(), nullptr);
        }
    }
    if (!isFolder(*wide)) {
        ::CreateDirectoryW(wide->c_str(), nullptr);
    }
    return isFolder(*wide);
}

std::string folderOf(const std::string& path) {
    const auto separator = path.find_last_of("\\/");
    return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

} // namespace glazolad
