#include "engine/Polling.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include "engine/ChangeMarks.h"
#include "engine/Core.h"
#include "engine/EngineState.h"
#include "engine/Identify.h"
#include "engine/LifeHooks.h"
#include "engine/LifeState.h"
#include "engine/Scheduler.h"
#include "engine/SampleRound.h"
#include "engine/SerialClass.h"
#include "platform/Clock.h"
#include "platform/Ini.h"
#include "platform/ProgramFolder.h"
#include "platform/Shell.h"
#include "platform/StateRegistry.h"
#include "registry/DeviceWindowFactory.h"
#include "registry/FamilyDescriptor.h"
#include "registry/NetConfig.h"

namespace {

// The devices whose waiting window is being opened: a question of its log
// workbook may be up while the ticks run.
std::array<bool, MaxDevices + 1> openingWindow{};
KV_REGISTER_START_VALUE(openingWindow, {});

// A device lost while it answered (it answered at the pass before), whose
// identification has not gone unanswered since (the probe after the request
// it left unanswered), may answer in part: it is tried at its next poll round,
// on its own and not in turn behind the devices off for longer, so that a
// fault costs it only the round it began in. A sample that falls due until
// that try's outcome is kept for it: answered, the sample's round goes out at
// once. One whose identification went unanswered is off: it takes turns with
// the others.
enum class Lost : uint8_t { No, TryToCome, Tried };
struct LostState {
    bool answered = false;     // answering at its last pass
    Lost lost = Lost::No;
    bool sampleKept = false;   // a sample fell due while it waited for its try
};
std::array<LostState, MaxDevices + 1> lostStates{};
KV_REGISTER_START_VALUE(lostStates, {});

int16_t Clamp16(long v) { return static_cast<int16_t>(std::clamp<long>(v, -32768, 32767)); }

int ModemDelayMs() {
    if (LifeHooks::ModemDelayMs) return LifeHooks::ModemDelayMs();
    std::string out;
    Platform::ReadProfileString(Platform::ProgramFile("kv41700.ini"), "Modem", "Delay", "0", out, 255);
    try {
        return std::stoi(out);
    } catch (...) {
        // a delay that is no number is no delay.
        return 0;
    }
}

// A connected device that does not answer.
bool Silent(int device) {
    const DeviceRecord& r = Devices[device];
    return r.Connected != 0 && r.Answering == 0 && IsDeviceActive(device);
}

// How often a device that does not answer is tried (s): once a poll round of
// its own, its display period, at least 3 s, and no more often than the open
// windows are polled (the floor they set for one another: over a modem 15 s
// for each other window), whether or not it has a window of its own.
int16_t SilentRoundSeconds(int device) {
    const DeviceRecord& r = Devices.at(device);
    int16_t floor = r.MinPollPeriod;
    for (int d = 1; d <= MaxDevices; ++d)
        if (Devices[d].DeviceWindowOpen != 0) floor = std::max(floor, Devices[d].MinPollPeriod);
    return std::max<int16_t>({3, r.DisplaySettingTime, floor});
}

// The devices that do not answer take turns: one of them is tried at a time,
// one try a round among them all, in the order of their slots from the one
// tried last. True when it is the device's turn now (and the turn is taken).
bool TakeSilentTurn(int device) {
    // A round's ticks run a little early or late; half a second is neither.
    constexpr int64_t slackMs = 500;
    const Scheduler::SilentTry& last = Scheduler::LastSilentTry();
    if (last.device != 0 && Platform::TickMs() - last.at < last.roundMs - slackMs) return false;
    for (int d = 1; d <= MaxDevices; ++d) {
        if (d == device) continue;
        const SerialClass* link = DeviceLinks.Find(d);
        const bool work = link && (link->HasQueued() || link->Busy());
        // Another's try (or the commands it still had) is yet on the line.
        if (Silent(d) && work) return false;
        // A round of the line: where it is slower than the poll period, each
        // answering device with work has its turn between two tries.
        if (last.device != 0 && work && Devices[d].Answering != 0 && IsDeviceActive(d) &&
            Scheduler::TurnBeganAt(d) <= last.turnAt)
            return false;
    }
    // A device due before it in the turn order goes first.
    for (int step = 1; step < MaxDevices; ++step) {
        const int d = (last.device + step - 1) % MaxDevices + 1;
        if (d == device) break;
        if (Silent(d) && PollingStates[d].StatusTicks >= SilentRoundSeconds(d)) return false;
    }
    Scheduler::NoteSilentTry(device, SilentRoundSeconds(device) * 1000);
    return true;
}

}  // namespace

namespace Core {

bool PollingEnabled() { return WorkOnline != 0 && ConnectBatchDone; }

void PollDevice(int device) {
    DeviceRecord& r = Devices.at(device);
    PollingState& p = PollingStates.at(device);
    LostState& lost = lostStates.at(device);
    if (r.Connected == 0) {
        lost = {};
        return;
    }
    if (r.Answering == 0) {
        // Lost while it answered, the round of a sample due then goes on: its
        // row is written once the round settles, with what was answered (it
        // may answer in part). Found off (its identification unanswered
        // since, below), the round is given up.
        if (!PollingEnabled() || (!lost.answered && lost.lost == Lost::No)) SampleRound::Drop(device);
        // Asked its identification again now and then until it answers.
        if (!PollingEnabled()) return;
        if (std::exchange(lost.answered, false)) lost.lost = Lost::TryToCome;
        // Its samples keep falling due on their times, and are not logged;
        // one that falls due before the first try's outcome is kept for it,
        // and so is one that fell due while the round written as it was lost
        // was on its way.
        if (lost.lost != Lost::No && SampleRound::TakeWaiting(device)) lost.sampleKept = true;
        if (r.DeviceWindowOpen != 0 && CountSampleTicks(device) && lost.lost != Lost::No) lost.sampleKept = true;
        p.StatusPeriod = SilentRoundSeconds(device);
        // Its round counts from the start of its last try, or from the end of
        // the identification of a connect (which leaves it unidentified until
        // its outcome is in).
        const SerialClass* link = DeviceLinks.Find(device);
        // Its try is on its way until its outcome is in (a text may come
        // late, within the try's owed window).
        const bool busy = link && (link->HasQueued() || link->Busy() || link->AwaitsIdentification());
        if (busy && r.IdentState == 0) {
            p.StatusTicks = 0;
            return;
        }
        if (p.StatusTicks < p.StatusPeriod) ++p.StatusTicks;
        if (lost.lost == Lost::TryToCome && !busy && link && link->IdentificationUnanswered()) lost = {};
        if (lost.lost == Lost::TryToCome) {
            // Lost while it answered: tried at its next poll round, whatever
            // the devices off for longer wait for.
            if (p.MeasTicks < p.MeasPeriod) ++p.MeasTicks;
            if (busy || p.MeasTicks < p.MeasPeriod) return;
            lost.lost = Lost::Tried;
            // The try is its poll round: answered, its readings are asked
            // with it (and its kept sample's round), not again.
            p.MeasTicks = 0;
            Scheduler::NoteSilentTry(device, SilentRoundSeconds(device) * 1000);
        } else {
            if (lost.lost == Lost::Tried) {
                if (busy) return;
                // Its try went unanswered: off, it takes turns with the others.
                lost = {};
            }
            if (busy || p.StatusTicks < p.StatusPeriod || !TakeSilentTurn(device)) return;
        }
        p.StatusTicks = 0;
        // One send a try: the devices that do not answer cost the line at most
        // one identification time-out a round among them all.
        DeviceLinks[device].OneSend = true;
        int16_t ident = r.IdentState;
        // A protocol not yet known is asked in one protocol a try, in each by turns.
        Trial::PrepareOne(device, p.AskNativeNext);
        p.AskNativeNext = !p.AskNativeNext;
        StartDevice(device);
        r.IdentState = ident;
        return;
    }
    lost.answered = true;
    lost.lost = Lost::No;
    const bool sampleKept = std::exchange(lost.sampleKept, false);
    // Answering again: a command that then fails gets all its sends.
    if (SerialClass* link = DeviceLinks.Find(device)) link->OneSend = false;
    if (p.AwaitingFirstAnswer && r.IdentState == 1) {
        // Not answering at Connect All, identified now: polled as every other
        // device, in its own window. The window opens after the tick (its log
        // workbook may ask the operator first), so that the line goes on.
        p.AwaitingFirstAnswer = false;
        if (r.DeviceWindowOpen == 0) p.WindowWaiting = true;
    }
    if (p.WindowWaiting) return;
    p.MeasPeriod = Clamp16(PollPeriod(r.DisplaySettingTime, r.MinPollPeriod));
    p.StatusPeriod = r.KeypadWindowOpen != 0 ? 3 : p.MeasPeriod;
    p.SettingsPeriod = Clamp16(static_cast<long>(r.InstrSettingTime) * 60);
    p.LogPeriod = Clamp16(SamplePeriod(r.LogTime, p.MeasPeriod));
    if (!PollingEnabled()) return;
    // A window opened since the connect gets its readings, status and settings at once.
    if (r.IdentState == 1 && r.DeviceWindowOpen != 0) RefreshAfterConnect(device);

    const Registry::FamilyDescriptor& family = Registry::FamilyOfDevice(device);
    if (family.Engine->DownloadRunning(static_cast<int16_t>(device))) {
        // No periodic requests while an analyzer's last-24-hours log is read.
        p.MeasTicks = p.StatusTicks = p.SettingsTicks = 0;
    }

    if (++p.StatusTicks >= p.StatusPeriod) {
        p.StatusTicks = 0;
        if (SampleRound::IsRoundReading(device, TemplateType::AnalyzerRequest)) RequestAnalyzerValues(device, true);
        RequestStatus(device, true);
    }
    if (++p.MeasTicks >= p.MeasPeriod) {
        p.MeasTicks = 0;
        // A due sample's round still on its way asks for these readings
        // already: asked again they would only cost the slow line a send.
        if (!SampleRound::Open(device)) RequestMeasurements(device, false);
    }
    if (r.ReqInstrSetting != 0 && ++p.SettingsTicks >= p.SettingsPeriod) {
        p.SettingsTicks = 0;
        RequestAllSettings(device, false);
    }
    // A sample falls due every sample period, whatever the readings do: the
    // row waits for its round (the window refresh), the count does not.
    if (CountSampleTicks(device) || sampleKept) {
        // The line slower than the period: the round of the sample before
        // goes on, and this sample's round follows its row (SampleRound::Due).
        if (r.LogRequest != 0 && !SampleRound::Due(device)) return;
        // A sample kept while the device was lost: its round is late already.
        if (sampleKept) SampleRound::Kept(device);
        r.LogDue = -1;
        // Its readings are answered from now on, or came in the second before:
        // older ones were the time of an earlier sample, not of this one.
        if (family.Line.SampleWaitsForReading && !IsGroupChanged(device, 0))
            CommandTable[device][ReadingTimeEntry].Valid = 0;
        // A logging device's round was asked for now (SampleRound::Due), and
        // its poll rounds go on from the sample. The sample period is never
        // shorter than the poll period, so the next sample never falls due
        // between this round's readings and its row while the line keeps
        // up, and asking at each sample keeps the floor that keeps the line
        // for every device of a full site.
        if (r.LogRequest != 0) p.MeasTicks = 0;
    }
}

bool WindowsWaiting() {
    for (int d = 1; d <= MaxDevices; ++d)
        if (PollingStates[d].WindowWaiting) return true;
    return false;
}

void OpenWaitingWindows() {
    // Every device that waits gets its window now. An opening whose log
    // workbook asks the operator waits in the question's own loop; the ticks
    // go on there and their after-tick step calls this again, which opens the
    // other waiting devices' windows behind the question (their polling and
    // logging start), so that only the question's own device waits for its
    // answer. A device whose opening runs is left to it.
    if (Platform::ScopedWait::Active()) return;
    for (int d = 1; d <= MaxDevices; ++d) {
        if (!PollingStates[d].WindowWaiting || openingWindow[d]) continue;
        struct Opening {
            int device;
            explicit Opening(int d) : device(d) { openingWindow[device] = true; }
            ~Opening() {
                openingWindow[device] = false;
                PollingStates[device].WindowWaiting = false;
            }
        } opening(d);
        if (Devices[d].Connected != 0 && Devices[d].DeviceWindowOpen == 0)
            Global::OpenDeviceWindow(static_cast<int16_t>(d), static_cast<int16_t>(d + 1));
        d = 0;  // from the first slot again: one may have come to wait meanwhile
    }
}

int PollPeriod(int displayTime, int minPollPeriod) { return std::max(displayTime, minPollPeriod); }

int SamplePeriod(int logTime, int pollPeriod) { return logTime <= 0 ? 0 : std::max(logTime, pollPeriod); }

bool CountSampleTicks(int device) {
    PollingState& p = PollingStates.at(device);
    if (p.LogTicks < 32000) ++p.LogTicks;
    if (p.LogPeriod <= 0 || p.LogTicks < p.LogPeriod) return false;
    // The next sample is counted from when this one fell due, not from the
    // row it waited for: a late reading costs no sample, and brings none early.
    p.LogTicks = static_cast<int16_t>(p.LogTicks % p.LogPeriod);
    return true;
}

}  // namespace Core

namespace Global {

int16_t ComputeMinRefreshTime(int device) {
    DeviceRecord& r = Devices.at(device);
    PollingState& p = PollingStates.at(device);
    const Registry::FamilyDescriptor& family = Registry::FamilyOfDevice(device);
    const bool displayTime = family.Line.StatusPeriodFromDisplayTime;
    if (CommMode != CommModes::RemoteModem) {
        p.StatusPeriod = displayTime ? r.DisplaySettingTime : 3;
        return 0;
    }
    int delay = ModemDelayMs() / 1000;
    int n = 0;
    for (int i = 1; i <= 3; ++i)
        if (CommandTable[device][i].Requested != 0) ++n;
    long result = static_cast<long>(delay) * n;
    result += static_cast<long>(family.Line.ExtraModemDelays) * delay;
    p.StatusPeriod = displayTime ? r.DisplaySettingTime : static_cast<int16_t>(n + 3);
    return Clamp16(result);
}

void RaiseDisplaySettingTime(int minimum, int device) {
    DeviceRecord& r = Devices.at(device);
    if (r.DisplaySettingTime < minimum + 5) r.DisplaySettingTime = Clamp16(minimum + 5L);
}

void AdjustPollPeriods(int16_t opening, int16_t device) {
    if (LifeHooks::AdjustPollPeriods) {
        LifeHooks::AdjustPollPeriods(opening, device);
        return;
    }
    int n = 0;
    for (int d = 1; d <= MaxDevices; ++d)
        if (Devices[d].DeviceWindowOpen != 0 || d == device) ++n;
    int factor = CommMode == CommModes::RemoteModem ? 15 : 2;
    if (opening != 0) {
        for (int d = 1; d <= MaxDevices; ++d) {
            DeviceRecord& r = Devices[d];
            if (r.DeviceWindowOpen == 0 && d != device) continue;
            if (r.KeypadWindowOpen != 0) {
                r.MinPollPeriod = 0;
                continue;
            }
            r.MinPollPeriod = Clamp16(static_cast<long>(factor) * (n - 1));
            if (PollingStates[d].StatusPeriod < r.MinPollPeriod) PollingStates[d].StatusPeriod = r.MinPollPeriod;
        }
        return;
    }
    if (device >= 1 && device <= MaxDevices) Devices[device].MinPollPeriod = 0;
    for (int d = 1; d <= MaxDevices; ++d) {
        DeviceRecord& r = Devices[d];
        if (d == device || r.DeviceWindowOpen == 0 || r.MinPollPeriod <= 0) continue;
        int16_t period = Clamp16(static_cast<long>(factor) * (n - 2));
        r.MinPollPeriod = period;
        if (period > 0 && period < PollingStates[d].StatusPeriod)
            PollingStates[d].StatusPeriod = std::max(period, r.DisplaySettingTime);
    }
}

}  // namespace Global

