/*
 * Builds the chosen site, turns its instruments late and measures what a settings read costs the
 * line and the other devices. Start comes first, then ReadWithEditor or RunWithoutEditor; each of
 * these sets openedAt and readDoneAt, the span over which rows, gaps and line times are then
 * counted. During a read the site's tick hook drives Watch and the alarm changes, which fill the
 * public records. The line times come from the requests and answers the simulated instruments
 * recorded.
 */
#include "EditorBesideLateDevices.h"

#include <QLabel>
#include <QWidget>

#include <algorithm>
#include <set>
#include <utility>

#include "RowStamps.h"
#include "engine/EngineState.h"
#include "families/common/editor/SettingsEditorFrame.h"
#include "registry/DeviceWindow.h"
#include "services/LanguageTexts.h"
#include "sim/K671Instrument.h"
#include "sim/KV880Instrument.h"

namespace TestSupport {

namespace {

constexpr unsigned AlarmLamp = 0x0004;  // the status word's alarm lamp, steady
// Alarm n is bit n - 1: 0x0202 has bits 1 and 9 set.
constexpr unsigned Alarms = 0x0202;     // alarms 2 and 10
constexpr int ReadingText = 1700;       // "Reading settings from the instrument..."
// A byte on the line at 9600 baud, ten bits (ms).
constexpr double ByteMs = 10.0 * 1000.0 / 9600.0;

std::vector<SiteInstrument> Instruments(EditorBesideLateDevices::Site site) {
    switch (site) {
    case EditorBesideLateDevices::Site::KV671BesideTwo: return {{"k671", 1}, {"ph", 2}, {"k880", 3}};
    case EditorBesideLateDevices::Site::KV671BesideFour:
        return {{"k671", 1}, {"ph", 2}, {"k880", 3}, {"ec", 4}, {"ec", 5}};
    case EditorBesideLateDevices::Site::KV880BesideOne: break;
    }
    return {{"k880", 1}, {"ec", 2}};
}

// The editor's own device in slot 1 is not listed, so neither the ledger nor the row counts
// include it. On the site of five periodS reaches the KV 880 alone, the others having fixed
// periods.
std::vector<LoggedDevice> Logged(EditorBesideLateDevices::Site site, int periodS) {
    const LoggedDevice kv880{3, periodS, 8, {{2, "ECR", 1000}, {3, "TMR", 1}}};
    const auto ph = [](int everyS) { return LoggedDevice{2, everyS, 9, {{2, "PHR", 1}, {3, "MVR", 1}, {4, "TMR", 1}}}; };
    const auto conductivity = [](int slot, int everyS) {
        return LoggedDevice{slot, everyS, 9, {{2, "CVR", 1}, {3, "TDR", 1}, {4, "TMR", 1}}};
    };
    switch (site) {
    case EditorBesideLateDevices::Site::KV671BesideTwo: return {ph(periodS), kv880};
    case EditorBesideLateDevices::Site::KV671BesideFour:
        return {ph(20), kv880, conductivity(4, 10), conductivity(5, 10)};
    case EditorBesideLateDevices::Site::KV880BesideOne: break;
    }
    return {conductivity(2, periodS)};
}

// The window's alarm lamp lit (red), as the panel draws it.
bool LampRed(int slot) {
    ::DeviceWindow* window = Devices[slot].DeviceWindow.get();
    // A slot without a window, or a window without the lamp, counts as not lit.
    const QLabel* lamp = window ? window->Widget()->findChild<QLabel*>("AlarmRelayShape") : nullptr;
    return lamp && lamp->styleSheet().contains("#ff0000", Qt::CaseInsensitive);
}

// Clearing takes only the lamp's bit out of the status word and leaves the other bits, while the
// alarm word is zeroed whole. An instrument of another class is left as it is.
void SetAlarm(kvsim::Instrument& inst, bool on) {
    const auto set = [on](auto& kv) {
        kv.status = on ? (kv.status | AlarmLamp) : (kv.status & ~AlarmLamp);
        kv.alarms = on ? Alarms : 0;
    };
    if (auto* k671 = dynamic_cast<kvsim::K671Instrument*>(&inst)) set(*k671);
    if (auto* k880 = dynamic_cast<kvsim::KV880Instrument*>(&inst)) set(*k880);
}

// The time covered by the intervals, each counted once.
int64_t Covered(std::vector<std::pair<double, double>> spans) {
    // Sorted by start, each interval adds only what lies beyond the furthest end so far: 0-10,
    // 5-12 and 20-25 give 10 + 2 + 5 = 17. One that lies wholly inside an earlier one adds
    // nothing.
    std::sort(spans.begin(), spans.end());
    double covered = 0, end = -1;
    for (const auto& [from, until] : spans) {
        if (until <= end) continue;
        covered += until - std::max(from, end);
        end = until;
    }
    return static_cast<int64_t>(covered);
}

// Expects the request without its two leading characters, which the caller has cut off; each test
// is for a prefix.
bool IsSettingsRequest(const std::string& request) {
    return request.rfind("GET", 0) == 0 || request.rfind("CAR", 0) == 0 || request.rfind("VER", 0) == 0 ||
           request.rfind("MDR", 0) == 0 || request.rfind("SNR", 0) == 0;
}

// The line time of an instrument's requests asked within [from, until]
// (from a request's first byte on the line to its answer's last, overlaps
// counted once), the settings requests apart from the others.
struct LineTimes {
    size_t settingsRequests = 0;
    int64_t settingsMs = 0, otherMs = 0;
    std::map<std::string, size_t> commands;  // the settings requests by command
    std::set<std::string> distinct;          // the settings requests' texts
};

LineTimes WorkOutLineTimes(const kvsim::Instrument& inst, int64_t from, int64_t until) {
    LineTimes t;
    std::vector<std::pair<double, double>> reads, other;
    for (size_t i = 0; i < inst.requests.size(); ++i) {
        const double asked = inst.requestTimes[i];
        if (asked < static_cast<double>(from) || asked > static_cast<double>(until)) continue;
        // The recorded time is when the request was complete, so its first byte lies its whole
        // length earlier: 12 bytes at about 1.04 ms each make 12.5 ms.
        const double first = asked - static_cast<double>(inst.requests[i].size()) * ByteMs;
        double last = asked;
        // The answer is found by the time its request was asked. A request without an answer keeps
        // only its own bytes as line time.
        for (const kvsim::Served& s : inst.served)
            if (s.asked == asked) last = s.at + static_cast<double>(s.answer.size() + 4) * ByteMs;
        const std::string request = inst.requests[i].substr(2);
        const bool read = IsSettingsRequest(request);
        if (read) {
            ++t.settingsRequests;
            ++t.commands[request.substr(0, 3)];
            t.distinct.insert(request);
        }
        (read ? reads : other).push_back({first, last});
    }
    t.settingsMs = Covered(reads);
    t.otherMs = Covered(other);
    return t;
}

}  // namespace

// In these initialisers the argument site is the constructor's parameter, which hides the member
// of the same name.
EditorBesideLateDevices::EditorBesideLateDevices(Site site, int periodS)
    : site(Instruments(site), Logged(site, periodS)), kind_(site) {}

bool EditorBesideLateDevices::Start() {
    if (!site.Start()) return false;
    // The faults are set only once the site has started, so its start runs before these delays
    // apply.
    if (kind_ != Site::KV880BesideOne) {
        site.site.Instrument(1).fault = {kvsim::Fault::Late, -1, 1500};
        site.site.Instrument(2).fault = {kvsim::Fault::Late, -1, 1500};
        site.site.Instrument(3).fault = {kvsim::Fault::Late, -1, 1800};
        // Up to the pH's ten-minute re-read, which then runs beside the editor.
        return site.site.wire.RunUntil(
            [] {
                // The period must be known first: with a period of 0 the second condition would
                // hold at once, as 0 >= -5. With a period of 600 the wait ends at tick 595.
                const PollingState& p = PollingStates[2];
                return p.SettingsPeriod > 0 && p.SettingsTicks >= p.SettingsPeriod - 5;
            },
            700);
    }
    site.site.Instrument(1).fault = {kvsim::Fault::Late, -1, 1800};
    site.site.Instrument(2).fault = {kvsim::Fault::Late, -1, 1500};
    // The line runs for a minute with the late answers before an editor may open.
    site.site.wire.RunSeconds(60);
    return true;
}

void EditorBesideLateDevices::Watch() {
    const int64_t now = site.Now();
    // Only the newest change is followed, so one overtaken by the next before the lamp showed it
    // keeps lamp at 0.
    if (!changes.empty()) {
        AlarmChange& last = changes.back();
        if (last.lamp == 0 && LampRed(Editor) == last.on) last.lamp = now;
    }
    if (!editor_ || !editor_->StatusBarSSPanel) return;
    const std::string text = editor_->StatusBarSSPanel->text().toStdString();
    // Only a repeat of the text just before is dropped; a text that comes back after another is
    // entered again.
    if (statusTexts.empty() || statusTexts.back() != text) statusTexts.push_back(text);
    const bool reading = text.find(LanguageTexts(ReadingText)) != std::string::npos;
    // A second text is required, so that what the line shows before the read begins is not taken
    // for its end.
    if (readDoneAt == 0 && !reading && statusTexts.size() > 1) readDoneAt = now;
}

bool EditorBesideLateDevices::ReadWithEditor(double maxSeconds, double alarmEveryS) {
    kvsim::Instrument& inst = site.site.Instrument(Editor);
    bool on = false;
    int64_t nextAlarm = 0;
    // The watch comes before the alarm change, so a new change is first compared with the lamp on
    // a later tick. With alarmEveryS at 20 the alarm is raised 20 s after the opening and cleared
    // at 40 s, until the read is over.
    site.then = [&] {
        Watch();
        if (alarmEveryS > 0 && openedAt != 0 && readDoneAt == 0 && site.Now() >= nextAlarm) {
            on = !on;
            SetAlarm(inst, on);
            changes.push_back({on, site.Now()});
            nextAlarm = site.Now() + static_cast<int64_t>(alarmEveryS * 1000);
        }
        if (onTick) onTick();
    };
    const bool opened = site.WithEditor(Editor, [&](SettingsEditorFrame& editor) {
        editor_ = &editor;
        openedAt = site.Now();
        // The others' samples are owed from the editor's opening.
        for (const LoggedDevice& d : site.logged) site.ledger.OweFrom(d.slot, openedAt);
        // The period is held in seconds and kept here in milliseconds, like the times it is
        // compared with.
        statusPeriodMs = PollingStates[Editor].StatusPeriod * 1000L;
        nextAlarm = openedAt + static_cast<int64_t>(alarmEveryS * 1000);
        site.site.wire.RunUntil([&] { return readDoneAt != 0; }, maxSeconds);
        // Ticks go on while the editor closes, and Watch must not reach into it then.
        editor_ = nullptr;
    });
    // The hook refers to local variables of this call, so it has to go before they do.
    site.then = nullptr;
    // A read that did not end within maxSeconds is measured up to now.
    const LineTimes t = WorkOutLineTimes(inst, openedAt, readDoneAt != 0 ? readDoneAt : site.Now());
    readRequests = t.settingsRequests;
    readLineMs = t.settingsMs;
    deviceLineMs = t.otherMs;
    readCommands = t.commands;
    readDistinct = t.distinct.size();
    CountOthersRows();
    return opened;
}

void EditorBesideLateDevices::RunWithoutEditor(double seconds) {
    openedAt = site.Now();
    for (const LoggedDevice& d : site.logged) site.ledger.OweFrom(d.slot, openedAt);
    site.Run(seconds);
    // Marks the end of the span, which CountOthersRows reads, so it must be set before that call.
    readDoneAt = site.Now();
    CountOthersRows();
}

void EditorBesideLateDevices::CountOthersRows() {
    const int64_t until = readDoneAt != 0 ? readDoneAt : site.Now();
    // The list is built anew, so a second run on the same site replaces the rows of the first.
    others.clear();
    for (const LoggedDevice& d : site.logged) {
        const std::vector<int64_t> stamps = RowStamps(d.slot, openedAt, until);
        const LineTimes t = WorkOutLineTimes(site.site.Instrument(d.slot), openedAt, until);
        others.push_back({d.slot, LongestGap(stamps, openedAt, until), stamps.size(), t.settingsRequests, t.settingsMs});
    }
}

}  // namespace TestSupport
