#include "engine/ConnectionLife.h"

#include <QCoreApplication>

#include <algorithm>
#include <utility>

#include "engine/Trace.h"
#include "platform/StateRegistry.h"
#include "engine/CommLink.h"
#include "engine/Core.h"
#include "engine/Dispatch.h"
#include "engine/EngineState.h"
#include "engine/Identify.h"
#include "engine/Init.h"
#include "engine/LifeHooks.h"
#include "engine/LifeState.h"
#include "engine/Polling.h"
#include "engine/Refresh.h"
#include "engine/Scheduler.h"
#include "engine/SerialClass.h"
#include "engine/SetProgress.h"
#include "engine/WaitForm.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/Shell.h"
#include "registry/DeviceWindowFactory.h"
#include "registry/FamilyDescriptor.h"
#include "registry/NetConfig.h"
#include "services/FormatMessage.h"
#include "services/LanguageTexts.h"

namespace {

// Connect All: devices %v gave no answer and are asked again; its title.
// The notice of the devices that gave no answer at Connect All: one or
// several of them while others answer; when none of the devices answered, the
// line's settings are the likely cause and the notice points at them: the
// serial port and its baud rate, or on a GPRS site (no serial port) the site's
// address and port.
constexpr int TextNotAnsweredAtConnectAll = 7665;
constexpr int TextSeveralNotAnsweredAtConnectAll = 7668;
constexpr int TextOnlyDeviceNotAnsweredAtConnectAll = 7669;
constexpr int TextNoneAnsweredAtConnectAll = 7673;
constexpr int TextOnlyDeviceNotAnsweredOverGprs = 7675;
constexpr int TextNoneAnsweredOverGprs = 7676;
constexpr int TextConnectAllTitle = 7662;

bool CelvoxMode() { return CommMode == CommModes::LocalCelvox || CelvoxLink != 0; }

bool AnyAnswering() {
    for (int d = 1; d <= MaxDevices; ++d)
        if (Devices[d].Answering != 0) return true;
    return false;
}

// How long a connect waits at most for the identification: every send of every
// identification template, in both protocols while the protocol is on trial,
// plus a margin for the once-a-second dispatch.
int64_t IdentificationWaitMs(int device) {
    int64_t perProtocol = 0;
    int attempts = std::max<int>(1, Devices[device].MaxAttemptDevice);
    for (int t = 1; t <= MaxTemplateEntry; ++t) {
        const CommandTemplate& tp = CommandTemplates[device][t];
        if (tp.Type == TemplateType::Identification) perProtocol += static_cast<int64_t>(std::max<int>(tp.TimeoutMs, 1000)) * attempts;
    }
    if (perProtocol == 0) perProtocol = 2000LL * attempts;
    bool trial = Devices[device].Commtype == CommProtocol::ModbusTrial || Devices[device].Commtype == CommProtocol::NativeTrial;
    return (trial ? 2 * std::max<int64_t>(perProtocol, 2000LL * attempts) : perProtocol) + 3000;
}

// Another device holds the line, or settles on it after a time-out: the
// device's own identification cannot be on the line meanwhile.
bool LineHeldByOther(int device) {
    const int holder = Scheduler::LineHolder();
    if (holder != 0 && holder != device) return true;
    for (int d = 1; d <= MaxDevices; ++d)
        if (d != device)
            if (const SerialClass* link = DeviceLinks.Find(d); link && link->Settling()) return true;
    return false;
}

bool CallEnded() {
    if (CommMode != CommModes::RemoteModem) return false;
    if (LifeHooks::EndCallRequested && LifeHooks::EndCallRequested()) return true;
    return LifeHooks::ModemState && LifeHooks::ModemState() != ModemStates::Connected;
}

}  // namespace

namespace Core {

namespace {

// Where the cellular unit's log-in before the waited device stands.
enum class Login { None, Running, In, Failed };

// The connect that runs: the devices still to connect, the one whose
// identification (or log-in) it waits for, and its guard.
struct Connecting {
    bool running = false;
    bool finished = false;  // the outcome waits for FinishConnect
    bool keepUnanswered = false;
    std::vector<int> devices;
    size_t next = 0;        // the next of devices to start
    int device = 0;         // the device waited for
    int64_t began = 0;      // when its identification was asked for (0: not yet)
    Login login = Login::None;
    int64_t limit = 0, waited = 0, last = 0;
    ConnectOutcome outcome;
    ConnectDone done;
};
Connecting connecting;
KV_REGISTER_START_VALUE(connecting, {});

// Starts the device whose link stands: its identification is waited for from now.
void Identify(int device) {
    // Connected again by the operator: every send of the identification, in
    // each protocol while it is not known, whatever the polling's tries did.
    // A try met on the line gets the rest of its sends and is the connect's;
    // one that went out before (waiting for its late text, or its outcome
    // not yet taken) is none of the connect's (NoAnswerBeforeConnect), and
    // the identification queued here asks in its protocol.
    PollingStates.at(device).AwaitingFirstAnswer = false;
    PollingStates.at(device).WindowWaiting = false;
    DeviceLinks[device].OneSend = false;
    DeviceLinks[device].Unanswered.clear();
    Trial::Prepare(device);
    StartDevice(device);
    Devices[device].IdentState = 0;
    WaitForm::Open(device);
    // The outcome of the identification is its answer, or its no-answer after
    // the device's sends; the limit is only a guard and counts the time the
    // line is the device's or free, never the time another device holds it.
    connecting.device = device;
    connecting.began = Platform::TickMs();
    connecting.limit = IdentificationWaitMs(device);
    connecting.waited = 0;
    connecting.last = connecting.began;
    connecting.outcome.started.push_back(device);
}

// Starts the device, after the cellular unit's log-in where the link has one:
// false when it cannot be started, or the modem call has ended. The log-in is
// a dialogue of its own: while it runs, the ticks wait for it (AdvanceConnect).
bool StartOne(int device) {
    ConnectCancelled = false;
    if (!IsDeviceActive(device) || CallEnded()) return false;
    if (LifeHooks::RunSerialManagerTimer) LifeHooks::RunSerialManagerTimer(true);
    connecting.device = device;
    connecting.login = Login::None;
    if (CelvoxMode() && LifeHooks::ConnectCelvox) {
        connecting.login = Login::Running;
        LifeHooks::ConnectCelvox([](bool loggedIn) { connecting.login = loggedIn ? Login::In : Login::Failed; });
        if (connecting.login == Login::Running) return true;
        // Its outcome came at once (the unit was logged in already): taken
        // here, so that the next tick does not start the device a second time
        // (a second identification queued behind the one on the line would go
        // out after the protocol trial moved on).
        if (std::exchange(connecting.login, Login::None) == Login::Failed) {
            connecting.device = 0;
            return false;
        }
    }
    Identify(device);
    return true;
}

// The device's identification has its outcome (or the wait ended): a device
// not identified is disconnected, or kept for the polling when its
// identification went unanswered or was refused (the instrument answered,
// but not with its identity) and the connect keeps such devices: it is told
// with them and asked again in turn.
void EndOne(int device) {
    DeviceRecord& r = Devices[device];
    connecting.device = 0;
    connecting.began = 0;
    if (r.IdentState == 0 && ConnectCancelled) r.IdentState = 3;
    WaitForm::CloseCurrent();
    const bool identified = r.IdentState == 1 && r.Connected != 0;
    const bool unanswered = !identified && r.Connected != 0 && r.IdentState == 2;
    if (identified) {
        connecting.outcome.identified.push_back(device);
    } else if (connecting.keepUnanswered && unanswered) {
        r.Answering = 0;
        PollingStates.at(device).AwaitingFirstAnswer = true;
        DeviceLinks[device].OneSend = true;
        connecting.outcome.unanswered.push_back(device);
    } else if (r.Connected != 0) {
        DisconnectDevice(device);
    }
}

// Starts the next device that can be started, or ends the connect.
void StartNext() {
    while (!ConnectCancelled && connecting.next < connecting.devices.size())
        if (StartOne(connecting.devices[connecting.next++])) return;
    connecting.outcome.cancelled = ConnectCancelled;
    connecting.running = false;
    connecting.finished = true;
    ConnectBatchDone = true;
    // Handed over from the event queue once this tick has returned (the 1 s
    // tick hands it over too, should a wait with a loop of its own be running
    // then, Platform::ScopedWait).
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, [] { FinishConnect(); }, Qt::QueuedConnection);
}

// The waited device's answers, taken at the tick they came: its
// identification, or the no-answer after its sends (which, while its protocol
// is on trial, asks it in the other protocol at once).
void TakeAnswersOf(int device) {
    SerialClass* link = DeviceLinks.Find(device);
    if (link && !link->ReceivedQueue().empty()) DispatchResponses(device);
}

}  // namespace

bool StartConnect(const std::vector<int>& devices, bool keepUnanswered, ConnectDone done) {
    if (connecting.running || connecting.finished) return false;
    connecting = Connecting{};
    // A new connect: the cancel or the failed log-in that ended the last one
    // (Cancel All, a refused or cancelled log-in, a call that ended) is over,
    // and must not stop this one before its first device.
    ConnectCancelled = false;
    connecting.running = true;
    connecting.keepUnanswered = keepUnanswered;
    connecting.devices = devices;
    connecting.done = std::move(done);
    ConnectBatchDone = false;
    StartNext();
    return true;
}

bool ConnectRunning() { return connecting.running || connecting.finished; }

bool NoAnswerBeforeConnect(int device, const QueuedCommand& noAnswer) {
    if (!connecting.running || connecting.device != device || connecting.began == 0) return false;
    // A send after the first is the connect's: a try goes out once, and the
    // connect lifts the one-send rule.
    const bool before = noAnswer.Attempts == 0 || (noAnswer.Attempts == 1 && noAnswer.FirstSentAt < connecting.began);
    if (!before) return false;
    const SerialClass& link = DeviceLinks[device];
    const bool coming = link.IsMsgInTxBuffer(TemplateType::Identification) ||
                        (link.Current() && link.Current()->Type == TemplateType::Identification);
    if (!coming) QueueDeviceCommand(device, FirstTemplate(device, TemplateType::Identification), 0, Variant(0), true);
    return true;
}

void AdvanceConnect() {
    if (!connecting.running || connecting.device == 0) return;
    const int device = connecting.device;
    // The cellular unit's log-in before the device: its outcome, once it is in.
    switch (std::exchange(connecting.login, Login::None)) {
    case Login::Running:
        connecting.login = Login::Running;
        return;
    case Login::Failed:
        connecting.device = 0;
        StartNext();
        return;
    case Login::In:
        Identify(device);
        return;
    case Login::None:
        break;
    }
    DeviceRecord& r = Devices[device];
    if (r.IdentState == 0) TakeAnswersOf(device);
    const int64_t now = Platform::TickMs();
    if (!LineHeldByOther(device)) connecting.waited += now - connecting.last;
    connecting.last = now;
    if (r.IdentState == 0 && r.Connected != 0 && !ConnectCancelled && !CallEnded()) {
        if (connecting.waited <= connecting.limit) return;
        r.IdentState = 2;
    }
    EndOne(device);
    StartNext();
}

void FinishConnect() {
    if (!connecting.finished || Platform::ScopedWait::Active()) return;
    const ConnectOutcome outcome = connecting.outcome;
    const ConnectDone done = std::move(connecting.done);
    connecting = Connecting{};
    if (done) done(outcome);
}

void TellNotAnsweredAtConnectAll(const std::vector<int>& unanswered, size_t batchSize) {
    // Told when nothing else holds the operator: by then a device may have
    // answered (its window open) or have been disconnected. The notice names
    // the devices still asked again, or does not show.
    std::vector<int> devices;
    for (int n : unanswered)
        if (Devices[n].Connected != 0 && PollingStates.at(n).AwaitingFirstAnswer) devices.push_back(n);
    if (devices.empty()) return;
    std::string list;
    for (int n : devices) list += (list.empty() ? "" : ", ") + std::to_string(n);
    const size_t silent = devices.size();
    const bool gprs = CommMode == CommModes::Gprs;
    const int text = silent >= batchSize
                         ? (silent == 1 ? (gprs ? TextOnlyDeviceNotAnsweredOverGprs : TextOnlyDeviceNotAnsweredAtConnectAll)
                                        : (gprs ? TextNoneAnsweredOverGprs : TextNoneAnsweredAtConnectAll))
                         : (silent == 1 ? TextNotAnsweredAtConnectAll : TextSeveralNotAnsweredAtConnectAll);
    Platform::MsgBox(Set671::FormatMessage(LanguageTexts(text), {list}),
                     Platform::MbExclamation, LanguageTexts(TextConnectAllTitle));
}

void ChangeWorkOnlineState(bool online) {
    WorkOnline = online ? -1 : 0;
    AfterConnectRefreshDone.fill(0);
    if (!online) return;
    // The devices wait for the log-in: the engine sends nothing through the
    // unit before it stands.
    if (CelvoxMode() && LifeHooks::ConnectCelvox) LifeHooks::ConnectCelvox({});
    for (int d = 1; d <= MaxDevices; ++d)
        if (Devices[d].DeviceWindowOpen != 0) {
            Trial::Prepare(d);
            StartDevice(d);
        }
}

void DisconnectDevice(int device) {
    if (device < 1 || device > MaxDevices) return;
    DeviceRecord& r = Devices[device];
    bool wasStarted = r.Connected != 0 || r.Answering != 0;
    r.Connected = 0;
    r.Answering = 0;
    PollingStates.at(device).AwaitingFirstAnswer = false;
    PollingStates.at(device).WindowWaiting = false;
    if (SerialClass* link = DeviceLinks.Find(device)) {
        link->OneSend = false;
        link->Unanswered.clear();
    }
    RefusedSettings[device] = {};
    SetProgress[device] = {};
    DeviceLinks[device].Unconnect();
    for (int i = 1; i <= MaxCommandEntry; ++i) {
        CommandTable[device][i].Valid = 0;
        CommandTable[device][i].ErrorFlag = 0;
    }
    Init::ResetDeviceCommandTable(device);
    // The unit's session ends with the last device that was using it (once, not
    // again for every device that was never started).
    if (wasStarted && (CommMode == CommModes::LocalCelvox || CommMode == CommModes::Gprs || CelvoxLink != 0) && !AnyAnswering() && ConnectBatchDone &&
        LifeHooks::DisconnectCelvox)
        LifeHooks::DisconnectCelvox();
    bool otherOpen = false;
    for (int d = 1; d <= MaxDevices; ++d)
        if (d != device && Devices[d].DeviceWindowOpen != 0) otherOpen = true;
    if (otherOpen)
        Global::AdjustPollPeriods(0, static_cast<int16_t>(device));
    else
        r.MinPollPeriod = 0;
}

void DisconnectAll() {
    for (int d = 1; d <= MaxDevices; ++d)
        if (IsDeviceActive(d)) DisconnectDevice(d);
    if (LifeHooks::RunSerialManagerTimer) LifeHooks::RunSerialManagerTimer(false);
    if (CelvoxMode() && CommMode != CommModes::Gprs && LifeHooks::DisconnectCelvox) LifeHooks::DisconnectCelvox();
}

void InstallWindowServices() {
    DeviceWindowServices& s = Registry::Services();
    if (!s.DisconnectDevice) s.DisconnectDevice = [](int16_t d) { DisconnectDevice(d); };
    if (!s.ClearAfterConnectRefresh) s.ClearAfterConnectRefresh = [](int16_t d) { AfterConnectRefreshDone.at(d) = 0; };
    if (!s.AdjustPollPeriods) s.AdjustPollPeriods = [](int16_t opening, int16_t d) { Global::AdjustPollPeriods(opening, d); };
}

void FlushInput() { Comm::ActiveLink().FlushInput(); }

namespace {
bool secondTickRunning = false;  // the tick's re-entry guard
}  // namespace
KV_REGISTER_START_VALUE(secondTickRunning, false);

void SecondTick() {
    if (secondTickRunning) return;
    secondTickRunning = true;
    struct Release {
        ~Release() { secondTickRunning = false; }
    } release;
    // A periodic step that fails gives way to the next one; the next second
    // runs them all again.
    // A message raised by the dispatch, the polling or a window's refresh must
    // not hold up the ticks that follow.
    const Platform::ScopedNonBlockingBoxes boxes;
    try {
        DispatchResponses();
    } catch (...) {
        Trace::GaveUp("dispatching this second's answers");
        // see above
    }
    for (int d = 1; d <= MaxDevices; ++d) {
        try {
            PollDevice(d);
        } catch (...) {
            Trace::GaveUp("polling a device this second");
            // see above
        }
    }
    try {
        RefreshDeviceWindows();
    } catch (...) {
        Trace::GaveUp("refreshing the device windows this second");
        // see above
    }
}

void AfterSecondTick() {
    if (secondTickRunning) return;
    FinishConnect();
    if (WindowsWaiting()) OpenWaitingWindows();
}

}  // namespace Core

namespace Global {

void DisconnectAllAndCloseWindows() {
    ClosingAllWindows = -1;
    // A connect that runs ends at the device it waits for.
    if (Core::ConnectRunning()) ConnectCancelled = true;
    for (int d = 1; d <= MaxDevices; ++d) Core::DisconnectDevice(d);
    for (int d = 1; d <= MaxDevices; ++d) {
        DeviceRecord& r = Devices[d];
        if (r.LogLotsWindowOpen != 0 && r.LogLotsWindow) {
            r.LogLotsWindow->CloseForLostConnection();
            r.LogLotsWindowOpen = 0;
        }
        if (LifeHooks::UnloadDeviceForms)
            LifeHooks::UnloadDeviceForms(static_cast<int16_t>(d));
        else
            Global::UnloadDeviceForms(static_cast<int16_t>(d));
        if (r.LogDataWindowOpen != 0) {
            if (r.LogDataWindow) r.LogDataWindow->close();
            r.LogDataWindowOpen = 0;
        }
        if (r.LogLotsWindowOpen != 0) {
            if (r.LogLotsWindow) r.LogLotsWindow->Widget()->close();
            r.LogLotsWindowOpen = 0;
        }
    }
    if (LifeHooks::UnloadGraphWindows) LifeHooks::UnloadGraphWindows();
    WaitForm::CloseCurrent();
    ClosingAllWindows = 0;
    PortNotOpen = -1;
}

}  // namespace Global

namespace Remote {

void SetSessionTimers(int device) {
    if (LifeHooks::SerialManagerInterval) SavedSerialManagerInterval = LifeHooks::SerialManagerInterval();
    if (!LifeHooks::SetTimerIntervals) return;
    if (Registry::FamilyOfDevice(device).Line.ImageKeypad)
        LifeHooks::SetTimerIntervals(20, 20, 100);
    else
        LifeHooks::SetTimerIntervals(-1, 300, -1);
}

void RestoreSessionTimers() {
    if (LifeHooks::SetTimerIntervals) LifeHooks::SetTimerIntervals(SavedSerialManagerInterval, 1000, 1000);
}

}  // namespace Remote
