// A logging device lost while it answered (one request left unanswered
// through its sends) keeps the sample that falls due before its try's
// outcome; taken back, that sample's round gets the line first. A fresh
// program folder, Connect All, logging chosen in the device's options; the
// program's own timer slots run on its manual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "FreshSite.h"
#include "RowStamps.h"
#include "SimRequests.h"
#include "TurnLog.h"
#include "engine/EngineState.h"
#include "logs/DeviceLogFiles.h"
#include "platform/Clock.h"

using TestSupport::FreshSite;

// A pH controller logging every 10 s beside three conductivity controllers
// answering 1.5 s late, whose rounds and settings reads keep the line busy:
// a round robin of the four takes longer than the period. Six times the pH
// controller leaves its temperature request unanswered through its three
// sends, is lost, tried at its next poll round and taken back. Its kept
// sample's round goes out at the first turn after it is back: no later than
// the end of the turn then on the line (the longest turn of another device),
// not behind each device queued before it in the round robin.
TEST(KeptRound, ADeviceTakenBackAsksItsKeptRoundAtItsNextTurn) {
    constexpr int Partly = 1;
    FreshSite site({{"ph", 1}, {"ec", 2}, {"ec", 3}, {"ec", 4}});
    ASSERT_TRUE(site.ConnectAll());
    ASSERT_TRUE(site.LogEvery(Partly, 10, Global::DefaultLogFileName(Partly)));
    ASSERT_TRUE(site.wire.RunUntil([] { return !TestSupport::SheetRows(Partly, 2).empty(); }, 90));
    for (int s = 2; s <= 4; ++s) site.Instrument(s).fault = {kvsim::Fault::Late, -1, 1500};
    site.wire.RunSeconds(30);

    TestSupport::TurnLog turns;
    int64_t back = 0;
    int16_t answering = Devices[Partly].Answering;
    site.wire.onTick = [&] {
        turns.Look();
        if (answering == 0 && Devices[Partly].Answering != 0) back = Platform::TickMs();
        answering = Devices[Partly].Answering;
    };
    std::vector<int64_t> waits;
    for (int fault = 0; fault < 6; ++fault) {
        SCOPED_TRACE(testing::Message() << "fault " << fault + 1);
        site.Instrument(Partly).fault = {kvsim::Fault::Silent, 3, 0, "", 0, "TMR"};
        ASSERT_TRUE(site.wire.RunUntil([] { return Devices[Partly].Answering == 0; }, 60)) << "lost";
        back = 0;
        ASSERT_TRUE(site.wire.RunUntil([&] { return back != 0; }, 60)) << "taken back";
        const size_t mark = site.Requests(Partly);
        ASSERT_TRUE(site.wire.RunUntil([&] { return site.AskedForReadingSince(Partly, mark); }, 60));
        waits.push_back(Platform::TickMs() - back);
        site.wire.RunSeconds(15);
    }
    site.wire.onTick = nullptr;

    int64_t longestOther = 0;
    for (int s = 2; s <= 4; ++s) longestOther = std::max(longestOther, turns.LongestTurn(s));
    std::string all;
    for (int64_t w : waits) all += " " + std::to_string(w);
    SCOPED_TRACE("its readings asked after it was back, ms:" + all);
    RecordProperty("kept_round_after_back_ms_longest", static_cast<int>(*std::max_element(waits.begin(), waits.end())));
    // The tick that finds it back queues the round; the next turn is its own.
    for (int64_t w : waits) EXPECT_LE(w, longestOther + 20) << "the longest turn of another device " << longestOther << " ms";
}
