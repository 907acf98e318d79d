// A GPRS unit named by its host name: the log-in's dialogue looks the name up
// without holding the program (its events, and the main window's timers with
// them, run on meanwhile) and then connects and greets the unit; a name the
// name server does not know ends the log-in with the connection's message.
#include <gtest/gtest.h>

#include "CellularFixture.h"
#include "DialogueRun.h"
#include "HeldHostLookup.h"
#include "engine/CommLink.h"
#include "links/CelvoxPI.h"
#include "links/ModemLinkState.h"
#include "links/TcpUI.h"
#include "platform/MessageBox.h"
#include "platform/TcpClient.h"
#include "platform/Trace.h"
#include "registry/NetConfig.h"
#include "registry/NetworkTree.h"
#include "services/LanguageTexts.h"

using CellularTest::UnitLine;
using Platform::TcpClient;
using TestSupport::HeldHostLookup;
using TestSupport::RunDialogue;

TEST(GprsHostName, TheNameIsLookedUpWhileTheProgramRunsOn) {
    UnitLine line{20};
    line.UseGprsUnit();
    SelectedLocationAddress = "gprs-unit.example";
    const auto held = HeldHostLookup::Install();
    // The lookup is let go after 2 s of the program's clock, events running all along.
    int passesWhileLooking = 0;
    int64_t lookupStart = -1;
    line.onEvents = [&] {
        TcpClient& ws = Comm::WS();
        if (ws.State() != TcpClient::ResolvingHost) return;
        if (lookupStart < 0) lookupStart = line.clock.TickMs();
        ++passesWhileLooking;
        if (line.clock.TickMs() - lookupStart >= 2000) {
            held->Release();
            ASSERT_TRUE(TestSupport::LookupEnds(ws));
        }
    };
    int16_t state = 1;
    EXPECT_EQ(RunDialogue(TcpUI::ConnectGprsUnit(state)), TcpUI::GprsReady);
    EXPECT_EQ(held->calls, 1);
    EXPECT_EQ(held->Asked(), "gprs-unit.example");
    EXPECT_GE(passesWhileLooking, 2000 / 20);
    EXPECT_EQ(line.unit.connections, 1);
    EXPECT_EQ(line.unit.greetings, 1);
    EXPECT_EQ(Comm::WS().State(), TcpClient::Connected);
    EXPECT_TRUE(line.boxes.shown.empty());
}

// The debug trace tells what happened: the name was not found (nothing was
// refused).
TEST(GprsHostName, ANameNobodyKnowsEndsTheLogInWithTheConnectionsMessage) {
    UnitLine line{20};
    DebugMode = -1;
    line.UseGprsUnit();
    SelectedLocationAddress = "no-such-unit.example";
    const auto held = HeldHostLookup::Install(false);
    held->Release();
    line.onEvents = [&] {
        if (Comm::WS().State() == TcpClient::ResolvingHost) ASSERT_TRUE(TestSupport::LookupEnds(Comm::WS()));
    };
    EXPECT_FALSE(RunDialogue(CelvoxPI::ConnectCelvox(Comm::MSComm1())));
    ASSERT_EQ(line.boxes.shown.size(), 1u);
    EXPECT_EQ(line.boxes.shown[0].prompt, LanguageTexts(5326));
    EXPECT_EQ(line.boxes.shown[0].style, Platform::MbCritical);
    EXPECT_EQ(held->calls, 1) << "told at once, not after six attempts";
    EXPECT_EQ(line.unit.connections, 0);
    EXPECT_FALSE(CelvoxReadySeen);
    const std::string trace = line.folder.ReadFile("debug.log");
    DebugMode = 0;
    EXPECT_NE(trace.find("host name not found: no-such-unit.example"), std::string::npos) << trace;
    EXPECT_EQ(trace.find("refused"), std::string::npos) << trace;
}
