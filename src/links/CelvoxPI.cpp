#include "links/CelvoxPI.h"

#include <array>
#include <cstdlib>
#include <utility>

#include "engine/CommLink.h"
#include "engine/ConnectionLife.h"
#include "engine/EngineState.h"
#include "engine/Init.h"
#include "engine/LifeState.h"
#include "engine/Trace.h"
#include "links/Modem.h"
#include "links/ModemBar.h"
#include "links/ModemLinkState.h"
#include "links/TcpUI.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/SerialPort.h"
#include "platform/Shell.h"
#include "platform/StateRegistry.h"
#include "registry/DeviceWindowFactory.h"
#include "registry/NetConfig.h"
#include "registry/NetworkTree.h"
#include "services/LanguageTexts.h"
#include "services/UiUtilities.h"

namespace CelvoxPI {

namespace {

CelvoxWaitHost* waitHost = nullptr;
// Exchanges with the unit now running (a log-in holds one for its whole run);
// the engine stays off the line meanwhile.
int dialogues = 0;
bool loginRunning = false;
bool disconnecting = false;

struct Exchange {
    Exchange() { ++dialogues; }
    ~Exchange() { --dialogues; }
    Exchange(const Exchange&) = delete;
    Exchange& operator=(const Exchange&) = delete;
};

// Sets the flag for the life of the object.
class Running {
public:
    explicit Running(bool& flag) : flag_(flag) { flag_ = true; }
    ~Running() { flag_ = false; }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

private:
    bool& flag_;
};

// One pass of the events.
Dialogue::Wait Yield() { return Dialogue::Wait(0); }
// A pass of a wait that reads the unit by asking the port: the next look.
Dialogue::Wait WaitALook() { return Dialogue::Wait(Platform::PortLookMs); }

bool Has(const std::string& text, char c) { return text.find(c) != std::string::npos; }
bool Has(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

void DropDtr(Platform::SerialPort& port) {
    try {
        port.SetDTREnable(false);
    } catch (const Platform::SerialPortError&) {
        Trace::GaveUp("dropping the line of a port that is gone");
        // A port that is gone has no line to drop.
    }
}

void SetSettings(Platform::SerialPort& port, const std::string& settings) {
    try {
        port.SetSettings(settings);
    } catch (const Platform::SerialPortError&) {
        Trace::GaveUp("setting the port's rate");
        // The port keeps the rate it has; the next exchange shows whether it serves.
    }
}

// Everything the port received, whatever InputLen the engine set.
std::string TakeInput(Platform::SerialPort& port) {
    const int saved = port.InputLen;
    port.InputLen = 0;
    std::string in = port.Input();
    port.InputLen = saved;
    return in;
}

// The unit's ready prompt in a reply: the challenge is empty when "RDY" is
// followed by CR, else the characters after the first "RDY", at most 5.
std::string ChallengeOf(const std::string& reply) {
    if (Has(reply, "RDY\r")) return {};
    const size_t at = reply.find("RDY");
    return at == std::string::npos ? std::string() : reply.substr(at + 3, 5);
}

// Latin-1 upper case, as the unit compares a password sent in plain.
std::string UpperLatin1(std::string text) {
    for (char& c : text) {
        const auto u = static_cast<unsigned char>(c);
        if ((u >= 'a' && u <= 'z') || (u >= 0xE0 && u <= 0xFE && u != 0xF7)) c = static_cast<char>(u - 0x20);
    }
    return text;
}

void DisableEndCall() {
    if (ModemBarView* bar = ModemBar::Bar()) bar->DisableEndCall();
}

// The exchange was stopped, not left unanswered: the session ended, or the
// connect was cancelled (Cancel, Cancel All, Disconnect All) over GPRS or
// while a log-in runs on any link, which ends the reads at once, before the
// unit could answer; an answer that comes with the stop is not taken.
bool Stopped() { return !CelvoxSessionActive || (ConnectCancelled && (GprsMode() || loginRunning)); }

// Through a modem call: the cellular unit behind the remote modem.
bool ByModem() {
    return CelvoxLink != 0 && (CommMode == CommModes::RemoteModem || CommMode == CommModes::RemoteCelvox);
}

}  // namespace

bool GprsMode() { return CelvoxLink != 0 && CommMode == CommModes::Gprs; }

void SetWaitHost(CelvoxWaitHost* host) { waitHost = host; }

void ResetState() {
    dialogues = 0;
    loginRunning = false;
    disconnecting = false;
}

void ShowWaitWindow() {
    if (waitHost) waitHost->ShowWait();
}

void SetWaitLabel(const std::string& text) {
    if (waitHost) waitHost->SetWaitLabel(text);
}

void CloseWaitWindow() {
    if (waitHost) waitHost->CloseWait();
}

std::string ToUnitCharacters(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if ((c == 0xC2 || c == 0xC3) && i + 1 < text.size()) {
            out += static_cast<char>(((c & 0x03) << 6) | (static_cast<unsigned char>(text[++i]) & 0x3F));
        } else {
            // A character the unit cannot hold; its continuation bytes are skipped.
            out += '?';
            while (i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) ++i;
        }
    }
    return out;
}

// ---------------------------------------------------------------- timer

void StartLinkTimer() { CelvoxTimeMark = Platform::TickMs(); }

bool LinkTimeoutElapsed(int32_t ms) { return Platform::TickMs() - CelvoxTimeMark > ms; }

// ---------------------------------------------------------------- sending and reading

Dialogue::Task<> SendToUnit(Platform::SerialPort& port, std::string text) {
    if (GprsMode()) {
        Platform::TcpClient& ws = Comm::WS();
        if (ws.State() != Platform::TcpClient::Connected) co_return;
        ws.SendData(text);
        co_await Yield();
        co_return;
    }
    if (port.PortOpen()) port.Output(text);
}

bool ReplyComplete(const std::string& reply, bool gprs) {
    const size_t cr = reply.find(Cr, 1);
    if (cr != std::string::npos) return true;
    for (char c : {Etx, Nak, Can, Ack})
        if (Has(reply, c)) return true;
    if (reply.find(Lf, 2) != std::string::npos) return true;
    return gprs && Has(reply, "+++");
}

Dialogue::Task<> ReadUnitReply(Platform::SerialPort& port, int32_t timeoutMs, uint8_t yield) {
    CelvoxReply.clear();
    const bool gprs = GprsMode();
    while (true) {
        if (gprs) {
            Comm::WS().Poll();
            if (TcpReceiveLength > 0 || !TcpReceiveBuffer.empty()) {
                CelvoxReply += TcpReceiveBuffer;
                TcpReceiveBuffer.clear();
                TcpReceiveLength = 0;
                if (ReplyComplete(CelvoxReply, true)) co_return;
            }
            if (ConnectCancelled) co_return;
            if (yield == 1) co_await WaitALook();
        } else {
            if (port.PortOpen() && port.InBufferCount() > 0) {
                CelvoxReply += TakeInput(port);
                if (ReplyComplete(CelvoxReply, false)) co_return;
            }
            if (yield == 1) co_await WaitALook();
            if (Stopped()) co_return;
        }
        if (LinkTimeoutElapsed(timeoutMs)) co_return;
    }
}

// ---------------------------------------------------------------- password

void Rc4Crypt(std::string& data, int16_t count, const std::string& key, int16_t keyLength) {
    // A key shorter than its stated length repeats what it holds.
    const size_t length = std::min<size_t>(keyLength > 0 ? static_cast<size_t>(keyLength) : 0, key.size());
    if (length == 0) return;
    std::array<uint8_t, 256> s{};
    for (int i = 0; i < 256; ++i) s[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
    uint8_t j = 0;
    for (size_t i = 0; i < 256; ++i) {
        j = static_cast<uint8_t>(j + s[i] + static_cast<uint8_t>(key[i % length]));
        std::swap(s[i], s[j]);
    }
    uint8_t a = 0, b = 0;
    const size_t n = std::min<size_t>(count > 0 ? static_cast<size_t>(count) : 0, data.size());
    for (size_t k = 0; k < n; ++k) {
        a = static_cast<uint8_t>(a + 1);
        b = static_cast<uint8_t>(b + s[a]);
        std::swap(s[a], s[b]);
        const uint8_t stream = s[static_cast<uint8_t>(s[a] + s[b])];
        data[k] = static_cast<char>(static_cast<uint8_t>(data[k]) ^ stream);
    }
}

void ByteToHex(uint8_t byte, std::string& text) {
    static const char digits[] = "0123456789ABCDEF";
    text.assign({digits[byte >> 4], digits[byte & 0x0F]});
}

void EncryptToHex(std::string& data, int16_t count, const std::string& key, int16_t keyLength, std::string& result) {
    if (key.empty()) {
        result = data;
        return;
    }
    Rc4Crypt(data, count, key, keyLength);
    result.clear();
    std::string pair;
    const size_t n = std::min<size_t>(count > 0 ? static_cast<size_t>(count) : 0, data.size());
    for (size_t k = 0; k < n; ++k) {
        ByteToHex(static_cast<uint8_t>(data[k]), pair);
        result += pair;
    }
    Rc4Crypt(data, count, key, keyLength);
}

namespace {

// "PWD", the password encrypted under the challenge as hex (or in plain, upper
// case, without a challenge), CR.
std::string PasswordCommand(const std::string& password, const std::string& challenge) {
    std::string data = ToUnitCharacters(password);
    std::string encrypted;
    EncryptToHex(data, static_cast<int16_t>(data.size()), challenge, 5, encrypted);
    return "PWD" + UpperLatin1(encrypted) + "\r";
}

}  // namespace

// ---------------------------------------------------------------- dialogue

Dialogue::Task<int16_t> AnswerChallenge(Platform::SerialPort& port, std::string password) {
    Exchange exchange;
    if (!CelvoxChallenge.empty() && CelvoxChallenge.size() < 5) {
        // A prompt cut short: its challenge cannot key the cipher the unit uses.
        DropDtr(port);
        co_return 6;
    }
    const std::string command = PasswordCommand(password, CelvoxChallenge);
    for (int attempt = 0; attempt < 3 && !Stopped(); ++attempt) {
        Core::FlushInput();
        co_await SendToUnit(port, command);
        StartLinkTimer();
        co_await ReadUnitReply(Comm::MSComm1(), 5000, 1);
        if (!CelvoxReply.empty() || Stopped()) break;
    }
    if (Stopped()) co_return 0;
    if (CelvoxReply == std::string(1, Ack)) co_return 1;
    DropDtr(port);
    if (CelvoxReply == std::string(1, Can)) co_return 2;
    if (CelvoxReply == std::string(1, Nak)) co_return 3;
    co_return CelvoxReply.empty() ? 5 : 6;
}

char BaudLetter(int32_t baudRate) {
    switch (baudRate) {
    case 1200: return 'A';
    case 2400: return 'B';
    case 4800: return 'C';
    default: return 'D';
    }
}

Dialogue::Task<int16_t> SelectTarget(Platform::SerialPort& port, int16_t target, int32_t baudRate) {
    Exchange exchange;
    const std::string command = "C" + std::to_string(std::abs(static_cast<int>(target))) + BaudLetter(baudRate) + "\r";
    for (int attempt = 0; attempt < 3; ++attempt) {
        co_await Black::Delay(1000, false);
        if (Stopped()) break;  // stopped during the pause: nothing more is sent
        Core::FlushInput();
        co_await SendToUnit(port, command);
        StartLinkTimer();
        co_await ReadUnitReply(port, 30000, 1);
        if (!CelvoxReply.empty() || Stopped()) break;
    }
    while (!Stopped()) {
        if (CelvoxReply.empty()) co_return 5;
        if (Has(CelvoxReply, Ack)) co_return 1;
        if (Has(CelvoxReply, "+++")) {
            // The unit is still opening the target network.
            StartLinkTimer();
            co_await ReadUnitReply(port, 20000, 1);
            continue;
        }
        if (Has(CelvoxReply, Nak)) co_return 3;
        if (Has(CelvoxReply, Can)) co_return 4;
        co_return 6;
    }
    co_return 0;
}

Dialogue::Task<> DisconnectCelvox(Platform::SerialPort& port) {
    if (!CelvoxSessionActive || !CelvoxLoggedIn) co_return;
    Exchange exchange;
    Running running(disconnecting);
    if (AppClosing == 0) {
        for (int cycle = 0; cycle < 3; ++cycle) {
            for (int n = 0; n < 3; ++n) {
                co_await SendToUnit(port, "DSC\r");
                co_await Black::Delay(100, false);
            }
            StartLinkTimer();
            // The engine stays off the line meanwhile (PassesTraffic).
            co_await ReadUnitReply(Comm::MSComm1(), 10000, 1);
            if (!CelvoxReply.empty() && !Has(CelvoxReply, Ack)) co_await ReadUnitReply(Comm::MSComm1(), 10000, 1);
            if (!CelvoxReply.empty() && Has(CelvoxReply, Ack)) break;
        }
    }
    CelvoxLoggedIn = false;
    if (CelvoxLink == 0) SetSettings(port, "9600,n,8,1");
}

void StartDisconnect(Platform::SerialPort& port) {
    // Started again by every device the disconnect closes: one runs at a time.
    if (!disconnecting) Dialogue::Start(DisconnectCelvox(port));
}

bool PassesTraffic() { return CelvoxLoggedIn && dialogues == 0; }

bool Exchanging() { return dialogues > 0; }

// ---------------------------------------------------------------- log-in

int FirstLoginState(int16_t commMode, bool celvoxLink, bool sessionActive, bool readySeen, bool gprsCall) {
    if (!celvoxLink) return sessionActive ? 7 : 1;
    if (commMode == CommModes::RemoteModem || commMode == CommModes::RemoteCelvox) return sessionActive ? 7 : readySeen ? 6 : 2;
    if (commMode == CommModes::Gprs) return sessionActive ? 7 : readySeen ? 6 : gprsCall ? 9 : 8;
    return 0;
}

namespace {

// Closes and opens the port for the local unit at 9600 baud with DTR low; the
// unit wakes when DTR rises. False after a port error (reported).
bool OpenLocalPort(Platform::SerialPort& port) {
    try {
        if (port.PortOpen()) port.SetPortOpen(false);
        port.SetCommPort(ComPort);
        port.SetSettings("9600,n,8,1");
        port.SetPortOpen(true);
        port.SetDTREnable(false);
        PortNotOpen = 0;
        return true;
    } catch (const Platform::SerialPortError& e) {
        // told by the port's error report.
        CloseWaitWindow();
        Init::ReportPortError(e.Number);
        return false;
    }
}

std::string GprsLabel() { return LanguageTexts(TxtConnectingTo) + " " + SelectedLocationAddress + " ..."; }

constexpr int GiveUpState = 99, LoggedIn = 100;

// A refused log-in: the operator is told; the log-in gives up.
int LoginFailed(int text, int title = TxtLoginFailedTitle) {
    CloseWaitWindow();
    ConnectCancelled = true;
    Platform::MsgBox(LanguageTexts(text), Platform::MbCritical, LanguageTexts(title));
    return GiveUpState;
}
int TcpFailed(int text, int title) {
    CelvoxSessionActive = false;
    return LoginFailed(text, title);
}

// Waking the local unit (states 1..5): DTR, its ready prompt and challenge.
// `early`: what the remote unit said with the call's answer, the start of its
// prompt (taken by the first wait for it).
Dialogue::Task<int> WakeStep(int state, Platform::SerialPort& port, std::string& early) {
    switch (state) {
    case 1:  // raise DTR: the local unit wakes
        Core::FlushInput();
        port.SetDTREnable(true);
        state = 2;
        break;
    case 2: {  // wait for the ready prompt
        const std::string said = std::exchange(early, {});
        StartLinkTimer();
        if (ReplyComplete(said, GprsMode())) {
            CelvoxReply = said;
        } else {
            co_await ReadUnitReply(port, 45000, 1);
            CelvoxReply = said + CelvoxReply;
        }
        if (Stopped())  // the wait was stopped, not left unanswered: no message
            state = GiveUpState;
        else if (!CelvoxReply.empty())
            state = 5;
        else if (CelvoxLink != 0)
            state = LoginFailed(TxtNoReply);
        else
            state = 3;
        break;
    }
    case 3: {  // the local unit did not answer: ask
        CloseWaitWindow();
        const int answer = Platform::MsgBox(LanguageTexts(TxtNoReply) + "\r" + LanguageTexts(TxtCheckUnit),
                                            Platform::MbExclamation | Platform::MbRetryCancel);
        if (answer == Platform::IdRetry) {
            state = 4;
        } else {
            ConnectCancelled = true;
            state = 99;
        }
        break;
    }
    case 4:  // retry: DTR low for 2 s
        ShowWaitWindow();
        Core::FlushInput();
        CelvoxReply.clear();
        DropDtr(port);
        co_await Black::Delay(2000, false);
        state = 1;
        break;
    case 5:  // the ready prompt and its challenge
        if (!Has(CelvoxReply, "RDY")) {
            if (CelvoxLink != 0)
                state = LoginFailed(TxtBadReply);
            else
                state = 3;
            break;
        }
        CelvoxChallenge = ChallengeOf(CelvoxReply);
        state = 6;
        break;
    }
    co_return state;
}

// Logging in (states 6..9): the password and the target network, or for GPRS
// the call and the connection first. LoggedIn once the unit took the target.
Dialogue::Task<int> LoginStep(int state, Platform::SerialPort& port) {
    switch (state) {
    case 6: {  // the password
        co_await Black::Delay(500, false);
        const std::string password = CelvoxLinkPasswordOn != 0 ? CelvoxLinkPassword : std::string();
        const int16_t answer = co_await AnswerChallenge(port, password);
        if (answer == 0 || !CelvoxSessionActive) {  // stopped: no message
            state = 99;
            break;
        }
        switch (answer) {
        case 1: state = 7; break;
        case 2: state = LoginFailed(TxtCancelledByUnit); break;
        case 3: state = LoginFailed(TxtRefusedByUnit); break;
        case 5: state = LoginFailed(TxtNoReply); break;
        default: state = LoginFailed(TxtBadReply); break;
        }
        break;
    }
    case 7: {  // the target network
        if (GprsMode()) SetWaitLabel(GprsLabel());
        const int16_t answer = co_await SelectTarget(port, CelvoxTarget, BaudRate);
        if (answer == 0 || !CelvoxSessionActive) {  // stopped: no message
            state = 99;
            break;
        }
        switch (answer) {
        case 1:
            if (CelvoxLink == 0) SetSettings(port, std::to_string(BaudRate) + ",n,8,1");
            CelvoxLoggedIn = true;
            CloseWaitWindow();
            co_return LoggedIn;
        case 3: state = LoginFailed(TxtRefusedByUnit); break;
        case 4: state = LoginFailed(TxtTargetCancelled); break;
        case 5: state = LoginFailed(TxtNoReply); break;
        default: state = LoginFailed(TxtBadReply); break;
        }
        break;
    }
    case 8: {  // GPRS: connection and greeting
        SetWaitLabel(GprsLabel());
        int16_t start = 1;
        const int16_t greeted = co_await TcpUI::ConnectGprsUnit(start);
        switch (greeted) {
        case TcpUI::GprsReady: state = 6; break;
        case TcpUI::GprsNoConnection: state = TcpFailed(TxtTcpFailed, TxtTcpError); break;
        case TcpUI::GprsNoGreeting: state = TcpFailed(TxtNoGreeting, TxtGreetingTitle); break;
        case TcpUI::GprsNoGreetingAgain: state = TcpFailed(TxtNoGreetingAgain, TxtGreetingTitle); break;
        case TcpUI::GprsFailed:  // reported already
            CelvoxSessionActive = false;
            CloseWaitWindow();
            ConnectCancelled = true;
            state = 99;
            break;
        default: state = 99; break;
        }
        break;
    }
    case 9: {  // GPRS: the call that wakes the unit
        SetWaitLabel(LanguageTexts(TxtDialingGprs) + " " + SelectedLocationPhone + "...");
        const int16_t answer = co_await TcpUI::DialBeforeGprs();
        if (answer == TcpUI::CallGoOn) {
            state = 8;
        } else if (answer == TcpUI::CallRetry) {
            ShowWaitWindow();
        } else {
            state = 99;
        }
        break;
    }
    }
    co_return state;
}

// Giving up: the link the log-in used is dropped.
Dialogue::Task<> GiveUp(Platform::SerialPort& port) {
    if (CommMode == CommModes::LocalCelvox) {
        DropDtr(port);
    } else if (CommMode == CommModes::Gprs) {
        Comm::WS().Close();
        // A Cancel asked the wake-up call to stop; whatever the call had
        // reached, the log-in has stopped now, and the modem's next exchange
        // (a configuration, the next wake-up call) must not find the request.
        ModemCancelRequested = false;
        co_await Yield();
    } else {
        // The modem link manager hangs up at its next tick.
        EndCallRequested = true;
        DisableEndCall();
        DialRequested = false;
    }
    CelvoxReadySeen = false;
    CelvoxSessionActive = false;
    CloseWaitWindow();
}

}  // namespace

Dialogue::Task<bool> ConnectCelvox(Platform::SerialPort& port) {
    // The unit takes one dialogue at a time: a disconnect that runs ends
    // first, and a log-in that runs (Work Online's, as Connect All comes) is
    // this one's too: its outcome is awaited, where a second log-in would
    // read the same replies.
    // Through a modem nothing goes to the unit while the modem dials or hangs
    // up: the log-in waits, and has nothing to log in through once the call
    // has gone meanwhile (it ends without a word, and without asking for a
    // hang-up that has been made).
    bool awaitedModem = false;
    while (disconnecting || loginRunning || (ByModem() && Modem::IsModemBusy())) {
        const bool awaitsLogin = loginRunning;
        awaitedModem = awaitedModem || (ByModem() && Modem::IsModemBusy());
        co_await WaitALook();
        if (awaitsLogin && !loginRunning && !disconnecting) co_return CelvoxLoggedIn;
    }
    if (awaitedModem && ModemState != ModemStates::Connected) co_return false;
    // The log-in is for the selected location (Work Online's too): a connect
    // to it meanwhile keeps the link the log-in opens.
    ResetLinkOnLocationChange();
    if (CelvoxLoggedIn) co_return true;
    Running run(loginRunning);
    Exchange exchange;
    ConnectCancelled = false;
    // What the remote unit said with the call's answer is this log-in's.
    std::string early = std::exchange(CallFarEndWords, {});
    ShowWaitWindow();
    int state = FirstLoginState(CommMode, CelvoxLink != 0, CelvoxSessionActive, CelvoxReadySeen,
                                GprsCall == "1");
    if (state == 0) {
        CloseWaitWindow();
        Platform::MsgBox("Fatal error!", Platform::MbCritical);
        co_return false;
    }
    if (state == 1) {
        if (!OpenLocalPort(port)) {
            ConnectCancelled = true;
        } else {
            co_await Black::Delay(2000, false);
        }
    }
    if (ConnectCancelled) state = 99;
    CelvoxSessionActive = true;

    while (true) {
        if (ConnectCancelled) state = GiveUpState;
        if (state >= 1 && state <= 5) {
            state = co_await WakeStep(state, port, early);
        } else if (state >= 6 && state <= 9) {
            state = co_await LoginStep(state, port);
            if (state == LoggedIn) co_return true;
        } else {
            co_await GiveUp(port);
            co_return false;
        }
    }
}

namespace {

Dialogue::Task<> LogIn(Platform::SerialPort& port, std::function<void(bool)> done) {
    const bool loggedIn = co_await ConnectCelvox(port);
    if (done) done(loggedIn);
}

}  // namespace

void StartLogin(Platform::SerialPort& port, std::function<void(bool loggedIn)> done) {
    Dialogue::Start(LogIn(port, std::move(done)));
}

void CancelLogin() {
    CelvoxSessionActive = false;
    ConnectCancelled = true;
    if (CelvoxLink != 0) {
        if (!GprsMode()) {
            EndCallRequested = true;
            DisableEndCall();
        } else if (GprsCall == "1") {
            ModemCancelRequested = true;
        }
        DialRequested = false;
    } else {
        DropDtr(Comm::MSComm1());
    }
}

void ResetLinkOnLocationChange() {
    if (!GprsMode()) return;
    OutlineControl* tree = Registry::NetworkOutline();
    const int16_t location = Global::NetTreeQuery(LocationOfRow, tree ? tree->ListIndex() : -1);
    if (location == CelvoxLastLocation) return;
    CelvoxLastLocation = location;
    CelvoxReadySeen = false;
    CelvoxSessionActive = false;
    CelvoxLoggedIn = false;
    TcpUI::CloseTcpLink();
}

}  // namespace CelvoxPI

KV_REGISTER_STATE_RESET(CelvoxPI::ResetState);
KV_REGISTER_WIRING_RESET([] { CelvoxPI::waitHost = nullptr; });
