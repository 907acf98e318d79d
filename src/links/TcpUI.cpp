#include "links/TcpUI.h"

#include <stdexcept>
#include <string>

#include "engine/CommLink.h"
#include "engine/Init.h"
#include "engine/LifeState.h"
#include "links/CelvoxPI.h"
#include "links/Modem.h"
#include "links/ModemLinkState.h"
#include "links/ModemLog.h"
#include "links/ModemPI.h"
#include "links/ModemSettings.h"
#include "platform/MessageBox.h"
#include "platform/ProgramInstance.h"
#include "platform/SerialPort.h"
#include "platform/Shell.h"
#include "platform/TcpClient.h"
#include "platform/Trace.h"
#include "registry/NetConfig.h"
#include "registry/NetworkTree.h"
#include "services/Globals.h"
#include "services/IniFiles.h"
#include "services/LanguageTexts.h"

namespace TcpUI {

namespace {

using Platform::TcpClient;

// A connection the client cannot even start: a port that is no number, a host
// it refuses. Reported with text 5326.
struct RunTimeFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// The log-in stops after a message shown already (another copy runs).
struct Refused {};

// One pass of the events.
Dialogue::Wait Yield() { return Dialogue::Wait(0); }
// A pass of a wait: the next look.
Dialogue::Wait WaitALook() { return Dialogue::Wait(Platform::PortLookMs); }

TcpClient& Ws() { return Comm::WS(); }

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// The answer to "GCR": a reply ending with CR that holds "RDY" is cut to its
// last 9 characters ("RDY", 5 challenge characters, CR); a reply that does not
// end with CR is read again for the rest of the window.
Dialogue::Task<> ReadGreeting() {
    co_await CelvoxPI::ReadUnitReply(Comm::MSComm1(), 10000, 1);
    if (ConnectCancelled) co_return;
    if (!CelvoxReply.empty() && CelvoxReply.back() == '\r') {
        if (Contains(CelvoxReply, "RDY") && CelvoxReply.size() > 9) CelvoxReply.erase(0, CelvoxReply.size() - 9);
    } else {
        co_await CelvoxPI::ReadUnitReply(Comm::MSComm1(), 10000, 1);
    }
    if (ConnectCancelled) co_return;
    if (Contains(CelvoxReply, "RDY\r")) {
        CelvoxChallenge.clear();
    } else {
        const size_t at = CelvoxReply.find("RDY");
        CelvoxChallenge = at == std::string::npos ? std::string() : CelvoxReply.substr(at + 3, 5);
    }
}

// Waits until ms passed or the log-in was cancelled.
Dialogue::Task<> Pause(int32_t ms) {
    CelvoxPI::StartLinkTimer();
    while (!CelvoxPI::LinkTimeoutElapsed(ms) && !ConnectCancelled) co_await WaitALook();
}

}  // namespace

int InternetPort() {
    std::string text = Global::ReadIniString(ProgramIniPath(), "Internet", "Port");
    text.erase(0, text.find_first_not_of(' ') == std::string::npos ? text.size() : text.find_first_not_of(' '));
    if (text.empty()) return 80;
    if (text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
        throw std::invalid_argument("[Internet] Port is no port number");
    const int port = std::stoi(text);
    if (port < 1 || port > 65535) throw std::invalid_argument("[Internet] Port is out of range");
    return port;
}

Dialogue::Task<int16_t> OpenTcpConnection() {
    if (!Platform::HoldProgramLock()) {
        CelvoxPI::CloseWaitWindow();
        Platform::MsgBox("Client already open!", Platform::MbInformation, "Error");
        throw Refused{};
    }
    co_await Yield();
    int port = 80;
    try {
        port = InternetPort();
    } catch (const std::invalid_argument& e) {
        throw RunTimeFailure(e.what());
    }
    co_await Yield();
    TcpClient& ws = Ws();
    ws.RemoteHost = SelectedLocationAddress;
    ws.RemotePort = port;
    TcpCloseExpected = false;
    ws.Close();
    if (SelectedLocationAddress.empty()) throw RunTimeFailure("no address");
    // A host name is looked up on a thread of the client's while the wait
    // below looks for the connection: the lookup's time counts within the
    // connection's 20 s, and a name nobody knows ends the log-in at once.
    const auto hostNotFound = [&ws] {
        return ws.State() == TcpClient::Error && ws.LastError() == TcpClient::ErrHostNotFound;
    };
    const std::string notFound = "host name not found: " + SelectedLocationAddress;
    ws.Connect();
    if (hostNotFound()) throw RunTimeFailure(notFound);
    co_await Yield();
    CelvoxPI::StartLinkTimer();
    while (ws.State() != TcpClient::Connected && !CelvoxPI::LinkTimeoutElapsed(20000) && !ConnectCancelled) {
        ws.Poll();
        if (hostNotFound()) throw RunTimeFailure(notFound);
        co_await WaitALook();
    }
    co_return static_cast<int16_t>(ws.State());
}

Dialogue::Task<int16_t> ConnectGprsUnit(int16_t& state) {
    TcpClient& ws = Ws();
    int count = 0;
    int error = 0;
    int16_t result = GprsNoConnection;
    CelvoxReadySeen = false;
    try {
        while (true) {
            co_await Yield();
            if (ConnectCancelled) state = 97;
            switch (state) {
            case 1:    // connect
            case 5: {  // reconnect after "WAT", without a pause
                const int16_t s = co_await OpenTcpConnection();
                const int retries = state == 1 ? ConnectAttempts - 1 : 4;
                if (s == TcpClient::Connected) {
                    count = 0;
                    state = state == 1 ? 2 : 6;
                } else if (count < retries) {
                    ++count;
                    ws.Close();
                    if (state == 1) co_await Pause(5000);
                } else {
                    error = s + 1;
                    state = 98;
                }
                break;
            }
            case 2:    // greet
            case 6: {  // greet again; "WAT" is no answer now
                co_await CelvoxPI::SendToUnit(Comm::MSComm1(), "GCR\r");
                CelvoxPI::StartLinkTimer();
                co_await ReadGreeting();
                if (ConnectCancelled) break;
                if (Contains(CelvoxReply, "RDY")) {
                    CelvoxReadySeen = true;
                    co_return GprsReady;
                }
                if (state == 2 && Contains(CelvoxReply, "WAT")) {
                    // The unit is busy and closes the connection: no message for that close.
                    TcpCloseExpected = true;
                    count = 0;
                    state = 3;
                } else if (count < Greetings - 1) {
                    ++count;
                } else {
                    error = state == 2 ? 12 : 11;
                    state = 98;
                }
                break;
            }
            case 3: {  // wait for the unit to close
                CelvoxPI::StartLinkTimer();
                while (ws.State() != TcpClient::Closed && ws.State() != TcpClient::Closing &&
                       !CelvoxPI::LinkTimeoutElapsed(20000) && !ConnectCancelled) {
                    ws.Poll();
                    co_await WaitALook();
                }
                if (ws.State() == TcpClient::Closed || ws.State() == TcpClient::Closing) {
                    ws.Close();
                    count = 0;
                    state = 5;
                } else {
                    error = 8;
                    state = 98;
                }
                break;
            }
            case 97:
                ws.Close();
                co_return GprsCancelled;
            case 98:
                result = error >= 1 && error <= 10 ? GprsNoConnection : error == 12 ? GprsNoGreeting : GprsNoGreetingAgain;
                ws.Close();
                co_return result;
            default:
                ws.Close();
                co_return result;
            }
        }
    } catch (const Refused&) {
        // the operator was told already (another copy runs): the connection is closed below.
    } catch (const std::exception&) {
        Trace::GaveUp("the TCP connection");
        // told; the message is the same whatever failed, the trace keeps the cause.
        CelvoxPI::CloseWaitWindow();
        Platform::MsgBox(LanguageTexts(CelvoxPI::TxtTcpError), Platform::MbCritical);
    }
    ws.Close();
    CelvoxReadySeen = false;
    co_return GprsFailed;
}

Dialogue::Task<int16_t> DialBeforeGprs() {
    Platform::SerialPort& port = Comm::MSComm1();
    int16_t result = DialResults::OtherAnswer;
    ModemDialing = true;
    try {
        if (!port.PortOpen()) {
            port.SetCommPort(ComPort);
            port.SetSettings("9600,n,8,1");
            port.SetPortOpen(true);
        }
        result = co_await ModemPI::Dial(DialNumber, ModemSettings.InitString, ModemSettings.DialString,
                                        DialTranscript, port, ModemSettings.RtsEnabled);
    } catch (const Platform::SerialPortError& e) {
        // told by the port's error report; the call is cancelled.
        ModemDialing = false;
        CelvoxPI::CloseWaitWindow();
        Init::ReportPortError(e.Number);
        co_return CallCancel;
    }
    ModemDialing = false;
    if (ModemLogOn != 0) Modem::WriteModemLog(Modem::ConnectLog, DialTranscript, Modem::LogDial);

    if (result == DialResults::Busy) {
        // The busy call woke the unit: it is given 30 s to come on line.
        CelvoxPI::SetWaitLabel(LanguageTexts(CelvoxPI::TxtWakeCallBusy));
        CelvoxPI::StartLinkTimer();
        while (!CelvoxPI::LinkTimeoutElapsed(30000) && !ModemCancelRequested) co_await WaitALook();
        co_return CallGoOn;
    }
    if (result == DialResults::Cancelled) {
        co_await Modem::TerminateModemConnection();
        RedialCount = 0;
        CelvoxPI::CloseWaitWindow();
        co_return CallGoOn;
    }
    int text = Modem::TxtDialError;
    bool hangUp = false;
    switch (result) {
    case DialResults::Connected: text = TxtUnitAnswered; hangUp = true; break;
    case DialResults::NoInitAnswer: text = Modem::TxtNoModemAnswer; break;
    case DialResults::NoDialtone: text = Modem::TxtNoDialtone; break;
    case DialResults::NoCarrier: text = Modem::TxtNoCarrier; break;
    case DialResults::NoAnswer: text = Modem::TxtNoAnswer; break;
    case DialResults::NoDialAnswer: text = Modem::TxtNoDialAnswer; break;
    default: hangUp = true; break;
    }
    if (hangUp) {
        co_await Modem::TerminateModemConnection();
        RedialCount = 0;
    }
    CelvoxPI::CloseWaitWindow();
    const int answer = Platform::MsgBox(LanguageTexts(TxtCallFailedAsk) + ": \n" + LanguageTexts(text),
                                        Platform::MbExclamation | Platform::MbRetryCancel,
                                        LanguageTexts(Modem::TxtCallFailed));
    co_return answer == Platform::IdRetry ? CallRetry : CallCancel;
}

void CloseTcpLink() {
    if (Ws().State() != TcpClient::Closed) Ws().Close();
}

}  // namespace TcpUI
