// The supervisor's side of the modem detection: the report read into
// DetectedModems, and the run of the tool with its time limit.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <csignal>
#include <functional>
#include <optional>

#include "EngineReset.h"
#include "TestSupport.h"
#include "engine/CommLink.h"
#include "engine/EngineState.h"
#include "links/ModemDetection.h"

namespace {

std::string Report(const std::vector<std::string>& lines) {
    std::string text = "\r\n";
    for (const std::string& l : lines) text += l + "\r\n";
    return text;
}

// One row the reader should leave in DetectedModems. A port of 0 is expected where the report
// gives no usable port, and the length of inits is also compared with InitStringCount.
struct Expected {
    std::string model;
    int port;
    std::vector<std::string> inits;
    std::string flowOff;
};

// The name becomes the last part of the test's name, so it must be unique and hold only letters,
// digits or underscores, as GoogleTest requires.
struct ReaderCase {
    const char* name;
    std::string report;  // empty: no report at all
    std::vector<Expected> modems;
};

std::vector<ReaderCase> ReaderCases() {
    std::vector<std::string> many = {"[General]", "ModemsNo=25", ""};
    for (int i = 1; i <= 25; ++i)
        for (const std::string& l : {"[Modem" + std::to_string(i) + "]", "Model=M" + std::to_string(i),
                                     std::string("Port=COM1"), std::string("FlowControlOffString=&K0"), std::string()})
            many.push_back(l);
    // Of the 25 modems reported, M1 to M21 are expected in order; M22 to M25 are dropped.
    std::vector<Expected> first21;
    for (int i = 1; i <= 21; ++i) first21.push_back({"M" + std::to_string(i), 1, {}, "&K0"});
    std::vector<std::string> thirteen = {"[General]", "ModemsNo=1", "", "[Modem1]", "Model=Big", "Port=COM2",
                                         "InitStringNo=13"};
    std::vector<std::string> eleven;
    for (int j = 1; j <= 13; ++j) {
        thirteen.push_back("InitString" + std::to_string(j) + "=AT" + std::to_string(j) + "<cr>");
        if (j <= 11) eleven.push_back("AT" + std::to_string(j));
    }
    // This line follows the two surplus init strings, and the case still expects &K0: cutting the
    // list at eleven must not cost the modem its flow control text.
    thirteen.push_back("FlowControlOffString=&K0");

    // Expected rows close up: when [Modem1] is dropped or [Modem2] is absent, the next modem takes
    // the free place. In the first case "  ATZ <CR> trailing" must become "ATZ", so the text is
    // cut at the marker in either letter case and trimmed. "Not found" drops a modem only as its
    // flow control text; as a model it is kept as it stands. "com 12" gives 12, while COM300 gives
    // 0. A count of 40000 does not fit in 16 signed bits, whose largest value is 32767.
    return {
        {"FlowControlNotFoundDropsTheModem",
         Report({"[General]", "OperativeSystem=Linux", "ModemsNo=2", "", "[Modem1]", "Model=Old One", "Port=COM1",
                 "InitStringNo=1", "InitString1=ATZ<cr>", "FlowControlOffString=Not found", "", "[Modem2]",
                 "Model=  U.S. Robotics 56K  ", "Port=COM3", "InitStringNo=2", "InitString1=AT&F1E0<cr>  ",
                 "InitString2=  ATZ <CR> trailing", "FlowControlOffString= &H0&R1&I0 ", "", ""}),
         {{"U.S. Robotics 56K", 3, {"AT&F1E0", "ATZ"}, "&H0&R1&I0"}}},
        {"NoFlowControlLineKeepsTheModem",
         Report({"[General]", "ModemsNo=1", "", "[Modem1]", "Model=Not found", "Port=Not found", "InitStringNo=1",
                 "InitString1=AT&F", ""}),
         {{"Not found", 0, {"AT&F"}, ""}}},
        {"PortsThatAreNoNumber",
         Report({"[General]", "ModemsNo=4", "", "[Modem1]", "Model=A", "Port=com 12", "", "[Modem2]", "Model=B",
                 "Port=COMX", "", "[Modem3]", "Model=C", "Port=COM300", "", "[Modem4]", "Model=D", "Port=CO", ""}),
         {{"A", 12, {}, ""}, {"B", 0, {}, ""}, {"C", 0, {}, ""}, {"D", 0, {}, ""}}},
        {"CountThatIsNoNumberMeansNoModem",
         Report({"[General]", "ModemsNo=two", "", "[Modem1]", "Model=A", "Port=COM1", ""}), {}},
        {"CountBeyondTheSections",
         Report({"[General]", "ModemsNo=3", "", "[Modem1]", "Model=A", "Port=COM1", "", "[Modem3]", "Model=C", ""}),
         {{"A", 1, {}, ""}, {"C", 0, {}, ""}}},
        {"CountPastSixteenBitsMeansNoModem",
         Report({"[General]", "ModemsNo=40000", "", "[Modem1]", "Model=A", "Port=COM1", ""}), {}},
        {"NegativeCountMeansNoModem", Report({"[General]", "ModemsNo=-1", "", "[Modem1]", "Model=A", ""}), {}},
        {"InitCountThatIsNoNumber",
         Report({"[General]", "ModemsNo=1", "", "[Modem1]", "Model=A", "Port=COM1", "InitStringNo=x",
                 "InitString1=ATZ<cr>", "FlowControlOffString=&K0", ""}),
         {{"A", 1, {}, "&K0"}}},
        {"ElevenInitStringsAtMost", Report(thirteen), {{"Big", 2, eleven, "&K0"}}},
        {"TwentyOneModemsAtMost", Report(many), first21},
        {"NoReport", "", {}},
    };
}

// The detected modems are global, so the engine state is reset before and after each case to keep
// one report's rows out of the next test.
class ModemReportReaderTest : public ::testing::TestWithParam<ReaderCase> {
protected:
    void SetUp() override { TestSupport::ResetEngineState(); }
    void TearDown() override { TestSupport::ResetEngineState(); }
    TestSupport::TempProgramFolder folder{false};
};

TEST_P(ModemReportReaderTest, FillsTheTable) {
    // A previous detection is forgotten.
    DetectedModemCount = 1;
    DetectedModems[0].Model = "left over";
    // With an empty report no file is written, so the reader is given a path where nothing exists
    // and must still clear the left over entry.
    if (!GetParam().report.empty()) folder.WriteFile("ModemRep.txt", GetParam().report);
    Global::ReadModemReport(folder.File("ModemRep.txt"));
    const auto& expected = GetParam().modems;
    // Stops the test on a wrong count, since the rows compared below would then be the wrong ones.
    ASSERT_EQ(DetectedModemCount, static_cast<int16_t>(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        const DetectedModem& m = DetectedModems[i];
        EXPECT_EQ(m.Model, expected[i].model) << i;
        EXPECT_EQ(m.Port, expected[i].port) << i;
        EXPECT_EQ(m.FlowControlOff, expected[i].flowOff) << i;
        ASSERT_EQ(m.InitStringCount, static_cast<int16_t>(expected[i].inits.size())) << i;
        for (size_t j = 0; j < expected[i].inits.size(); ++j) EXPECT_EQ(m.InitStrings[j], expected[i].inits[j]) << i;
    }
    // Rows past the expected ones must be blank too; for an empty result this starts at row 0,
    // where "left over" was put.
    for (size_t i = expected.size(); i < DetectedModems.size(); ++i) EXPECT_EQ(DetectedModems[i].Model, "") << i;
}

INSTANTIATE_TEST_SUITE_P(Reports, ModemReportReaderTest, ::testing::ValuesIn(ReaderCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- the run

// Lets events run by moving the program's clock on; while `holdClock` says
// so (the tool has not yet got as far as the test needs), the clock stands and
// the program's wait goes on in real time, at most `maxHeldPasses` passes.
class ClockShell : public TestSupport::RecordingShell {
public:
    // Each pass either holds the clock or moves it on by stepMs. The cap on held passes makes a
    // tool that never gets going run into the time limit instead of hanging the test.
    void DoEvents() override {
        ++doEventsCalls;
        if (holdClock && heldPasses < maxHeldPasses && holdClock()) {
            ++heldPasses;
            return;
        }
        clock.Advance(stepMs);
    }
    TestSupport::ScopedManualClock clock;
    // At 0 the passes leave the clock where it is, so a test that doesn't set it can't reach the
    // time limit by waiting.
    int stepMs = 0;
    std::function<bool()> holdClock;
    int heldPasses = 0;
    int maxHeldPasses = 6000;
};

class DetectModemsTest : public ::testing::Test {
protected:
    void SetUp() override { TestSupport::ResetEngineState(); }
    void TearDown() override { TestSupport::ResetEngineState(); }

    // A stand-in for the tool: a shell script in the program folder.
    void WriteTool(const std::string& body) {
        // The script changes to its own folder first, so that ModemRep.txt and tool.pid, named
        // without a path, land in the program folder whatever the caller's working directory.
        folder.WriteFile("Telvora", "#!/bin/sh\ncd \"$(dirname \"$0\")\"\n" + body + "\n");
        ::chmod(folder.File("Telvora").c_str(), 0755);
    }

    TestSupport::TempProgramFolder folder{false};
    ClockShell shell;
    // The doubled backslashes leave \r and \n for the shell's printf to expand. There is no flow
    // control line, which by the reader cases above keeps the modem.
    const std::string oneModem = "printf '\\r\\n[General]\\r\\nModemsNo=1\\r\\n\\r\\n[Modem1]\\r\\nModel=Zoom\\r\\n"
                                 "Port=COM2\\r\\nInitStringNo=1\\r\\nInitString1=ATZ<cr>\\r\\n\\r\\n' > ModemRep.txt";
};

TEST_F(DetectModemsTest, ReadsTheReportOfARunThatEndedWell) {
    // The short sleep keeps the tool running long enough for the wait to let events run, which the
    // last check counts.
    WriteTool("sleep 0.2\n" + oneModem);
    Global::DetectModems();
    ASSERT_EQ(DetectedModemCount, 1);
    EXPECT_EQ(DetectedModems[0].Model, "Zoom");
    EXPECT_EQ(DetectedModems[0].Port, 2);
    EXPECT_GT(shell.doEventsCalls, 0);  // events ran while the tool worked
}

TEST_F(DetectModemsTest, NoModemWithoutAGoodRun) {
    // No value means the tool is removed. ToolFailed writes a good report and then exits with 1,
    // so the exit code alone must rule the report out.
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"ToolMissing", std::nullopt},
        {"ToolFailed", oneModem + "\nexit 1"},
        {"ReportMissing", "rm -f ModemRep.txt"},
    };
    for (const auto& [name, tool] : cases) {
        // A report of an earlier run is never taken for this one's.
        WriteTool(oneModem);
        // A good run fills the table first, so the zero checked below can't simply be the state
        // after the reset.
        Global::DetectModems();
        ASSERT_EQ(DetectedModemCount, 1);
        if (tool) WriteTool(*tool);
        else folder.Remove("Telvora");
        Global::DetectModems();
        EXPECT_EQ(DetectedModemCount, 0) << name;
        EXPECT_EQ(DetectedModems[0].Model, "") << name;
    }
}

TEST_F(DetectModemsTest, ToolThatDoesNotEndIsEndedAtItsTimeLimit) {
    // exec puts sleep in the shell's place under the same process number, so tool.pid names the
    // very process that must be ended. The report is complete before that, so a count of 0 shows
    // that a run cut short is not read.
    WriteTool("echo $$ > tool.pid\n" + oneModem + "\nexec sleep 600");
    shell.stepMs = 5000;
    // The time limit counts once the tool has told its process number (on a
    // loaded machine its shell may start late): else it could be ended first.
    const auto started = [this] {
        // echo writes the newline last, so a file caught half written is not taken for a whole
        // number.
        const std::string pid = folder.ReadFile("tool.pid");
        return !pid.empty() && pid.back() == '\n';
    };
    shell.holdClock = [&started] { return !started(); };
    const int64_t start = Platform::TickMs();
    Global::DetectModems();
    EXPECT_EQ(DetectedModemCount, 0);
    EXPECT_GE(Platform::TickMs() - start, Global::ModemToolTimeLimitMs);
    // The clock moves 5000 ms a pass, so the end may overshoot the limit, but by less than two
    // steps, 10000 ms.
    EXPECT_LT(Platform::TickMs() - start, Global::ModemToolTimeLimitMs + 2 * shell.stepMs);
    ASSERT_TRUE(started()) << "the tool never ran";
    const pid_t pid = std::stoi(folder.ReadFile("tool.pid"));
    // Signal 0 sends nothing and only asks whether the process exists. An ended child not yet
    // waited for still counts as existing, so the tool must have been reaped as well.
    EXPECT_NE(::kill(pid, 0), 0);  // gone, not left behind
}

}  // namespace
