// The Hayes AT layer against the simulated modem on a pseudo-terminal, on the
// program's clock: how an answer is taken, every dial result, flow control and
// identity, the configuration string, the hang-up and its retry, the wait for the
// remote unit, and the carrier.
#include <gtest/gtest.h>

#include <set>

#include "DialogueRun.h"
#include "ModemFixture.h"
#include "engine/CommLink.h"
#include "engine/EngineState.h"
#include "links/ModemLinkState.h"
#include "links/ModemPI.h"
#include "platform/Ini.h"
#include "platform/SerialPort.h"
#include "registry/NetConfig.h"
#include "services/Globals.h"

using ModemTest::Line;
using TestSupport::RunDialogue;

namespace {

Platform::SerialPort& Port() { return Comm::MSComm1(); }

const std::string Init = "AT&FV1&D0&C1X3E0S7=120";
const std::string DialString = "ATDT<Data phone number>";

}  // namespace

TEST(ModemPI, GetTokenSkipsSeparatorsInARowAndAtTheFront) {
    struct Case {
        const char* text;
        const char* separator;
        int n;
        const char* piece;
    };
    const Case cases[] = {
        {"ATX1 AT&W", " ", 1, "ATX1"},  {"ATX1 AT&W", " ", 2, "AT&W"},     {"ATX1 AT&W", " ", 3, ""},
        {"  ATX1   AT&W ", " ", 1, "ATX1"}, {"  ATX1   AT&W ", " ", 2, "AT&W"}, {"  ATX1   AT&W ", " ", 3, ""},
        {"", " ", 1, ""},               {"a,b,,c", ",", 3, "c"},          {"single", " ", 1, "single"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ModemPI::GetToken(c.text, c.separator, c.n), c.piece) << c.text << " #" << c.n;
}

TEST(ModemPI, AnAnswerIsCompleteAfterItsLineEndAndATenthOfASecondOfSilence) {
    struct Send {
        double atMs;
        std::string bytes;
    };
    struct Case {
        const char* name;
        std::vector<Send> sends;
        int timeoutMs;
        std::string answer;
        int minMs, maxMs;  // how long the read took
    };
    const std::string stream(600, 'x');
    const std::vector<Case> cases = {
        {"verbose result", {{0, "\r\nOK\r\n"}}, 5000, "OK", 100, 250},
        {"waits for the line end", {{0, "\r\nOK"}, {400, "\r\n"}}, 5000, "OK", 500, 650},
        {"lone ring-back report dropped", {{0, "\r\nRING BACK\r\n"}, {800, "\r\nCONNECT 9600\r\n"}}, 5000,
         "CONNECT 9600", 900, 1050},
        {"ring-back inside other text kept", {{0, "\r\nBUSY RING BACK\r\n"}}, 5000, "BUSY RING BACK", 100, 250},
        {"silence", {}, 3000, "", 3000, 3020},
        {"no line end: the time-out ends it", {{0, "OK"}}, 1000, "OK", 1000, 1020},
        {"a stream is cut after 550 characters", {{0, stream}}, 5000, stream, 0, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Line line;
        for (const Send& s : c.sends) line.modem.Send(s.bytes, s.atMs);
        const int64_t start = line.clock.TickMs();
        EXPECT_EQ(RunDialogue(ModemPI::ReadAnswer(Port(), c.timeoutMs)), c.answer);
        const int64_t took = line.clock.TickMs() - start;
        EXPECT_GE(took, c.minMs);
        EXPECT_LE(took, c.maxMs);
    }
}

TEST(ModemPI, ACancelReturnsWhatWasReadUntouched) {
    Line line;
    line.modem.Send("\r\nRING", 0);
    line.onEvents = [&] {
        if (line.clock.TickMs() > 1500) ModemCancelRequested = true;
    };
    EXPECT_EQ(RunDialogue(ModemPI::ReadAnswer(Port(), 10000)), "RING");
}

TEST(ModemPI, EveryDialResultFromTheModemsReply) {
    struct Case {
        const char* name;
        std::function<void(Line&)> script;
        std::string dialString;
        std::string number;
        int16_t result;
        bool dialled;
    };
    auto reply = [](std::string text, bool ringBack = false) {
        return [text, ringBack](Line& l) {
            l.modem.defaultDial.result = text;
            l.modem.defaultDial.ringBackFirst = ringBack;
        };
    };
    const std::vector<Case> cases = {
        {"connect", reply("CONNECT 9600"), DialString, "0123456", DialResults::Connected, true},
        {"ring back, then connect", reply("CONNECT 9600", true), DialString, "0123456", DialResults::Connected, true},
        {"busy", reply("BUSY"), DialString, "0123456", DialResults::Busy, true},
        {"no carrier", reply("NO CARRIER"), DialString, "0123456", DialResults::NoCarrier, true},
        {"no dial tone", reply("NO DIALTONE"), DialString, "0123456", DialResults::NoDialtone, true},
        {"no answer", reply("NO ANSWER"), DialString, "0123456", DialResults::NoAnswer, true},
        {"a failure text compared whole", reply("NO CARRIER "), DialString, "0123456", DialResults::OtherAnswer, true},
        {"no reply to the dial", reply(""), DialString, "0123456", DialResults::NoDialAnswer, true},
        {"a modem that answers nothing", [](Line& l) { l.modem.silent = true; }, DialString, "0123456",
         DialResults::NoInitAnswer, false},
        {"init string refused: the dial goes on", [&](Line& l) { l.modem.refused.insert(Init); }, DialString,
         "0123456", DialResults::Connected, true},
        {"connect behind a receive overflow",
         [](Line& l) {
             l.onEvents = [&l] {
                 if (l.modem.Carrier()) SerialRxOverflow = -1;
             };
         },
         DialString, "0123456", DialResults::OtherAnswer, true},
        {"empty dial string", nullptr, "", "0123456", DialResults::BadDialString, false},
        {"dial string without the number", nullptr, "ATDT5551234", "0123456", DialResults::NoPlaceholder, false},
        {"number with a command in it", nullptr, DialString, "0123;H", DialResults::BadDialString, false},
        {"number with a line end in it", nullptr, DialString, "0123\rATZ", DialResults::BadDialString, false},
        {"every dial character", nullptr, DialString, "+1 (555) 123-4567,,W*#!@P9T", DialResults::Connected, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Line line;
        if (c.script) c.script(line);
        Port().SetRTSEnable(false);
        std::string transcript = "left over";
        const int16_t result = RunDialogue(ModemPI::Dial(c.number, Init, c.dialString, transcript, Port(), true));
        EXPECT_EQ(result, c.result);
        EXPECT_FALSE(Port().RTSEnable()) << "RTS restored";
        ASSERT_EQ(line.modem.dialled.size(), c.dialled ? 1u : 0u);
        if (c.dialled) {
            EXPECT_TRUE(line.modem.rtsWhenDialled[0]);
            std::string number = c.number;
            EXPECT_EQ(line.modem.dialled[0], number);
            EXPECT_NE(transcript.find("ATDT" + c.number + "\r\n"), std::string::npos) << transcript;
        }
        if (c.result != DialResults::NoInitAnswer) {
            // Echo off, the init string, echo off again and flow control off come
            // before any dial.
            ASSERT_GE(line.modem.commands.size(), 4u);
            EXPECT_EQ(line.modem.commands[0], "ATE0");
            EXPECT_EQ(line.modem.commands[1], Init);
            EXPECT_EQ(line.modem.commands[2], "ATE0");
            EXPECT_EQ(line.modem.commands[3], "AT&K0");
        }
        EXPECT_EQ(transcript.find("left over"), std::string::npos);
        SerialRxOverflow = 0;
    }
}

namespace {

// Each init string the modem choice offers (as Set builds it: the string
// before "<cr>" and the make's flow-control-off string), and bare factory
// resets an operator may type, which turn the modem's echo on again.
std::vector<std::string> InitStringsToTry() {
    const std::string ini = std::string(KV_SOURCE_DIR) + "/data/modems.ini";
    std::set<std::string> inits{"AT&F", "AT&F1&K0", "ATZ"};
    for (const std::string& section : Platform::ProfileSectionNames(ini)) {
        std::string flowOff;
        Platform::ReadProfileString(ini, section, "FlowControlOffString", "", flowOff, 255);
        for (int j = 1; j <= 9; ++j) {
            std::string init;
            Platform::ReadProfileString(ini, section, "InitString" + std::to_string(j), "", init, 255);
            if (!init.empty()) inits.insert(init.substr(0, init.find("<cr>")) + flowOff);
        }
    }
    EXPECT_GE(inits.size(), 6u) << "the shipped strings were read";
    return {inits.begin(), inits.end()};
}

}  // namespace

// Whatever the init string does to the echo, and whether the modem echoes to
// begin with: the dial connects, the hang-up is confirmed, and a configuration
// string is judged by the modem's answers, never by the echo of a command.
TEST(ModemPI, EveryInitStringDialsHangsUpAndConfiguresWithEchoOnOrOff) {
    for (const std::string& init : InitStringsToTry()) {
        for (const bool echo : {false, true}) {
            SCOPED_TRACE(init + (echo ? ", echo on" : ", echo off"));
            Line line(40);  // coarser steps: the waits here are seconds long
            line.modem.SetEcho(echo);
            std::string t;
            ASSERT_EQ(RunDialogue(ModemPI::Dial("0123456", init, DialString, t, Port(), false)),
                      DialResults::Connected)
                << t;
            EXPECT_FALSE(line.modem.Echo()) << "echo is off again after the init string";
            EXPECT_EQ(line.modem.commands, (std::vector<std::string>{"ATE0", init, "ATE0", "AT&K0", "ATDT0123456"}));

            // The modem may have been reset while the call stood.
            line.modem.SetEcho(echo);
            EXPECT_TRUE(RunDialogue(ModemPI::HangUp(Port(), false)));
            EXPECT_FALSE(line.modem.Carrier());
            EXPECT_EQ(line.modem.hangUps, 1);

            line.modem.SetEcho(echo);
            EXPECT_TRUE(RunDialogue(ModemPI::SendConfiguration(init + " ATS0=0", t, Port(), false)));
            EXPECT_EQ(t, "ATE0\r\n" + init + "\r\nOK\r\nATS0=0\r\nOK\r\n");
        }
    }
}

// A dial cancelled (End Call, Disconnect All) while the modem still dials is
// stopped at the modem: a character ends its dial, and its answer goes to the
// transcript; once the modem's CONNECT is on its way there is no dial to stop,
// and the call is the hang-up's. A second click as the modem stops is the
// same cancel: the modem's answer is read whole, and none is left for the
// hang-up that follows. The hang-up after it: a modem that answered "NO
// CARRIER" is out of any call and gets "ATH" at once; a call is escaped from
// first, after the guard times.
TEST(ModemPI, ACancelledDialStopsTheModemWhileItStillDials) {
    struct Case {
        const char* name;
        bool connectOnItsWay;     // cancelled as the CONNECT is read, else while the modem dials
        bool clickedAgain;        // cancelled again once the modem has been told to stop
        int abortedDials;
        bool carrier;
        std::string sentAfterDial;  // what reached the modem after the dial command
        const char* transcriptAfterDial;  // the modem's answer, as the transcript has it
        std::string hangUp;         // what the hang-up after it sends
        int64_t hangUpMinMs, hangUpMaxMs;
    };
    const Case cases[] = {
        {"the modem still dials", false, false, 1, false, "\r", "\r\nNO CARRIER\r\n", "ATH\r", 100, 300},
        {"its CONNECT on its way", true, false, 0, true, "", "CONNECT 9600\r\n\r\n", "+++ATH\r", 6100, 6400},
        {"clicked again as the modem stops", false, true, 1, false, "\r", "\r\nNO CARRIER\r\n", "ATH\r", 100, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Line line;
        line.modem.defaultDial.delayMs = c.connectOnItsWay ? 3000 : 30000;
        int clicks = 0;
        line.onEvents = [&] {
            if (clicks == 0 && (c.connectOnItsWay ? line.modem.Carrier() : !line.modem.dialled.empty())) {
                ModemCancelRequested = true;
                ++clicks;
            } else if (clicks == 1 && c.clickedAgain && line.modem.abortedDials > 0) {
                ModemCancelRequested = true;
                ++clicks;
            }
        };
        std::string transcript;
        EXPECT_EQ(RunDialogue(ModemPI::Dial("0123456", Init, DialString, transcript, Port(), false)),
                  DialResults::Cancelled);
        EXPECT_FALSE(ModemCancelRequested);
        EXPECT_LT(line.clock.TickMs(), 10000);
        line.RunMs(500);
        EXPECT_EQ(line.modem.abortedDials, c.abortedDials);
        EXPECT_EQ(line.modem.Carrier(), c.carrier);
        const std::string dialLine = "ATDT0123456\r";
        const size_t at = line.modem.received.rfind(dialLine);
        ASSERT_NE(at, std::string::npos);
        EXPECT_EQ(line.modem.received.substr(at + dialLine.size()), c.sentAfterDial);
        const size_t dialed = transcript.rfind("ATDT0123456\r\n");
        ASSERT_NE(dialed, std::string::npos);
        EXPECT_EQ(transcript.substr(dialed + dialLine.size() + 1), c.transcriptAfterDial);
        EXPECT_EQ(clicks, c.clickedAgain ? 2 : 1);

        line.onEvents = nullptr;
        const size_t sent = line.modem.received.size();
        const int64_t start = line.clock.TickMs();
        EXPECT_TRUE(RunDialogue(ModemPI::HangUp(Port(), false)));
        const int64_t took = line.clock.TickMs() - start;
        EXPECT_EQ(line.modem.received.substr(sent), c.hangUp);
        EXPECT_GE(took, c.hangUpMinMs);
        EXPECT_LE(took, c.hangUpMaxMs);
        EXPECT_FALSE(line.modem.Carrier());
        EXPECT_FALSE(ModemOutOfCall) << "taken by the hang-up";
    }
}

TEST(ModemPI, FlowControlAndIdentityQueries) {
    // Each case starts as a dial does: echo off.
    auto echoOff = [](Line& line) {
        std::string t;
        RunDialogue(ModemPI::EchoOff(Port(), t));
        line.modem.commands.clear();
    };
    {
        SCOPED_TRACE("AT&K0 refused: AT\\Q0 follows");
        Line line;
        line.modem.refused.insert("AT&K0");
        echoOff(line);
        std::string t;
        RunDialogue(ModemPI::FlowControlOff(Port(), t));
        EXPECT_EQ(line.modem.commands, (std::vector<std::string>{"AT&K0", "AT\\Q0"}));
    }
    {
        SCOPED_TRACE("AT&K0 unanswered: nothing follows");
        Line line;
        line.modem.unanswered.insert("AT&K0");
        echoOff(line);
        std::string t;
        RunDialogue(ModemPI::FlowControlOff(Port(), t));
        EXPECT_EQ(line.modem.commands, std::vector<std::string>{"AT&K0"});
    }
    {
        SCOPED_TRACE("identity: stops at the first unanswered ATI");
        Line line;
        line.modem.unanswered.insert("ATI3");
        echoOff(line);
        std::string t;
        RunDialogue(ModemPI::QueryModemInfo(Port(), t));
        EXPECT_EQ(line.modem.commands, (std::vector<std::string>{"AT&V", "ATI0", "ATI1", "ATI2", "ATI3"}));
        EXPECT_NE(t.find("ACTIVE PROFILE"), std::string::npos);
    }
}

TEST(ModemPI, AConfigurationStringIsSentCommandByCommand) {
    {
        SCOPED_TRACE("one command refused");
        Line line;
        line.modem.refused.insert("AT&W");
        std::string t;
        EXPECT_FALSE(RunDialogue(ModemPI::SendConfiguration("ATX1  AT&W ATS0=1", t, Port(), false)));
        EXPECT_EQ(line.modem.commands, (std::vector<std::string>{"ATE0", "ATX1", "AT&W", "ATS0=1"}));
        EXPECT_NE(t.find("AT&W\r\nERROR\r\n"), std::string::npos) << t;
    }
    {
        SCOPED_TRACE("empty");
        Line line;
        std::string t;
        EXPECT_TRUE(RunDialogue(ModemPI::SendConfiguration("", t, Port(), false)));
        EXPECT_EQ(line.modem.commands, std::vector<std::string>{"ATE0"});
    }
}

TEST(ModemPI, HangUpTriesTwice) {
    struct Case {
        int silences;
        bool confirmed;
        size_t aths;
    };
    for (const Case c : {Case{0, true, 1}, Case{1, true, 2}, Case{2, false, 2}}) {
        SCOPED_TRACE(c.silences);
        Line line;
        std::string t;
        ASSERT_EQ(RunDialogue(ModemPI::Dial("0123456", Init, DialString, t, Port(), false)), DialResults::Connected);
        ASSERT_TRUE(line.modem.Carrier());
        line.modem.commands.clear();
        line.modem.hangUpSilences = c.silences;
        CelvoxSessionActive = true;
        const int64_t start = line.clock.TickMs();
        EXPECT_EQ(RunDialogue(ModemPI::HangUp(Port(), false)), c.confirmed);
        EXPECT_EQ(line.modem.commands, std::vector<std::string>(c.aths, "ATH"));
        EXPECT_EQ(line.modem.escapes, 1) << "the escape is taken after the guard time";
        EXPECT_EQ(line.modem.Carrier(), c.silences >= 2);
        EXPECT_EQ(CelvoxSessionActive, !c.confirmed);
        // The guard times: 3 s of silence before and after "+++".
        EXPECT_GE(line.clock.TickMs() - start, 6000);
        CelvoxSessionActive = false;
    }
}

TEST(ModemPI, WaitingForTheRemoteUnitAfterAConnect) {
    struct Case {
        const char* name;
        std::string farEnd;
        std::function<void(Line&)> during;
        std::string reply;
    };
    const std::vector<Case> cases = {
        {"ready prompt", "RDY\r\n", nullptr, "RDY"},
        {"ready prompt with a challenge", "RDY12345\r\n", nullptr, "RDY12345"},
        {"more than 50 characters", std::string(60, 'z'), nullptr, "RX_OVERFLOW"},
        {"carrier lost", "", [](Line& l) { l.modem.DropCarrier(); }, "NO CARRIER"},
        {"the operator ended the call", "", [](Line&) { EndCallRequested = true; }, "END_CALL"},
        {"nothing", "", nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Line line;
        line.modem.defaultDial.farEndText = c.farEnd;
        std::string t;
        ASSERT_EQ(RunDialogue(ModemPI::Dial("0123456", Init, DialString, t, Port(), false)), DialResults::Connected);
        if (c.during) c.during(line);
        const int64_t start = line.clock.TickMs();
        EXPECT_EQ(RunDialogue(ModemPI::ReadCallProgress(Port(), 30000)), c.reply);
        if (c.reply == "RDY") EXPECT_GT(line.clock.TickMs() - start, 300);
        if (c.reply.empty()) EXPECT_GE(line.clock.TickMs() - start, 30000);
        EndCallRequested = false;
    }
}

TEST(ModemPI, TheUnitsReadyPromptInTheDialReply) {
    Line line;
    CelvoxLink = -1;
    line.modem.defaultDial.result = "CONNECT 9600\r\nRDYab123";
    std::string t;
    EXPECT_EQ(RunDialogue(ModemPI::Dial("0123456", Init, DialString, t, Port(), false)), DialResults::Connected);
    EXPECT_TRUE(CelvoxReadySeen);
    EXPECT_EQ(CelvoxChallenge, "ab123");
}

TEST(ModemPI, CarrierOnlyOnAnOpenPort) {
    Line line;
    std::string t;
    ASSERT_EQ(RunDialogue(ModemPI::Dial("0123456", Init, DialString, t, Port(), false)), DialResults::Connected);
    EXPECT_TRUE(ModemPI::CarrierHeld(Port()));
    line.modem.DropCarrier();
    EXPECT_FALSE(ModemPI::CarrierHeld(Port()));
    Port().SetPortOpen(false);
    EXPECT_FALSE(ModemPI::CarrierHeld(Port()));
    EXPECT_FALSE(Port().PortOpen());
}
