/*
 * One program per user and session is kept by a named mutex, and later starts talk to the first
 * through WM_COPYDATA between message-only windows. claimInstance creates the mutex: the creator
 * becomes First and opens the server window, while a process that finds it existing becomes
 * Second. askRunningInstance finds that window by class and title, sends one line and receives the
 * answer as a second WM_COPYDATA while its own send is still waiting. Both sides check that the
 * other window belongs to the same user before they use it.
 */
#include "platform/win32/single_instance_win32.h"

#include "platform/win32/wide_text.h"

#include <windows.h>

#include <sddl.h>

#include <algorithm>
#include <vector>

namespace glazolad::win32 {

namespace {

// The asker searches for this class, with the channel name as the window's title, so both sides
// must use the same pair.
constexpr wchar_t kServerClass[] = L"GlazoladInstance";
constexpr wchar_t kAskerClass[] = L"GlazoladInstanceAsker";
// The dwData of the channel's copies: "GLZq" a request, "GLZa" an answer.
constexpr ULONG_PTR kRequestTag = 0x474C5A71;
constexpr ULONG_PTR kAnswerTag = 0x474C5A61;
// How long the running program waits for the asker to take its answer, ms.
constexpr UINT kAnswerSendMs = 2000;

std::string systemText(const std::string& what, DWORD error) {
    return what + " (error " + std::to_string(error) + ")";
}

// The SID of the user a token is of, or empty.
std::vector<BYTE> userOf(HANDLE token) {
    DWORD size = 0;
    // The first call only reports the size needed; a size still at 0 means the token could not be
    // read.
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<BYTE> buffer(size);
    if (size == 0 || !GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) {
        return {};
    }
    // The SID points into buffer, so it is copied out before buffer is freed.
    const PSID sid = reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid;
    std::vector<BYTE> copy(GetLengthSid(sid));
    CopySid(static_cast<DWORD>(copy.size()), copy.data(), sid);
    return copy;
}

std::vector<BYTE> userOfProcess(HANDLE process) {
    HANDLE token = nullptr;
    if (!OpenProcessToken(process, TOKEN_QUERY, &token)) {
        return {};
    }
    std::vector<BYTE> sid = userOf(token);
    CloseHandle(token);
    return sid;
}

const std::vector<BYTE>& thisUser() {
    // Read once per process. A failed read is kept as well, as an empty SID.
    static const std::vector<BYTE> sid = userOfProcess(GetCurrentProcess());
    return sid;
}

std::wstring thisUserText() {
    const std::vector<BYTE>& sid = thisUser();
    if (sid.empty()) {
        return {};
    }
    LPWSTR text = nullptr;
    if (!ConvertSidToStringSidW(const_cast<BYTE*>(sid.data()), &text)) {
        return {};
    }
    std::wstring out(text);
    LocalFree(text);
    return out;
}

// Whether the process of window runs as this process's user.
bool windowOfThisUser(HWND window, DWORD* pidOut = nullptr) {
    // pidOut is filled as soon as the process is known, even if the user check then fails, so it
    // is meaningful only when the result is true.
    DWORD pid = 0;
    if (!window || !GetWindowThreadProcessId(window, &pid) || pid == 0) {
        return false;
    }
    if (pidOut) {
        *pidOut = pid;
    }
    if (pid == GetCurrentProcessId()) {
        return true;
    }
    // This limited right is enough to open the token for a query. A process that cannot be opened
    // counts as another user's.
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!process) {
        return false;
    }
    const std::vector<BYTE> sid = userOfProcess(process);
    CloseHandle(process);
    const std::vector<BYTE>& mine = thisUser();
    // Two unreadable users must not compare as equal, so an empty SID on either side gives false.
    return !sid.empty() && !mine.empty() &&
           EqualSid(const_cast<BYTE*>(sid.data()), const_cast<BYTE*>(mine.data()));
}

// A line the channel carries: within the length, no NUL, no line break.
bool acceptableLine(const COPYDATASTRUCT& data) {
    // Exactly kInstanceMaxLine bytes still pass. An empty line may come with a null pointer, which
    // the loop below then does not touch.
    if (data.cbData > kInstanceMaxLine || (data.cbData > 0 && !data.lpData)) {
        return false;
    }
    const auto* bytes = static_cast<const char*>(data.lpData);
    for (DWORD i = 0; i < data.cbData; ++i) {
        if (bytes[i] == '\0' || bytes[i] == '\n' || bytes[i] == '\r') {
            return false;
        }
    }
    return true;
}

void registerClass(const wchar_t* name, WNDPROC proc) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    // A class name can be registered once per process, and askRunningInstance may be called
    // repeatedly, so an existing class is kept.
    if (GetClassInfoExW(instance, name, &existing)) {
        return;
    }
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = proc;
    wc.hInstance = instance;
    wc.lpszClassName = name;
    RegisterClassExW(&wc);
}

// What an asker waits for.
struct Asking {
    HWND server = nullptr;
    bool answered = false;
    std::string answer;
};

LRESULT CALLBACK askerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COPYDATA) {
        auto* asking = reinterpret_cast<Asking*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        // An answer counts only with the answer tag and from the very window that was asked;
        // anything else is refused and the asker goes on waiting.
        if (!asking || !data || data->dwData != kAnswerTag ||
            reinterpret_cast<HWND>(wParam) != asking->server || !acceptableLine(*data)) {
            return FALSE;
        }
        // The data is valid only while the message is handled, so it is copied.
        asking->answer.assign(static_cast<const char*>(data->lpData), data->cbData);
        asking->answered = true;
        return TRUE;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

} // namespace

// Lives on the heap, so the address kept in the window's user data stays right when the
// Win32InstanceServer is moved.
struct Win32InstanceServer::State {
    HANDLE mutex = nullptr;
    HWND window = nullptr;
    Handler handler;

    ~State() {
        if (window) {
            // The pointer is cleared first because DestroyWindow sends messages to windowProc,
            // which would otherwise reach a State being destroyed. The lock goes last, so while
            // this window exists no other start can become First.
            SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            DestroyWindow(window);
        }
        if (mutex) {
            CloseHandle(mutex);
        }
    }

    static LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* state = reinterpret_cast<State*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (message == WM_COPYDATA && state) {
            return state->onRequest(hwnd, reinterpret_cast<HWND>(wParam),
                                    reinterpret_cast<const COPYDATASTRUCT*>(lParam));
        }
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }

    LRESULT onRequest(HWND hwnd, HWND asker, const COPYDATASTRUCT* data) {
        // A refused request gets no reply, so its sender ends with NoAnswer.
        if (!data || data->dwData != kRequestTag || !IsWindow(asker) || !windowOfThisUser(asker)) {
            return FALSE;
        }
        // A malformed line, or a request that comes before setHandler, is still answered, with
        // this text.
        std::string answer = kInstanceUnknown;
        if (acceptableLine(*data) && handler) {
            answer = handler(std::string(static_cast<const char*>(data->lpData), data->cbData));
        }
        // The asker refuses longer lines, so a long answer is cut to fit. It also refuses NUL and
        // line breaks, so a handler's answer must hold neither.
        if (answer.size() > kInstanceMaxLine) {
            answer.resize(kInstanceMaxLine);
        }
        COPYDATASTRUCT reply{kAnswerTag, static_cast<DWORD>(answer.size()), answer.data()};
        DWORD_PTR result = 0;
        // The asker is still inside its own send, and its thread takes this message there. The
        // timeout limits how long a stuck asker can hold up this thread.
        SendMessageTimeoutW(asker, WM_COPYDATA, reinterpret_cast<WPARAM>(hwnd),
                            reinterpret_cast<LPARAM>(&reply), SMTO_ABORTIFHUNG, kAnswerSendMs,
                            &result);
        return TRUE;
    }
};

Win32InstanceServer::Win32InstanceServer() = default;
Win32InstanceServer::Win32InstanceServer(std::unique_ptr<State> state)
    : m_state(std::move(state)) {}
Win32InstanceServer::Win32InstanceServer(Win32InstanceServer&& other) noexcept = default;
Win32InstanceServer& Win32InstanceServer::operator=(Win32InstanceServer&& other) noexcept = default;
Win32InstanceServer::~Win32InstanceServer() = default;

// False for a First whose window could not be opened: it holds the lock but cannot be asked.
bool Win32InstanceServer::listening() const {
    return m_state && m_state->mutex && m_state->window;
}

// On a default-made or moved-from server the handler is dropped.
void Win32InstanceServer::setHandler(Handler handler) {
    if (m_state) {
        m_state->handler = std::move(handler);
    }
}

std::wstring instanceChannelName(std::string& whyNot) {
    const std::wstring sid = thisUserText();
    if (sid.empty()) {
        whyNot = systemText("cannot read the user of this process", GetLastError());
        return {};
    }
    // The SID keeps different users' names apart. The caller passes this one name to both claiming
    // and asking, since it forms the lock's name and the window's title.
    return L"Glazolad-" + sid;
}

Win32InstanceClaim claimInstance(const std::wstring& name) {
    Win32InstanceClaim claim;
    // Only this user may open the lock (the system's own accounts aside,
    // which may open anything).
    const std::wstring sid = thisUserText();
    if (sid.empty()) {
        claim.whyNot = systemText("cannot read the user of this process", GetLastError());
        return claim;
    }
    // A protected access list with one entry: generic all for this user's SID, nothing inherited.
    const std::wstring sddl = L"D:P(A;;GA;;;" + sid + L")";
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1,
                                                              &descriptor, nullptr)) {
        claim.whyNot = systemText("cannot describe the lock's access", GetLastError());
        return claim;
    }
    SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
    const std::wstring lock = L"Local\\" + name;
    // The mutex is not owned by a thread; its mere existence is the lock. It lasts while a handle
    // is open, and Windows closes handles when a process ends, crashed or not.
    const HANDLE mutex = CreateMutexW(&attributes, FALSE, lock.c_str());
    // Read at once, since LocalFree may overwrite it and ERROR_ALREADY_EXISTS comes along with a
    // valid handle.
    const DWORD error = GetLastError();
    LocalFree(descriptor);
    if (!mutex) {
        claim.whyNot = error == ERROR_ACCESS_DENIED
                           ? narrow(lock) + " is held by another user"
                           : systemText("cannot create " + narrow(lock), error);
        return claim;
    }
    if (error == ERROR_ALREADY_EXISTS) {
        // Keeping this handle would hold the lock alive after the first program ends.
        CloseHandle(mutex);
        claim.role = InstanceRole::Second;
        return claim;
    }
    auto state = std::make_unique<Win32InstanceServer::State>();
    // From here State owns the mutex and closes it when destroyed.
    state->mutex = mutex;
    registerClass(kServerClass, Win32InstanceServer::State::windowProc);
    state->window = CreateWindowExW(0, kServerClass, name.c_str(), 0, 0, 0, 0, 0, HWND_MESSAGE,
                                    nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!state->window) {
        // The lock is held all the same: this is the program that runs, a
        // second start finds it and waits in vain.
        claim.whyNot = systemText("cannot open the channel's window", GetLastError());
    } else {
        SetWindowLongPtrW(state->window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state.get()));
    }
    claim.role = InstanceRole::First;
    claim.server = Win32InstanceServer(std::move(state));
    return claim;
}

InstanceAsk askRunningInstance(const std::wstring& name, const std::string& line,
                               std::string& answer, int timeoutMs) {
    // A First that has its lock but not yet its window is not found here and gives NoInstance.
    const HWND server = FindWindowExW(HWND_MESSAGE, nullptr, kServerClass, name.c_str());
    DWORD pid = 0;
    if (!server || !windowOfThisUser(server, &pid)) {
        return InstanceAsk::NoInstance;
    }
    // The running program is to bring its main window to the front, which
    // Windows lets only the process the user is working with do.
    AllowSetForegroundWindow(pid);
    registerClass(kAskerClass, askerProc);
    Asking asking;
    asking.server = server;
    const HWND asker = CreateWindowExW(0, kAskerClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                       GetModuleHandleW(nullptr), nullptr);
    if (!asker) {
        return InstanceAsk::NoAnswer;
    }
    SetWindowLongPtrW(asker, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&asking));
    // COPYDATASTRUCT wants a non-const pointer, hence the copy. The length is not checked on this
    // side: the server answers an overlong line with kInstanceUnknown.
    std::string sent = line;
    COPYDATASTRUCT request{kRequestTag, static_cast<DWORD>(sent.size()), sent.data()};
    DWORD_PTR result = 0;
    // The answer comes back inside this wait: a sent message is delivered
    // to the waiting thread's windows.
    SendMessageTimeoutW(server, WM_COPYDATA, reinterpret_cast<WPARAM>(asker),
                        reinterpret_cast<LPARAM>(&request), SMTO_ABORTIFHUNG,
                        static_cast<UINT>(std::max(timeoutMs, 1)), &result);
    // asking is on this stack. With the pointer cleared, an answer arriving after the timeout
    // finds null and is refused.
    SetWindowLongPtrW(asker, GWLP_USERDATA, 0);
    DestroyWindow(asker);
    // The flag decides, not the send's result: an answer taken in before the send timed out still
    // counts.
    if (!asking.answered) {
        return InstanceAsk::NoAnswer;
    }
    answer = std::move(asking.answer);
    return InstanceAsk::Answered;
}

Win32InstanceStart startOrHandOver(const std::wstring& name, const std::string& line,
                                   int timeoutMs) {
    // The lambdas bind name and line, so claimOrHandOver supplies just the answer to fill and the
    // milliseconds for an ask.
    return claimOrHandOver<Win32InstanceStart>(
        [&] { return claimInstance(name); },
        [&](std::string& answer, int ms) { return askRunningInstance(name, line, answer, ms); },
        timeoutMs);
}

} // namespace glazolad::win32
