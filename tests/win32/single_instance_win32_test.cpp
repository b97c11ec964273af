// One program per user on Windows, under Wine: the lock and the hand-off
// between two processes, the lines the channel refuses, a holder between
// its lock and its window, one that does not answer, and a lock that other
// users hold.

#include "platform/win32/single_instance_win32.h"
#include "platform/win32/wide_text.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <sddl.h>

#include <string>
#include <thread>
#include <vector>

namespace glazolad::win32 {
namespace {

// A limit in milliseconds, not a delay: the waits using it end as soon as the thing they wait for
// happens.
constexpr int kWaitMs = 5000;

// A channel of the test's own, apart from any other process's.
std::wstring channelOf(const char* test) {
    // The process id keeps two runs of these tests apart, and the test's name keeps the tests of
    // one run apart.
    return L"GlazoladTest-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
           widen(test).value_or(L"");
}

// Delivers this thread's messages for ms (the channel's window among them).
void pump(DWORD ms) {
    // Another process's message to a window of this thread is handled only while this thread takes
    // messages, so a test that holds a channel has to come through here to answer.
    const DWORD until = GetTickCount() + ms;
    MSG msg;
    do {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageW(&msg);
        }
        // With no handles this wakes on a new message or after 10 ms, so the loop neither spins
        // nor leaves a sender waiting long.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    } while (GetTickCount() < until);
}

// The test tool, beside this test's executable, in a process of its own
// whose output goes to a file.
class Tool {
public:
    // exe: a path from this test's folder.
    explicit Tool(const std::wstring& arguments,
                  const std::wstring& exe = L"win32_instance_tool.exe") {
        wchar_t self[MAX_PATH];
        GetModuleFileNameW(nullptr, self, MAX_PATH);
        std::wstring folder(self);
        // Cuts after the last separator and keeps it: "C:\t\a.exe" becomes "C:\t\", so exe can be
        // appended directly, "..\" parts included.
        folder.resize(folder.find_last_of(L"\\/") + 1);
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        // The process id and the running count give each tool a file of its own.
        m_output = std::wstring(temp) + L"glazolad-instance-" +
                   std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++s_count) +
                   L".txt";
        // TRUE makes the file's handle inheritable. Together with the TRUE given to CreateProcessW
        // it lets the new process write to the file through its standard output.
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        const HANDLE out = CreateFileW(m_output.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                                       CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        STARTUPINFOW si{};
        si.cb = sizeof si;
        si.dwFlags = STARTF_USESTDHANDLES;
        si.hStdOutput = out;
        si.hStdError = out;
        // CreateProcessW may write into the command line it is given, so it needs a string of its
        // own that can be changed.
        std::wstring command = L"\"" + folder + exe + L"\" " + arguments;
        PROCESS_INFORMATION pi{};
        if (CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                           nullptr, nullptr, &si, &pi)) {
            CloseHandle(pi.hThread);
            m_process = pi.hProcess;
        }
        // The new process has its own copy of this handle, so closing this one does not cut off
        // its output.
        CloseHandle(out);
    }
    ~Tool() {
        if (m_process) {
            // A serving tool ends by itself only on "quit", so it is ended here by force. The wait
            // has to come before the file is deleted: Windows does not delete it while the tool
            // still holds it open.
            TerminateProcess(m_process, 1);
            WaitForSingleObject(m_process, kWaitMs);
            CloseHandle(m_process);
        }
        DeleteFileW(m_output.c_str());
    }
    bool started() const { return m_process != nullptr; }
    DWORD exitCode() const {
        // Means something only after finish() returned true; for a process still running Windows
        // reports STILL_ACTIVE instead of a result.
        DWORD code = 0;
        GetExitCodeProcess(m_process, &code);
        return code;
    }
    HANDLE process() const { return m_process; }

    // What it printed so far, without the line's end.
    std::string output() const {
        std::string text;
        // Opened anew on each call and read from the start, so the text is always all that was
        // printed so far. FILE_SHARE_WRITE is needed because the tool may still have the file open
        // for writing; without it the open would fail.
        const HANDLE in =
            CreateFileW(m_output.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (in == INVALID_HANDLE_VALUE) {
            return text;
        }
        char buffer[1024];
        DWORD got = 0;
        while (ReadFile(in, buffer, sizeof buffer, &got, nullptr) && got > 0) {
            text.append(buffer, got);
        }
        CloseHandle(in);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
            text.pop_back();
        }
        return text;
    }
    // Waits, answering this thread's messages, until it has ended.
    bool finish(DWORD ms = kWaitMs) {
        const DWORD until = GetTickCount() + ms;
        // Looks without waiting and pumps in between. The tool may itself be waiting for an answer
        // from a window of this thread, and a plain wait for its end would then block both sides
        // until the time runs out.
        while (WaitForSingleObject(m_process, 0) == WAIT_TIMEOUT) {
            if (GetTickCount() > until) {
                return false;
            }
            pump(10);
        }
        return true;
    }
    // Waits, answering this thread's messages, until it printed line.
    bool printed(const std::string& line, DWORD ms = kWaitMs) {
        const DWORD until = GetTickCount() + ms;
        while (output() != line) {
            // Once the process has ended its output cannot change any more. The file is read one
            // last time, since the line may have been written between the two checks.
            if (GetTickCount() > until || WaitForSingleObject(m_process, 0) == WAIT_OBJECT_0) {
                return output() == line;
            }
            pump(10);
        }
        return true;
    }

private:
    static inline int s_count = 0;
    HANDLE m_process = nullptr;
    std::wstring m_output;
};

// Keeps the name one argument on the tool's command line.
std::wstring quoted(const std::wstring& name) {
    return L"\"" + name + L"\"";
}

TEST(Win32SingleInstance, TheChannelIsNamedAfterTheUser) {
    std::string whyNot;
    const std::wstring name = instanceChannelName(whyNot);
    // "S-1-" is how the text form of a Windows user's SID begins, which gives each user a channel
    // of their own.
    EXPECT_EQ(name.rfind(L"Glazolad-S-1-", 0), 0u) << narrow(name) << " " << whyNot;
    EXPECT_TRUE(whyNot.empty());
}

TEST(Win32SingleInstance, ASecondStartHandsItsLineToTheFirstAndEnds) {
    const std::wstring name = channelOf("hand-over");
    // This process plays the first program. Its handler runs on this thread while finish() pumps,
    // so heard needs no lock.
    Win32InstanceStart first = startOrHandOver(name, kInstanceShow, kWaitMs);
    ASSERT_EQ(first.role, InstanceRole::First) << first.whyNot;
    ASSERT_TRUE(first.server.listening());
    std::vector<std::string> heard;
    first.server.setHandler([&heard](const std::string& line) {
        heard.push_back(line);
        return line == "bogus" ? std::string(kInstanceUnknown) : std::string(kInstanceOk);
    });
    struct Case {
        const wchar_t* line;
        const char* printed;
    };
    // The inner quotes make "set 50 100" a single argument for the tool, which insists on exactly
    // one line. The handler's answer comes back word for word after "second", also when it is a
    // refusal.
    for (const Case& c : {Case{L"show", "second ok"}, Case{L"\"set 50 100\"", "second ok"},
                          Case{L"reset", "second ok"}, Case{L"bogus", "second unknown"}}) {
        Tool second(L"start " + quoted(name) + L" " + c.line);
        ASSERT_TRUE(second.started());
        ASSERT_TRUE(second.finish());
        EXPECT_EQ(second.output(), c.printed) << narrow(c.line);
    }
    EXPECT_EQ(heard, (std::vector<std::string>{"show", "set 50 100", "reset", "bogus"}));
}

TEST(Win32SingleInstance, TheLockGoesWithTheProcessHoweverItEnds) {
    const std::wstring name = channelOf("lock");
    {
        Tool running(L"serve " + quoted(name));
        // The tool prints "ready" only after it holds the lock and has set its handler, so a
        // question asked after this cannot come too early.
        ASSERT_TRUE(running.printed("ready"));
        std::string answer;
        EXPECT_EQ(askRunningInstance(name, "show", answer, kWaitMs), InstanceAsk::Answered);
        EXPECT_EQ(answer, "heard show");
        EXPECT_EQ(claimInstance(name).role, InstanceRole::Second);
        // Ended from the task manager: no step of its own runs.
        TerminateProcess(running.process(), 1);
        // TerminateProcess returns before the process is gone; the lock is sure to be free only
        // after its end.
        ASSERT_TRUE(running.finish());
    }
    std::string answer;
    // Without a holder the result is NoInstance, not NoAnswer, so a caller can tell "nobody runs"
    // from "somebody runs but is silent".
    EXPECT_EQ(askRunningInstance(name, "show", answer, 500), InstanceAsk::NoInstance);
    Win32InstanceClaim next = claimInstance(name);
    EXPECT_EQ(next.role, InstanceRole::First) << next.whyNot;
    EXPECT_TRUE(next.server.listening());

    // And once the running program closes its end.
    next = Win32InstanceClaim{};
    // Assigning an empty claim let go of the lock and the window that next held. Were either kept,
    // this claim would be Second.
    EXPECT_EQ(claimInstance(name).role, InstanceRole::First);
}

TEST(Win32SingleInstance, TheRunningProgramAnswersOnlyLinesOfTheChannel) {
    const std::wstring name = channelOf("lines");
    Win32InstanceClaim claim = claimInstance(name);
    ASSERT_EQ(claim.role, InstanceRole::First) << claim.whyNot;
    std::string answer;
    // No handler yet: every line is unknown.
    ASSERT_EQ(askRunningInstance(name, "show", answer, kWaitMs), InstanceAsk::Answered);
    EXPECT_EQ(answer, kInstanceUnknown);

    std::vector<std::string> heard;
    claim.server.setHandler([&heard](const std::string& line) {
        heard.push_back(line);
        return std::string(kInstanceOk);
    });
    // The limit itself is still allowed: kInstanceMaxLine bytes pass and one more is refused.
    const std::string longest(kInstanceMaxLine, 'a');
    struct Case {
        std::string line;
        const char* answer;
    };
    // The length 5 is given because a plain literal would end at the zero byte and arrive as "sh".
    // The empty line is allowed and reaches the handler.
    const std::vector<Case> cases = {
        {longest, kInstanceOk},
        {longest + "a", kInstanceUnknown},
        {"show\n", kInstanceUnknown},
        {"show\r", kInstanceUnknown},
        {std::string("sh\0ow", 5), kInstanceUnknown},
        {"", kInstanceOk},
    };
    for (const Case& c : cases) {
        answer.clear();
        ASSERT_EQ(askRunningInstance(name, c.line, answer, kWaitMs), InstanceAsk::Answered);
        EXPECT_EQ(answer, c.answer) << c.line.size() << " bytes";
    }
    // Only the two allowed lines got here: the refused ones were answered "unknown" without the
    // handler being asked.
    EXPECT_EQ(heard, (std::vector<std::string>{longest, ""}));

    // Copies of data that are no request of the channel: refused unread.
    const HWND window = FindWindowExW(HWND_MESSAGE, nullptr, L"GlazoladInstance", name.c_str());
    // The channel's window is a message-only one with the channel's name as its title, so it is
    // found only by searching under HWND_MESSAGE.
    ASSERT_NE(window, nullptr);
    char show[] = "show";
    COPYDATASTRUCT other{0x1234, 4, show};
    // A valid window is passed as the sender, so the foreign number 0x1234 alone is the reason for
    // the refusal.
    EXPECT_EQ(SendMessageW(window, WM_COPYDATA, reinterpret_cast<WPARAM>(window),
                           reinterpret_cast<LPARAM>(&other)),
              FALSE);
    // Here the number is the channel's and the sender is missing: wParam is 0.
    COPYDATASTRUCT request{0x474C5A71, 4, show};
    EXPECT_EQ(SendMessageW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&request)), FALSE)
        << "a request with nobody to answer to";
    EXPECT_EQ(heard.size(), 2u);
}

TEST(Win32SingleInstance, AStartWaitsForAHolderBetweenItsLockAndItsWindow) {
    const std::wstring name = channelOf("between");
    const std::wstring lock = L"Local\\" + name;
    // The lock without a window: a start that has not opened it yet.
    HANDLE holder = CreateMutexW(nullptr, FALSE, lock.c_str());
    // The mutex is created without being owned. Its mere existence is the lock, which is why
    // closing the handle further down is enough to free it.
    ASSERT_NE(holder, nullptr);
    const DWORD begun = GetTickCount();
    Win32InstanceStart waited = startOrHandOver(name, kInstanceShow, 150);
    // 150 ms were allowed but 120 are accepted, because GetTickCount moves in steps of about 10 to
    // 16 ms.
    EXPECT_GE(GetTickCount() - begun, 120u);
    // Time running out still gives Second, since the lock is held. The answer is empty then and
    // whyNot says why, so the role alone does not prove that the line was delivered.
    EXPECT_EQ(waited.role, InstanceRole::Second);
    EXPECT_TRUE(waited.answer.empty());
    EXPECT_FALSE(waited.whyNot.empty());

    // The holder ends while a start waits: that start runs.
    InstanceRole role = InstanceRole::Unavailable;
    // The start blocks while it waits, so it runs on a thread of its own and this one can free the
    // lock meanwhile. To become First it has to try the lock again, not just look for a window.
    // The role is read only after join().
    std::thread start([&] { role = startOrHandOver(name, kInstanceShow, kWaitMs).role; });
    Sleep(100);
    CloseHandle(holder);
    start.join();
    EXPECT_EQ(role, InstanceRole::First);
}

TEST(Win32SingleInstance, AHolderThatDoesNotAnswerInTimeIsNoAnswer) {
    const std::wstring name = channelOf("busy");
    HANDLE claimed = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // The claim is made on this thread, so its window belongs here and no other thread can answer
    // for it while it sleeps.
    std::thread busy([&] {
        Win32InstanceClaim claim = claimInstance(name);
        SetEvent(claimed);
        Sleep(400); // a handler that takes its time: no message is delivered
        pump(100);
    });
    // Without this wait the question could come before the claim and get NoInstance.
    WaitForSingleObject(claimed, kWaitMs);
    std::string answer;
    const DWORD begun = GetTickCount();
    EXPECT_EQ(askRunningInstance(name, "show", answer, 100), InstanceAsk::NoAnswer);
    // The asker must give up at its own 100 ms; 350 stays below the 400 ms that the holder sleeps,
    // so waiting for it to wake would fail here.
    EXPECT_LT(GetTickCount() - begun, 350u);
    busy.join();
    CloseHandle(claimed);
}

TEST(Win32SingleInstance, ALockThisUserMayNotOpenMeansRunningAlone) {
    const std::wstring name = channelOf("denied");
    PSECURITY_DESCRIPTOR nobody = nullptr;
    // An access list that admits nobody: another user's lock.
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P", SDDL_REVISION_1,
                                                                     &nobody, nullptr));
    // The descriptor has an access list with no entries, which denies everyone; having no list at
    // all would allow everyone.
    SECURITY_ATTRIBUTES attributes{sizeof attributes, nobody, FALSE};
    HANDLE other = CreateMutexW(&attributes, FALSE, (L"Local\\" + name).c_str());
    // The mutex has its own copy of the descriptor from its creation on, so this one can be freed.
    LocalFree(nobody);
    ASSERT_NE(other, nullptr);
    Win32InstanceClaim claim = claimInstance(name);
    // The lock exists but cannot be opened, so the claim can be neither First nor Second.
    EXPECT_EQ(claim.role, InstanceRole::Unavailable);
    EXPECT_NE(claim.whyNot.find("another user"), std::string::npos) << claim.whyNot;
    CloseHandle(other);
}

TEST(Win32SingleInstance, TheCommandLineToolHandsSetAndResetToTheRunningProgram) {
    std::string whyNot;
    // The command line tool works out the channel's name by itself, so this test has to use the
    // real one and not channelOf(). It fails when the program is already running for this user.
    const std::wstring name = instanceChannelName(whyNot);
    ASSERT_FALSE(name.empty()) << whyNot;
    Win32InstanceClaim running = claimInstance(name);
    ASSERT_EQ(running.role, InstanceRole::First) << "another program of this user runs";
    std::vector<std::string> heard;
    running.server.setHandler([&heard](const std::string& line) {
        heard.push_back(line);
        // An answer that starts with "failed" carries the reason after it. The tool prints that
        // reason behind its own name and exits with 1, as checked below.
        return line == "reset" ? std::string("failed Дисплей отказал.") : std::string(kInstanceOk);
    });
    const std::wstring cli = L"..\\..\\glazolad-cli.exe";
    {
        Tool set(L"set 50 100", cli);
        ASSERT_TRUE(set.started());
        // The tool waits for its answer while finish() pumps, and that is when the handler runs.
        ASSERT_TRUE(set.finish());
        EXPECT_EQ(set.exitCode(), 0u) << set.output();
    }
    {
        Tool reset(L"reset", cli);
        ASSERT_TRUE(reset.finish());
        EXPECT_EQ(reset.exitCode(), 1u);
        EXPECT_NE(reset.output().find("glazolad-cli: Дисплей отказал."), std::string::npos)
            << reset.output();
    }
    // The tool's three arguments set, 50 and 100 arrive joined by spaces as one line.
    EXPECT_EQ(heard, (std::vector<std::string>{"set 50 100", "reset"}));
}

} // namespace
} // namespace glazolad::win32
