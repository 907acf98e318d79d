#include "links/Modem.h"

#include <algorithm>
#include <utility>

#include "engine/Trace.h"
#include "platform/StateRegistry.h"
#include "engine/CommLink.h"
#include "engine/ConnectionLife.h"
#include "engine/EngineState.h"
#include "engine/LifeState.h"
#include "links/CallStatistic.h"
#include "links/CelvoxPI.h"
#include "links/ModemBar.h"
#include "links/ModemLinkState.h"
#include "links/ModemLog.h"
#include "links/ModemPI.h"
#include "links/ModemSettings.h"
#include "links/RemoteGateway.h"
#include "platform/MessageBox.h"
#include "platform/Shell.h"
#include "registry/DeviceRecord.h"
#include "registry/DeviceWindowFactory.h"
#include "registry/NetConfig.h"
#include "registry/NetworkTree.h"
#include "registry/OutlineTree.h"
#include "services/FormatMessage.h"
#include "services/Globals.h"
#include "services/LanguageTexts.h"

namespace Modem {

namespace {

RemoteUnitLogin* remoteUnitLogin = nullptr;
std::function<void(bool)> connectAllFlags;

void SetConnectAll(bool running) {
    if (connectAllFlags) connectAllFlags(running);
}

Platform::SerialPort& Port() { return Comm::MSComm1(); }

void NoteEvent(const std::string& text) {
    if (ModemLogOn != 0) WriteModemLog(ModemTraceLog, text, LogEvent);
}

void SetButtons(int16_t state) {
    if (ModemBarView* bar = ModemBar::Bar()) bar->SetModemMsgButton(state);
}

void SetLabel(int label, const std::string& text) {
    if (ModemBarView* bar = ModemBar::Bar()) bar->SetLabelText(label, text);
}

// Each step of a dial that fails is skipped and the next one runs.
template <typename F>
void Trapped(F&& step) {
    try {
        step();
    } catch (const std::exception&) {
        // the dial goes on without this step; the trace says which failed.
        Trace::GaveUp("a step of the dial");
    }
}

bool IsActive(const DeviceRecord& d) { return d.Configured != 0 && d.Enabled != 0; }

// The password of the location's master device as the unit expects it ("0000"
// form); none when it is not a number.
bool MasterPasswordText(std::string& out) {
    const std::string& p = MasterDevicePassword;
    if (p.empty() || p.find_first_not_of("0123456789") != std::string::npos) return false;
    std::string digits = p.substr(std::min(p.find_first_not_of('0'), p.size()));
    while (digits.size() < 4) digits = "0" + digits;
    out = digits;
    return true;
}

// After the unit's CAN or NAK: the call is ended.
Dialogue::Task<> EndCallAfterRefusal() {
    const bool hungUp = co_await TerminateModemConnection();
    if (hungUp) Global::DisconnectAllAndCloseWindows();
    EndCallRequested = false;
    AutoHangUpDue = false;
    BarRefreshDue = true;
    SetButtons(ModemState);
    Special::ShowModemStatus();
}

bool awaitingRemoteUnit = false;  // the wait for the remote unit after a CONNECT runs
KV_REGISTER_START_VALUE(awaitingRemoteUnit, false);

// Sets awaitingRemoteUnit for the life of the object.
struct AwaitingRemoteUnit {
    AwaitingRemoteUnit() { awaitingRemoteUnit = true; }
    ~AwaitingRemoteUnit() { awaitingRemoteUnit = false; }
    AwaitingRemoteUnit(const AwaitingRemoteUnit&) = delete;
    AwaitingRemoteUnit& operator=(const AwaitingRemoteUnit&) = delete;
};

// Whether the call waits for the remote side's prompt before its devices
// start: when the first device waiting for the line has no protocol confirmed
// yet, and on a remote network also whenever its gateway asks for the
// password (it asked on an earlier call, or its prompt came with the CONNECT):
// such a gateway passes nothing on until it has the password, whatever
// protocol the devices speak. A gateway that never asked is not waited for.
bool AwaitsRemoteSide(int first) {
    if (first == 0) return false;
    const int16_t protocol = Devices[first].Commtype;
    if (protocol >= 1 && protocol <= 4) return true;
    return CelvoxLink == 0 && (RemoteGateway::Asks(DialNumber) || RemoteGateway::HoldsPrompt(CallFarEndWords));
}

// Waits for the remote unit after a CONNECT; false when the routine ends here.
Dialogue::Task<bool> AwaitRemoteUnit(int first) {
    const AwaitingRemoteUnit awaiting;
    const bool gateway = CelvoxLink == 0;
    CelvoxSessionActive = true;
    // The wait reads the line itself: nothing of it is the engine's.
    RemoteGateway::SetWatching(false);
    const std::string reply =
        co_await ModemPI::ReadCallProgress(Port(), static_cast<int32_t>(ModemSettings.DelayMs) + 30000);
    RemoteGateway::SetWatching(true);
    if (reply == "RX_OVERFLOW") {
        ModemState = ModemStates::CallFailed;
        DialResult = DialResults::OtherAnswer;
        BarRefreshDue = true;
        ClearConnectPending();
        co_await TerminateModemConnection();
        RedialCount = 0;
        ModemState = ModemStates::CallFailed;
        DialResult = DialResults::OtherAnswer;
        Special::ShowModemStatus();
        co_return false;
    }
    if (reply == "END_CALL" || reply == "NO CARRIER") {
        ClearConnectPending();
        RedialCount = 0;
        co_return false;
    }
    if (reply != "RDY") {
        CelvoxSessionActive = false;
        // No prompt at all: the gateway at this number does not ask (any
        // more); a prompt cut short or with a challenge leaves it as it was.
        if (gateway && reply.find("RDY") == std::string::npos) RemoteGateway::Remember(DialNumber, false);
        // What the cellular unit said here is its log-in's: a whole ready
        // prompt is answered rather than waited for once it has gone by; the
        // start of one (or any other words) is where the log-in's wait for
        // the prompt goes on from.
        if (CelvoxLink != 0 && !ModemPI::NoteReadyPrompt(reply)) CallFarEndWords = reply;
        co_return true;
    }
    std::string password;
    int16_t answer = 0;
    const bool given = MasterPasswordText(password) && remoteUnitLogin;
    if (given) answer = co_await remoteUnitLogin->AnswerChallenge(Port(), password);
    if (gateway) {
        RemoteGateway::Remember(DialNumber, true);
        RemoteGateway::SetPrompt(!given        ? RemoteGateway::Prompt::NoPassword
                                 : answer == 1 ? RemoteGateway::Prompt::Answered
                                               : RemoteGateway::Prompt::NotAccepted);
    }
    switch (answer) {
    case 1:
        ModemState = ModemStates::Connected;
        // A protocol not confirmed is tried again, Modbus first: its start
        // begins the trial as for a protocol not yet known (identification
        // template included). The own protocol, confirmed, stays: the call
        // waited only because the gateway asks.
        if (Devices[first].Commtype != CommProtocol::Native) Devices[first].Commtype = CommProtocol::Unknown;
        CelvoxSessionActive = false;
        co_return true;
    case 2:
        ModemState = ModemStates::CallFailed;
        Platform::MsgBox(Set671::FormatMessage(LanguageTexts(TxtUnitCancelled), {first < 10 ? "0" + std::to_string(first)
                                                                                             : std::to_string(first)}),
                         Platform::MbCritical, LanguageTexts(TxtUnitCancelledTitle));
        co_await EndCallAfterRefusal();
        co_return false;
    case 3:
        ModemState = ModemStates::CallFailed;
        co_await EndCallAfterRefusal();
        co_return false;
    default:
        CelvoxSessionActive = false;
        co_return true;
    }
}

bool dialGivenUp = false;  // the dial that runs was given up: it stops, then the modem is hung up
KV_REGISTER_START_VALUE(dialGivenUp, false);

bool tickRunning = false;  // a tick's dialogue runs
KV_REGISTER_START_VALUE(tickRunning, false);

// The tick's body (ManageModemLink).
Dialogue::Task<> Tick();

}  // namespace

void SetRemoteUnitLogin(RemoteUnitLogin* login) { remoteUnitLogin = login; }

void SetConnectAllFlags(std::function<void(bool running)> set) { connectAllFlags = std::move(set); }

bool IsModemBusy() { return ModemDialing || ModemHangingUp || ModemConfiguring || ModemChecking; }

bool AwaitingRemoteSide() { return awaitingRemoteUnit; }

bool MustKeepConnection() {
    if (ModemSettings.DisconnectType == 2) return true;
    for (int d = 1; d <= MaxDevices; ++d)
        if (Devices[d].ModemConnectPending != 0 || Devices[d].Answering != 0) return true;
    return false;
}

void ClearConnectPending() {
    for (int d = 1; d <= MaxDevices; ++d) Devices[d].ModemConnectPending = 0;
}

void AddModemDelay(int16_t device) {
    if (device < 1 || device > MaxDevices) return;
    for (int t = 1; t <= MaxTemplateEntry; ++t) {
        int16_t& timeout = CommandTemplates[device][t].TimeoutMs;
        const int32_t sum = static_cast<int32_t>(timeout) + ModemSettings.DelayMs;
        timeout = static_cast<int16_t>(std::clamp<int32_t>(sum, -32768, 32767));
    }
}

std::string DialResultText() {
    if (DialResult == 0) return {};
    int text = TxtDialError;
    switch (DialResult) {
    case DialResults::NoInitAnswer: text = TxtNoModemAnswer; break;
    case DialResults::Cancelled: text = TxtCancelled; break;
    case DialResults::NoDialtone: text = TxtNoDialtone; break;
    case DialResults::NoCarrier: text = TxtNoCarrier; break;
    case DialResults::NoAnswer: text = TxtNoAnswer; break;
    case DialResults::Busy: text = TxtBusy; break;
    case DialResults::NoDialAnswer: text = TxtNoDialAnswer; break;
    default: break;
    }
    return LanguageTexts(TxtCallFailed) + " - " + LanguageTexts(text);
}

Dialogue::Task<> BeforeHangUp() {
    ModemHangingUp = true;
    while (CelvoxPI::Exchanging()) co_await Dialogue::Wait(Platform::PortLookMs);
}

Dialogue::Task<bool> HangUpCall() {
    co_await BeforeHangUp();
    const bool hungUp = co_await TerminateModemConnection();
    if (hungUp) Global::DisconnectAllAndCloseWindows();
    // The call asked to end has ended, whoever hung it up.
    EndCallRequested = false;
    AutoHangUpDue = false;
    co_return hungUp;
}

void RequestDial() {
    DialRequested = true;
    RedialCount = 0;
}

void GiveUpDial() {
    ClearConnectPending();
    DialRequested = false;
    RedialCount = 0;
    if (!ModemDialing) return;
    ModemCancelRequested = true;
    dialGivenUp = true;
}

bool GiveUpCallSetUp() {
    if (!DialRequested && !ModemDialing && !awaitingRemoteUnit) return false;
    const bool waitsForUnit = !ModemDialing && awaitingRemoteUnit;
    GiveUpDial();
    if (waitsForUnit) EndCallRequested = true;
    return true;
}

bool CallEnding() {
    return dialGivenUp || ModemHangingUp || ModemState == ModemStates::HangingUp ||
           (ModemState == ModemStates::Connected && EndCallRequested);
}

void CountIdleMinute() {
    if (ModemState != ModemStates::Connected) return;
    for (int d = 1; d <= MaxDevices; ++d)
        if (Devices[d].Answering != 0) return;  // neither counts nor resets
    if (++IdleMinuteCount >= IdleMinutesBeforeCheck) {
        CheckRequested = true;
        IdleMinuteCount = 0;
    }
}

bool IsStatusCheckDue() {
    ++StatusCheckTicks;
    bool connected = false;
    for (int d = 1; d <= MaxDevices; ++d)
        if (Devices[d].Connected != 0) connected = true;
    if (connected && !ModemPI::CarrierHeld(Port())) return true;
    if (StatusCheckTicks < StatusCheckPeriod) return false;
    StatusCheckTicks = 0;
    if (!connected) return false;
    if (!ModemPI::CarrierHeld(Port())) return true;
    for (int d = 1; d <= MaxDevices; ++d) {
        const DeviceRecord& r = Devices[d];
        if ((r.Connected != 0 && r.Answering != 0) || r.IdentState == 0) return false;
    }
    return true;
}

void ManageModemLink() {
    if (tickRunning) return;
    tickRunning = true;
    Dialogue::Start(Tick(), [] { tickRunning = false; });
}

bool TickRunning() { return tickRunning; }

namespace {

Dialogue::Task<> Tick() {
    if (AutoRetry != 0 && RedialCount > 0 && RedialTickCount < RedialTicks) ++RedialTickCount;
    if (!IsModemBusy()) {
        // Status check.
        if (IsStatusCheckDue() || CheckRequested) {
            const int16_t before = ModemState;
            if (Special::CheckModemStatus() == ModemStates::Idle) {
                if (before == ModemStates::Connected) {
                    Platform::MsgBox(LanguageTexts(TxtCarrierLost), Platform::MbCritical,
                                     LanguageTexts(TxtCarrierLostTitle));
                    CelvoxLoggedIn = false;
                    CelvoxSessionActive = false;
                }
                if (!GprsSettingsOpened) Global::DisconnectAllAndCloseWindows();
            }
            CheckRequested = false;
        }
        // Hang-up policy 1: no configured and enabled device pending, answering or
        // waiting for its identification.
        AutoHangUpDue = false;
        if (ModemState == ModemStates::Connected && ModemSettings.DisconnectType == 1) {
            AutoHangUpDue = true;
            for (int d = 1; d <= MaxDevices && AutoHangUpDue; ++d) {
                const DeviceRecord& r = Devices[d];
                if (IsActive(r) && (r.ModemConnectPending != 0 || r.Answering != 0 || r.IdentState == 0))
                    AutoHangUpDue = false;
            }
        }
        if (EndCallRequested || AutoHangUpDue) co_await HangUpCall();
        // Dial or redial.
        if (DialRequested) {
            if (RedialCount <= 0) {
                NoteEvent(" - Initiate modem connection - ");
                co_await InitiateModemConnection();
            } else if (AutoRetry == 0) {
                RedialCount = 0;
                DialRequested = false;
                ClearConnectPending();
            } else if (RedialTickCount > MaxRedials) {
                NoteEvent(" - Initiate modem connection - Retry: " + std::to_string(RedialCount));
                co_await InitiateModemConnection();
                RedialTickCount = 0;
            }
        }
        if (BarRefreshDue) {
            Special::ShowModemStatus();
            BarRefreshDue = false;
        }
    }
    CallStatistic::AccumulateCallTime();
    if (BarRefreshDue) {
        Special::ShowModemStatus();
        BarRefreshDue = false;
    }
    if (TreeRefreshDue) {
        TreeRefreshDue = false;
        OutlineControl* tree = Registry::NetworkOutline();
        const int row = tree ? tree->ListIndex() : -1;
        Global::RefreshNetworkTree(Global::NetTreeQuery(LocationOfRow, row), -1);
    }
}

}  // namespace

Dialogue::Task<> InitiateModemConnection() {
    int16_t result = DialResults::OtherAnswer;
    Trapped([] {
        ModemState = ModemStates::Dialing;
        SetButtons(ModemState);
    });
    ModemDialing = BarRefreshDue = CallStartPending = true;
    StatusCheckTicks = 0;
    Trapped([] { Special::ShowModemStatus(); });
    try {
        result = co_await ModemPI::Dial(DialNumber, ModemSettings.InitString, ModemSettings.DialString, DialTranscript,
                                        Port(), ModemSettings.RtsEnabled);
    } catch (const std::exception&) {
        // the dial goes on without this step; the trace says which failed.
        Trace::GaveUp("a step of the dial");
    }
    ModemDialing = false;
    dialGivenUp = false;
    if (ModemLogOn != 0) Trapped([] { WriteModemLog(ConnectLog, DialTranscript, LogDial); });

    if (result > 0) {
        ModemState = ModemStates::CallFailed;
        DialResult = result;
        if (result == DialResults::Cancelled) {
            // The series and its devices were given up with the dial
            // (GiveUpDial): the marks and the dial request there are now a
            // Connect's given while the modem stopped or hung up, and the next
            // tick dials for them.
            try {
                co_await TerminateModemConnection();
            } catch (const std::exception&) {
                // the dial goes on without this step; the trace says which failed.
                Trace::GaveUp("a step of the dial");
            }
        } else {
            ++RedialCount;
            if (RedialCount > MaxRedials) {
                DialRequested = false;
                ClearConnectPending();
            }
        }
    } else {
        ModemState = ModemStates::Connected;
        DialResult = 0;
        DialRequested = false;
        RedialCount = 0;
        Trapped([] { CallStatistic::StartCallTiming(); });
        Trapped([] {
            SetLabel(0, LanguageTexts(ModemBar::TxtConnected));
            SetLabel(1, "");
        });
        RemoteGateway::CallConnected(DialNumber);
        int first = 0;
        for (int d = 1; d <= MaxDevices && first == 0; ++d)
            if (Devices[d].ModemConnectPending != 0) first = d;
        bool start = true;
        if (AwaitsRemoteSide(first)) {
            try {
                start = co_await AwaitRemoteUnit(first);
            } catch (const std::exception&) {
                Trace::GaveUp("waiting for the remote unit");
                start = true;
            }
            if (!start) co_return;
        }
        Trapped([] { StartPendingDevices(); });
    }
    BarRefreshDue = true;
    Trapped([] {
        SetButtons(ModemState);
        Special::ShowModemStatus();
    });
}

void StartPendingDevices() {
    ConnectBatchDone = false;
    if (DeviceStartInProgress) return;
    TreeRefreshDue = false;
    if (ModemState != ModemStates::Connected) return;
    SetConnectAll(true);
    std::vector<int> devices;
    for (int d = 1; d <= MaxDevices; ++d) {
        DeviceRecord& r = Devices[d];
        if (r.ModemConnectPending == 0) continue;
        if (!IsActive(r) || r.DeviceWindowOpen != 0 || EndCallRequested) {
            r.ModemConnectPending = 0;
            continue;
        }
        devices.push_back(d);
    }
    // As a Connect All on the other links: every identification of the call
    // first, the link's ticks going on meanwhile; a device that gives no
    // answer stays connected, is asked again by the polling (its window opens
    // once it answers), and the operator is told after the batch.
    DeviceStartInProgress = true;
    const bool started = Core::StartConnect(devices, true, [devices](const Core::ConnectOutcome& outcome) {
        // The batch has ended, whatever ended it: no device of it waits for
        // the line any more. A mark kept after a cancel or a failed log-in
        // would hold the call up (hang-up policy, Disconnect All) and start
        // its device with whatever call comes next.
        for (int d : devices) Devices[d].ModemConnectPending = 0;
        if (outcome.cancelled) SetConnectAll(false);
        for (int d : outcome.identified) {
            if (Devices[d].Connected == 0) continue;
            // Opened after the polling's next tick, from the event loop, as a
            // device that answers late: what its log workbook asks the
            // operator then waits outside the ticks, and they go on.
            PollingStates.at(d).WindowWaiting = true;
            TreeRefreshDue = true;
        }
        DeviceStartInProgress = false;
        TellNotAnsweredInCall(outcome.unanswered, outcome.started.size());
    });
    // Refused only while another connect runs: its end lets the polling go on.
    if (!started) DeviceStartInProgress = false;
}

void TellNotAnsweredInCall(const std::vector<int>& devices, size_t batchSize) {
    if (devices.empty()) return;
    if (devices.size() < batchSize) {
        Core::TellNotAnsweredAtConnectAll(devices, batchSize);
        return;
    }
    if (const int gatewayText = RemoteGateway::SilenceText(); gatewayText != 0) {
        // The gateway passed nothing on: asking the devices again through
        // this call is of no use, whatever the hang-up choice. The next call
        // gives the password (a gateway that asked is remembered so).
        EndCallRequested = true;
        Platform::MsgBox(LanguageTexts(gatewayText), Platform::MbExclamation, LanguageTexts(TxtConnectAllTitle));
        return;
    }
    std::string list;
    for (int n : devices) list += (list.empty() ? "" : ", ") + std::to_string(n);
    const bool one = devices.size() == 1;
    const int text = ModemSettings.DisconnectType == 1 ? (one ? TxtNoneAnsweredHangUp1 : TxtNoneAnsweredHangUp)
                                                       : (one ? TxtNoneAnsweredCallStays1 : TxtNoneAnsweredCallStays);
    Platform::MsgBox(Set671::FormatMessage(LanguageTexts(text), {list}), Platform::MbExclamation,
                     LanguageTexts(TxtConnectAllTitle));
}

Dialogue::Task<bool> TerminateModemConnection() {
    NoteEvent(" - Terminate modem connection - ");
    const int16_t before = ModemState;
    ModemState = ModemStates::HangingUp;
    SetButtons(ModemState);
    CelvoxLoggedIn = false;
    CallFarEndWords.clear();
    RemoteGateway::CallEnded();
    BarRefreshDue = ModemHangingUp = CallEndPending = true;
    Special::ShowModemStatus();
    bool ok = false;
    try {
        ok = co_await ModemPI::HangUp(Port(), ModemSettings.RtsEnabled);
    } catch (const std::exception&) {
        Trace::GaveUp("hanging up the modem");
        ok = false;
    }
    if (ok) {
        ModemState = ModemStates::Idle;
        SetButtons(ModemState);
        if (before == ModemStates::Connected) CallStatistic::EndCallTiming();
        CallEndPending = false;
        PortNotOpen = -1;
    } else {
        ModemState = ModemStates::HangUpFailed;
        SetButtons(ModemState);
    }
    ModemHangingUp = false;
    Special::ShowModemStatus();
    co_return ok;
}

}  // namespace Modem

namespace Special {

int16_t CheckModemStatus() {
    Modem::NoteEvent(" - Check modem status - ");
    const int16_t before = ModemState;
    ModemChecking = true;
    ModemState = ModemStates::Checking;
    Modem::SetButtons(ModemState);
    Modem::SetLabel(0, LanguageTexts(ModemBar::TxtCheckingLine));
    if (ModemBarView* bar = ModemBar::Bar()) bar->SetModemMsgLabelPosition();
    bool carrier = false;
    try {
        carrier = ModemPI::CarrierHeld(Modem::Port());
    } catch (const std::exception&) {
        Trace::GaveUp("reading the modem's carrier");
        carrier = false;
    }
    if (carrier) {
        ModemState = ModemStates::Connected;
        Modem::SetButtons(ModemState);
    } else {
        RemoteGateway::CallEnded();
        if (before == ModemStates::Connected) {
            // The call ended without a hang-up: its time is recorded as after one.
            CallEndPending = true;
            ModemState = ModemStates::Idle;
            CallStatistic::EndCallTiming();
        }
        ModemState = ModemStates::Idle;
        Modem::SetButtons(ModemState);
        if (ModemBarView* bar = ModemBar::Bar()) bar->SetModemMsgLabelPosition();
        PortNotOpen = -1;
    }
    ModemChecking = false;
    CallTimeChanged = true;
    BarRefreshDue = true;
    ShowModemStatus();
    CheckRequested = false;
    return ModemState;
}

void SetModemIdle() { ModemState = ModemStates::Idle; }

}  // namespace Special

KV_REGISTER_WIRING_RESET([] {
    Modem::remoteUnitLogin = nullptr;
    Modem::connectAllFlags = nullptr;
});
