#pragma once
// A KV 671 whose settings editor reads on a late line: the site of three
// late devices (the KV 671 answering 1.5 s late, its status period 10 s; a
// pH controller answering 1.5 s late whose ten-minute re-read runs; a KV 880
// answering 1.8 s late), the same three beside two conductivity controllers
// answering on time, or the KV 880's editor beside one late device, each
// from a fresh program folder and Connect All, the other devices logging. The
// editor opens through Device > Instrument Settings; while it reads, the
// instrument raises and clears its alarm now and then, and what the operator
// sees is watched every tick: when the window's alarm lamp follows, and the
// editor's status line. The line time the read's own requests took is
// worked out from the simulator's record of the requests and answers, not
// from the program's count.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "LoggingSite.h"

namespace TestSupport {

class EditorBesideLateDevices {
public:
    enum class Site {
        KV671BesideTwo,  // slot 1 KV 671 (the editor's), 2 pH, 3 KV 880
        KV880BesideOne,  // slot 1 KV 880 (the editor's), 2 conductivity controller
        // The site of three, the pH controller logging every 20 s, beside
        // conductivity controllers answering on time at 4 and 5, logging every 10 s.
        KV671BesideFour,
    };
    // The other devices log every `periodS` (on the site of five, the KV 880).
    EditorBesideLateDevices(Site site, int periodS);

    // Connect All, logging, the devices turned late (and, where the KV 671's
    // editor reads, the pH's ten-minute re-read about to begin). False when
    // the site did not start.
    bool Start();
    // Opens the editor and keeps it open until its read is over (its status
    // line no longer says it reads) or `maxSeconds` pass; the alarm changes
    // every `alarmEveryS` (0: never). False when the editor did not open.
    bool ReadWithEditor(double maxSeconds, double alarmEveryS);
    // The site left without an editor (a fresh one, or this one after its
    // editor closed) for `seconds`: the others' rows and settings reads over
    // that span (openedAt and readDoneAt mark it).
    void RunWithoutEditor(double seconds);

    // The slot whose editor reads.
    static constexpr int Editor = 1;

    // When the instrument's alarm changed, and when the lamp showed it (0: not yet).
    struct AlarmChange {
        bool on = false;
        int64_t at = 0, lamp = 0;
    };
    std::vector<AlarmChange> changes;
    // The editor's status line: each text it showed, in order, once.
    std::vector<std::string> statusTexts;
    // When the editor opened and when its read was over (0: not over).
    int64_t openedAt = 0, readDoneAt = 0;
    // The status period of the editor's device (ms), read as the editor opened.
    int64_t statusPeriodMs = 0;
    // From the simulator's record, over the read: the settings requests
    // asked, the line time they took (from a request's first byte on the line
    // to its answer's last), and that of the device's other requests.
    size_t readRequests = 0;
    int64_t readLineMs = 0, deviceLineMs = 0;
    // The read's settings requests by their command ("GET", "CAR", ...), and
    // how many of them differ (each setting asked once: all of them).
    std::map<std::string, size_t> readCommands;
    size_t readDistinct = 0;
    // The longest stretch without a row of each other device over the read,
    // the rows it wrote then, and, from the simulator's record, the settings
    // requests it was asked then (the pH's re-read) and their line time.
    struct Rows {
        int slot = 0;
        int64_t longestGapMs = 0;
        size_t rows = 0;
        size_t settingsRequests = 0;
        int64_t settingsLineMs = 0;
    };
    std::vector<Rows> others;

    LoggingSite site;
    // Run every tick while the editor is open, after the watch.
    std::function<void()> onTick;

private:
    void Watch();
    void CountOthersRows();

    Site kind_;
    class SettingsEditorFrame* editor_ = nullptr;
};

}  // namespace TestSupport
