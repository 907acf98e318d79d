// A settings editor's read on a late line, as the operator meets it: the
// window's alarm lamp follows the instrument within the bound of its status
// reads, the editor says how far its read has come, and the read takes its
// share of the line. Each site starts from a fresh program folder and Connect
// All; the program's own timer slots run on its manual clock, so the minutes
// measured pass in seconds.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>

#include "EditorBesideLateDevices.h"
#include "TurnLog.h"
#include "engine/EngineState.h"
#include "services/LanguageTexts.h"
#include "sim/Instrument.h"

using TestSupport::EditorBesideLateDevices;

namespace {

constexpr int PeriodS = 30;
constexpr int UpToDate = 1702;  // "Settings are up to date."

}  // namespace

// The KV 671 answering 1.5 s late, its status period 10 s, its editor open
// beside a pH controller answering 1.5 s late whose ten-minute re-read runs
// and a KV 880 answering 1.8 s late, both logging every 30 s. The instrument
// raises and clears its alarm every 50 s while the editor reads: each time
// the lamp follows within the status reads' bound. A status read goes out in
// the first turn of its device that begins after it falls due; so a change
// shows within the status period (until the read falls due), the longest
// stretch the line's bound allows from the start of one turn of the device
// to the start of the next (its own turn, one turn of each other device and
// once more the longest, each as long as the longest seen), its status
// pair's two answers (each within its 2000 ms time-out) and the one-second
// tick that shows it.
TEST(StatusLamps, TheKV671LampWithinItsBoundBesideItsEditorAndTwoLateDevices) {
    EditorBesideLateDevices e(EditorBesideLateDevices::Site::KV671BesideTwo, PeriodS);
    ASSERT_TRUE(e.Start());
    TestSupport::TurnLog turns;
    e.onTick = [&] { turns.Look(); };
    ASSERT_TRUE(e.ReadWithEditor(900, 50)) << "the editor did not open";
    ASSERT_NE(e.readDoneAt, 0) << "the read was not over in 15 minutes";
    ASSERT_EQ(e.statusPeriodMs, 10000);
    const int64_t between = turns.BoundBetweenTurns(EditorBesideLateDevices::Editor);
    const int64_t bound = e.statusPeriodMs + between + 2 * 2000 + 1000;
    RecordProperty("bound_between_turns_ms", static_cast<int>(between));
    RecordProperty("lamp_bound_ms", static_cast<int>(bound));
    ASSERT_GE(e.changes.size(), 6u);
    int64_t longest = 0;
    for (const EditorBesideLateDevices::AlarmChange& c : e.changes) {
        SCOPED_TRACE(testing::Message() << "alarm " << (c.on ? "raised" : "cleared") << " at "
                                        << (c.at - e.openedAt) / 1000.0 << " s; bound " << bound << " ms");
        if (c.lamp == 0) {
            // The last change may come as the read ends.
            EXPECT_GE(c.at + bound, e.site.Now()) << "the lamp never followed";
            continue;
        }
        EXPECT_LE(c.lamp - c.at, bound);
        longest = std::max(longest, c.lamp - c.at);
    }
    RecordProperty("longest_lamp_delay_ms", static_cast<int>(longest));
    RecordProperty("read_ms", static_cast<int>(e.readDoneAt - e.openedAt));
    RecordProperty("read_requests_line_ms", static_cast<int>(e.readLineMs));
    RecordProperty("device_other_line_ms", static_cast<int>(e.deviceLineMs));
    for (const auto& r : e.others) RecordProperty("slot" + std::to_string(r.slot) + "_gap_ms", static_cast<int>(r.longestGapMs));
    // On the wire: the status read asked every status period goes out within
    // one stretch between the device's turns and its pair after it fell due,
    // so no two come further apart than that and the period.
    const kvsim::Instrument& inst = e.site.site.Instrument(EditorBesideLateDevices::Editor);
    double previous = 0, widest = 0;
    for (size_t i = 0; i < inst.requests.size(); ++i) {
        if (inst.requests[i].find("STS") == std::string::npos || inst.requestTimes[i] < e.openedAt) continue;
        if (previous > 0) widest = std::max(widest, inst.requestTimes[i] - previous);
        previous = inst.requestTimes[i];
    }
    RecordProperty("widest_status_interval_ms", static_cast<int>(widest));
    EXPECT_LE(widest, static_cast<double>(e.statusPeriodMs + between + 2 * 2000));
}

// The KV 880's editor, the device answering 1.8 s late beside a conductivity
// controller answering 1.5 s late and logging every 30 s. Through its status
// line the editor tells how far its read has come ("Reading settings from the
// instrument... 12 of 109"): the count of settings read goes up one at a time
// to all of them ("112 of 112"), then the settings are up to date. The read takes no more
// than twice the line time of the device's own requests meanwhile (the
// read's and its status reads and readings, from the simulator's record),
// and the logging device keeps a row every period.
TEST(EditorPace, TheKV880EditorTellsItsProgressAndReadsWithinTwiceItsLineTime) {
    EditorBesideLateDevices e(EditorBesideLateDevices::Site::KV880BesideOne, PeriodS);
    ASSERT_TRUE(e.Start());
    ASSERT_TRUE(e.ReadWithEditor(900, 0)) << "the editor did not open";
    ASSERT_NE(e.readDoneAt, 0) << "the read was not over in 15 minutes";

    const std::regex count(std::regex_replace(LanguageTexts(1700), std::regex(R"([.])"), R"(\.)") + R"( (\d+) of (\d+))");
    int last = -1, total = 0, counts = 0;
    for (const std::string& text : e.statusTexts) {
        std::smatch m;
        if (!std::regex_search(text, m, count)) continue;
        const int done = std::stoi(m[1]), asked = std::stoi(m[2]);
        SCOPED_TRACE(text);
        EXPECT_GE(done, last) << "the count goes up";
        EXPECT_LE(done, asked);
        if (total == 0) total = asked;
        EXPECT_EQ(asked, total) << "the read's size stays";
        last = done;
        ++counts;
    }
    SCOPED_TRACE(testing::Message() << e.statusTexts.size() << " texts, " << e.readRequests << " settings requests");
    EXPECT_EQ(static_cast<size_t>(total), e.readRequests) << "every settings request of the read counted";
    EXPECT_GE(counts, total / 2) << "the count shown as the read went on";
    EXPECT_EQ(last, total) << "up to the last read";
    EXPECT_EQ(e.statusTexts.back(), "   " + LanguageTexts(UpToDate));

    const int64_t took = e.readDoneAt - e.openedAt;

    RecordProperty("read_ms", static_cast<int>(took));
    RecordProperty("read_requests_line_ms", static_cast<int>(e.readLineMs));
    RecordProperty("device_other_line_ms", static_cast<int>(e.deviceLineMs));
    EXPECT_LE(took, 2 * (e.readLineMs + e.deviceLineMs));
    for (const EditorBesideLateDevices::Rows& r : e.others) {
        RecordProperty("slot" + std::to_string(r.slot) + "_longest_gap_ms", static_cast<int>(r.longestGapMs));
        EXPECT_LE(r.longestGapMs, 2 * PeriodS * 1000) << "slot " << r.slot;
    }
    EXPECT_EQ(e.site.Breaches(), "") << "every due sample of the others has its row";
}
