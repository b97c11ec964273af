/*
 * Both ends of the watch are here: startGuardian runs in the program and launches the child, while
 * parseGuardianArguments and watchProgram run in that child. The kernel handles pass by
 * inheritance and their values travel as decimal text, so both ends must keep the order program,
 * finished, ready. The start blocks until the child signals ready, exits or kGuardianStartMs
 * passes, and only a signalled ready yields a Guardian that holds a channel. After that the
 * finished event is the one link left between the two processes.
 */
#include "platform/win32/guardian_win32.h"

#include "core/ramp.h"
#include "core/settings_location.h"
#include "platform/win32/wide_text.h"

#include <windows.h>

#include <cwchar>
#include <vector>

namespace glazolad::win32 {

namespace {

void closeHandle(HANDLE& handle) {
    if (handle) {
        ::CloseHandle(handle);
        handle = nullptr;
    }
}

// A handle's value as the guardian's command line carries it.
std::wstring handleText(HANDLE handle) {
    // An inherited handle has the same value in the child as in the parent, so the bare number is
    // enough to find it there.
    return std::to_wstring(reinterpret_cast<std::uintptr_t>(handle));
}

// Takes decimal digits only: a sign, a space or a hex prefix fails. "412" builds up as 4, 41, 412.
bool parseHandle(const wchar_t* text, void*& handle) {
    if (!text || !*text) {
        return false;
    }
    std::uintptr_t value = 0;
    for (const wchar_t* c = text; *c; ++c) {
        // The bound is tested before the multiplication: a value of at most (UINTPTR_MAX - 9) / 10
        // still fits after times ten plus any digit.
        if (*c < L'0' || *c > L'9' || value > (UINTPTR_MAX - 9) / 10) {
            return false;
        }
        value = value * 10 + static_cast<std::uintptr_t>(*c - L'0');
    }
    handle = reinterpret_cast<void*>(value);
    // Zero is written to handle but reported as a failure, since a null handle cannot be waited
    // on.
    return value != 0;
}

// Starts path with exactly the handles given inherited, no console, a
// process group of its own, outside the program's job when the job lets it.
bool startWithHandles(const std::wstring& path, std::wstring commandLine,
                      std::vector<HANDLE> inherited, PROCESS_INFORMATION& started) {
    // The call with a null list is expected to fail; it only writes the number of bytes the list
    // needs.
    SIZE_T size = 0;
    ::InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    std::vector<unsigned char> storage(size);
    auto* attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage.data());
    if (!::InitializeProcThreadAttributeList(attributes, 1, 0, &size)) {
        return false;
    }
    // The list keeps a pointer to the handle array, not a copy, so inherited must live until the
    // list is deleted. As a by-value parameter it does.
    bool ok = ::UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST,
                                          inherited.data(), inherited.size() * sizeof(HANDLE),
                                          nullptr, nullptr);
    if (ok) {
        STARTUPINFOEXW startup{};
        // cb has to be the size of the extended structure, together with
        // EXTENDED_STARTUPINFO_PRESENT, or the attribute list is not used.
        startup.StartupInfo.cb = sizeof startup;
        startup.lpAttributeList = attributes;
        const DWORD flags = EXTENDED_STARTUPINFO_PRESENT | CREATE_NO_WINDOW |
                            CREATE_NEW_PROCESS_GROUP | CREATE_UNICODE_ENVIRONMENT;
        // Inheritance must be TRUE for the handle list to work; the list then narrows it.
        // CreateProcessW may write into the command line, hence the modifiable copy.
        ok = ::CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                              flags | CREATE_BREAKAWAY_FROM_JOB, nullptr, nullptr,
                              &startup.StartupInfo, &started);
        if (!ok && ::GetLastError() == ERROR_ACCESS_DENIED) {
            // A job that does not let its processes break away: stay in it.
            ok = ::CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, TRUE, flags,
                                  nullptr, nullptr, &startup.StartupInfo, &started);
        }
    }
    ::DeleteProcThreadAttributeList(attributes);
    return ok;
}

} // namespace

} // namespace glazolad::win32

namespace glazolad {

// Closing without a signal leaves the child watching, so the program's end will then bring the
// neutral ramp.
void Guardian::close() {
    if (running()) {
        ::CloseHandle(reinterpret_cast<HANDLE>(m_channel));
        m_channel = kNoChannel;
    }
}

void Guardian::finished() {
    // The event is set before its handle goes. close() resets the channel, so a second call does
    // nothing.
    if (running()) {
        ::SetEvent(reinterpret_cast<HANDLE>(m_channel));
        close();
    }
}

Guardian startGuardian(const std::string& guardianPath) {
    const auto path = win32::widen(guardianPath);
    if (!path || path->empty()) {
        return {};
    }
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    // GetCurrentProcess() gives a pseudo handle that would mean the guardian itself once used
    // there. The duplicate is a real handle, with just the right to wait.
    HANDLE self = nullptr;
    ::DuplicateHandle(::GetCurrentProcess(), ::GetCurrentProcess(), ::GetCurrentProcess(), &self,
                      SYNCHRONIZE, TRUE, 0);
    // Both events are manual-reset and start unsignalled, so once set they stay set however often
    // they are waited on.
    HANDLE finished = ::CreateEventW(&inheritable, TRUE, FALSE, nullptr);
    HANDLE ready = ::CreateEventW(&inheritable, TRUE, FALSE, nullptr);
    PROCESS_INFORMATION started{};
    bool ok = self && finished && ready;
    if (ok) {
        // The path is quoted because it may hold spaces. The result looks like
        // "...\glazolad-guardian.exe" --watch 412 416 420.
        const std::wstring commandLine = L"\"" + *path + L"\" --watch " + win32::handleText(self) +
                                         L" " + win32::handleText(finished) + L" " +
                                         win32::handleText(ready);
        ok = win32::startWithHandles(*path, commandLine, {self, finished, ready}, started);
    }
    // The child owns its inherited copy by now, so this one is closed whether or not the start
    // worked.
    win32::closeHandle(self);
    if (!ok) {
        win32::closeHandle(finished);
        win32::closeHandle(ready);
        return {};
    }
    ::CloseHandle(started.hThread);
    // Ready, or the guardian ended (it could not start its watch), or too late.
    const HANDLE waits[2] = {ready, started.hProcess};
    const DWORD woke = ::WaitForMultipleObjects(2, waits, FALSE, kGuardianStartMs);
    win32::closeHandle(ready);
    if (woke != WAIT_OBJECT_0) {
        // Should a slow guardian still come up, it finds the unload "done".
        ::SetEvent(finished);
        ::TerminateProcess(started.hProcess, 1);
        ::CloseHandle(started.hProcess);
        win32::closeHandle(finished);
        return {};
    }
    ::CloseHandle(started.hProcess);
    // No later child of the program's may inherit the guardian's event.
    ::SetHandleInformation(finished, HANDLE_FLAG_INHERIT, 0);
    return Guardian(reinterpret_cast<Guardian::Channel>(finished),
                    static_cast<int>(started.dwProcessId));
}

std::string guardianPathBesideExecutable() {
    const std::string self = currentExecutablePath();
    return self.empty() ? std::string() : folderOf(self) + "glazolad-guardian.exe";
}

} // namespace glazolad

namespace glazolad::win32 {

bool parseGuardianArguments(int argc, const wchar_t* const* argv, GuardianHandles& handles) {
    // On failure handles may be partly filled, because parsing stops at the first bad argument.
    return argc == 4 && std::wcscmp(argv[0], L"--watch") == 0 &&
           parseHandle(argv[1], handles.program) && parseHandle(argv[2], handles.finished) &&
           parseHandle(argv[3], handles.ready);
}

GuardianEnd watchProgram(const GuardianHandles& handles, GammaDevices& devices) {
    // Signalling before the wait loses nothing: a set event and an ended process both stay
    // signalled until the wait begins.
    if (!::SetEvent(handles.ready)) {
        return GuardianEnd::WatchFailed;
    }
    const HANDLE waits[2] = {handles.finished, handles.program};
    const DWORD woke = ::WaitForMultipleObjects(2, waits, FALSE, INFINITE);
    // "finished" wins over an end in the same instant: WaitForMultipleObjects
    // reports the lowest index signalled, and the event is asked once more.
    if (woke == WAIT_OBJECT_0 || ::WaitForSingleObject(handles.finished, 0) == WAIT_OBJECT_0) {
        return GuardianEnd::Finished;
    }
    // Index 1 is the program's process. Any other result is a failed wait, which says nothing
    // about the program, so the ramp is left alone.
    if (woke != WAIT_OBJECT_0 + 1) {
        return GuardianEnd::WatchFailed;
    }
    Win32Display display(devices);
    return display.setRamp(neutralRamp()) ? GuardianEnd::Restored : GuardianEnd::RestoreFailed;
}

} // namespace glazolad::win32
