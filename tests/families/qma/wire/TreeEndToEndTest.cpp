// QMA analyzers worked from the main window's network tree, as the operator
// does it: the program's own wiring, the simulated analyzer on a
// pseudo-terminal, a double click to connect a device whose protocol is not
// known yet; then its readings, the keypad's settings change, and the log
// memory read whole and for the last 24 hours.
#include "../QMAFixture.h"
#include "../QMAPlantFixture.h"
#include "StandInQMA.h"
#include "WindowChecks.h"
#include "engine/LifeState.h"
#include "families/qma/QMA2XX/QMALogDownload.h"
#include "families/qma/QMA2XX/QMAResetAndFirmware.h"
#include "families/qma/QMA2XX/QMAState.h"
#include "services/FormatMessage.h"
#include "services/LanguageTexts.h"

namespace {

using namespace QMA2XX;
using kvsim::QMAAnalyzer;

constexpr int Dev = 1;

class QMAFromTheTree : public QMATest::PlantFixture {
protected:
    // A chlorine QMA 27 on the line at bus address 7, stored in slot 1 of the
    // location "Plant" with its protocol and model not known yet.
    QMAAnalyzer& Analyzer(const std::string& firmware = "1.2e") {
        AddAnalyzers({{"QMA27", 0, 7, firmware, "0"}});
        return *analyzers[0];
    }

    // The program with the stand-in window, its main window and tree; then a
    // double click on the device's row.
    void ConnectFromTheTree() {
        OpenNetwork();
        QMATest::UseStandInWindows();
        DoubleClick(TreeNodeKind::Device, Dev);
    }

    QMATest::StandInQMA* Window() { return dynamic_cast<QMATest::StandInQMA*>(Devices[Dev].DeviceWindow.get()); }
    bool Identified() { return Devices[Dev].IdentState == 1 && Devices[Dev].Commtype == 1; }
    CommandEntry& E(int entry) { return CommandTable[Dev][entry]; }

    // The requests the analyzer received from `from` on, as hex between ":" and the LRC.
    static std::vector<std::string> Bodies(const QMAAnalyzer& a, size_t from = 0) {
        std::vector<std::string> out;
        for (size_t i = from; i < a.requests.size(); ++i) out.push_back(a.requests[i].substr(1, a.requests[i].size() - 5));
        return out;
    }

    // The log window of the analyzer, open as the operator's Instrument Log Data opens it.
    void OpenLogWindow() {
        InitLogDownload();
        Devices[Dev].LogLotsWindowOpen = -1;
        SetLogWindow(&logWindow);
    }

    QMATest::LogWindowStandIn logWindow;
};

TEST_F(QMAFromTheTree, FoundAsModbusIdentifiedAndPolled) {
    Analyzer();
    ConnectFromTheTree();
    ASSERT_TRUE(wire.RunUntil([&] { return Identified(); }, 10));
    EXPECT_EQ(Devices[Dev].DeviceType, "QMA27");
    EXPECT_EQ(Devices[Dev].DeviceModel, "01");
    EXPECT_EQ(Devices[Dev].Version, "1.2e");
    EXPECT_EQ(Devices[Dev].VersionClass, "1.2x");
    EXPECT_EQ(Devices[Dev].DevSubType, "0");
    EXPECT_TRUE(IsSupportedFirmware(Dev));
    QMATest::StandInQMA* w = Window();
    ASSERT_NE(w, nullptr);
    EXPECT_NE(w->Caption().find("QMA 270"), std::string::npos) << w->Caption();

    // The readings reach the command table, stamped, and the window.
    ASSERT_TRUE(wire.RunUntil([&] { return w->readings[2]->text() == "25"; }, 15));
    EXPECT_EQ(E(1).Value.ToText(), "1.5");
    EXPECT_EQ(E(2).Value.ToText(), "7.2");
    EXPECT_EQ(CommandTable[Dev][183].Valid, -1);
    EXPECT_FALSE(CommandTable[Dev][182].Value.ToText().empty());
    EXPECT_EQ(E(47).Valid, -1) << "the marked settings are read too";
    EXPECT_EQ(E(7).Value.ToText(), "0") << "and the status";
    EXPECT_TRUE(wire.boxes.shown.empty()) << wire.boxes.shown[0].prompt;

    // The network window with the analyzer, for the record of this run.
    EXPECT_TRUE(frame->grab().save(QString::fromStdString(TestSupport::ScreenshotFolder() + "qma-network-window.png")));
}

TEST_F(QMAFromTheTree, UnsupportedFirmwareFailsTheIdentification) {
    Analyzer("1.0b");
    ConnectFromTheTree();
    wire.RunSeconds(6);
    EXPECT_NE(Devices[Dev].IdentState, 1);
    EXPECT_EQ(Devices[Dev].Version, "1.0b");
    ASSERT_FALSE(wire.boxes.shown.empty());
    // A slot that never identified is told the firmware is not served, not
    // that its identification changed.
    const std::string unserved = Set671::FormatMessage(LanguageTexts(289), {Dev, "QMA27", "01", "1.0b"});
    EXPECT_EQ(wire.boxes.shown[0].prompt.rfind(unserved, 0), 0u) << wire.boxes.shown[0].prompt;
    EXPECT_EQ(Devices[Dev].Connected, 0);
}

TEST_F(QMAFromTheTree, SettingsChangedAtTheKeypadAreResetAndReadAgain) {
    QMAAnalyzer& a = Analyzer();
    DebugMode = -1;
    ConnectFromTheTree();
    ASSERT_TRUE(wire.RunUntil([&] { return Identified() && E(47).Valid != 0; }, 15));
    wire.RunSeconds(2);
    const size_t from = a.requests.size();
    a.SetRegister(0x0610, 250, 2);   // the dosing setpoint changed at the keypad
    a.SetSettingsChanged(true);
    ASSERT_TRUE(wire.RunUntil([&] { return a.RegisterValue(0x1016) == 0 && E(47).Value.ToText() == "2.5"; }, 20));
    const std::vector<std::string> sent = Bodies(a, from);
    size_t write = 0;
    for (; write < sent.size(); ++write)
        if (sent[write].rfind("071010160001", 0) == 0) break;
    ASSERT_LT(write, sent.size());
    ASSERT_GE(write, 2u);
    EXPECT_EQ(sent[write], "07101016000101" "00");
    EXPECT_EQ(sent[write - 1].substr(0, 10), "07101E0000");
    EXPECT_EQ(sent[write - 2].substr(0, 10), "07101E0000");
    EXPECT_EQ(a.passwordWrites, 2);
    EXPECT_EQ(a.refusedWrites, 0);
    // The password never reaches the trace.
    const std::string trace = wire.folder.ReadFile("debug.log");
    EXPECT_NE(trace.find("1E00"), std::string::npos);
    EXPECT_EQ(trace.find("10E1"), std::string::npos) << "password 4321 in the trace";
    EXPECT_NE(trace.find("1016000101"), std::string::npos);
}

TEST_F(QMAFromTheTree, AnEntireDownloadReadsTheAnalyzersMemory) {
    QMAAnalyzer& a = Analyzer();
    a.GenerateLog(2021, 3, 5, 12, 10, 35);   // 4320 records: written round
    ConnectFromTheTree();
    ASSERT_TRUE(wire.RunUntil([&] { return Identified(); }, 10));
    OpenLogWindow();
    StartLogDownload(Dev, LogRange::Entire);
    ASSERT_TRUE(wire.RunUntil([&] { return Current().QMALogDownload.Parsed; }, 120));
    EXPECT_EQ(Current().QMALogDownload.Image, a.MemoryHex());
    EXPECT_GT(Current().QMALogDownload.LotCount, 100);
    EXPECT_GT(Current().QMALogDownload.DayCount, 10);
    EXPECT_TRUE(wire.boxes.shown.empty());
}

TEST_F(QMAFromTheTree, TheLastDayReadStopsTwoDaysBackAndReadsAFailedBlockAgain) {
    QMAAnalyzer& a = Analyzer();
    a.GenerateLog(2021, 3, 5, 8, 6, 20);   // 6 lots a day of 21 records: 5 days fill 630 records
    a.SetRegister(0x1402, 2021, 2);
    a.SetRegister(0x1003, 3, 1);
    a.SetRegister(0x1004, 5, 1);
    ConnectFromTheTree();
    ASSERT_TRUE(wire.RunUntil([&] { return Identified(); }, 10));
    OpenLogWindow();
    ASSERT_TRUE(wire.RunUntil([&] { return E(124).Valid != 0; }, 10)) << "the reads after the connect are done";
    wire.RunSeconds(2);
    const size_t from = a.requests.size();
    const auto blockReads = [&] {
        std::vector<std::string> out;
        for (const std::string& b : Bodies(a, from))
            if (b.substr(2, 2) == "03" && b.substr(4, 4) >= "3000" && b.substr(4, 4) <= "ACFF") out.push_back(b);
        return out;
    };
    // The answer to the second block read arrives with a broken LRC.
    bool corrupted = false;
    wire.onTick = [&] {
        if (!corrupted && blockReads().size() == 1) {
            corrupted = true;
            a.fault = {kvsim::Fault::BadChecksum, 1, 0};
        }
    };
    StartLogDownload(Dev, LogRange::LastDay);
    ASSERT_TRUE(wire.RunUntil([&] { return Current().QMALogDownload.Parsed; }, 60));
    wire.onTick = nullptr;
    const std::vector<std::string> blocks = blockReads();
    ASSERT_GE(blocks.size(), 3u);
    EXPECT_EQ(blocks[1].substr(0, 12), "07034D9000F8") << "248 bytes below the first block, at pointer 8832";
    EXPECT_EQ(blocks[1], blocks[2]) << "the corrupted block is asked again as itself";
    // 8 days of 126 records: the read stops in the block that starts two days back.
    EXPECT_LT(blocks.size(), 14u);
    EXPECT_EQ(logWindow.gauge, 130);
    EXPECT_EQ(Current().QMALogDownload.DayCount, 2);
    EXPECT_EQ(Current().QMALogDownload.RetryCount, 1);
}

TEST_F(QMAFromTheTree, SixBadLrcsEndTheDownloadWithItsMessage) {
    QMAAnalyzer& a = Analyzer();
    a.GenerateLog(2021, 3, 5, 2, 2, 10);
    ConnectFromTheTree();
    ASSERT_TRUE(wire.RunUntil([&] { return Identified(); }, 10));
    OpenLogWindow();
    StartLogDownload(Dev, LogRange::Entire);
    ASSERT_TRUE(wire.RunUntil([&] { return Current().QMALogDownload.LastPage >= 1; }, 30));
    a.fault = {kvsim::Fault::BadChecksum, -1, 0};
    ASSERT_TRUE(wire.RunUntil([&] { return !wire.boxes.shown.empty(); }, 30));
    EXPECT_EQ(Devices[Dev].Answering, -1) << "a bad page is no lost analyzer";
    EXPECT_EQ(wire.boxes.shown[0].prompt, LanguageTexts(4927));
    EXPECT_EQ(Current().QMALogDownload.State, QMALogDownloadState::Idle);
    a.fault = {};
}

TEST_F(QMAFromTheTree, APointerOutsideTheLogEndsTheLastDayRead) {
    QMAAnalyzer& a = Analyzer();
    a.GenerateLog(2021, 3, 5, 2, 2, 10);
    a.SetLogPointer(700);
    ConnectFromTheTree();
    ASSERT_TRUE(wire.RunUntil([&] { return Identified(); }, 10));
    OpenLogWindow();
    const size_t from = a.requests.size();
    StartLogDownload(Dev, LogRange::LastDay);
    ASSERT_TRUE(wire.RunUntil([&] { return !wire.boxes.shown.empty(); }, 20));
    EXPECT_EQ(wire.boxes.shown[0].prompt, LanguageTexts(4927));
    EXPECT_EQ(Current().QMALogDownload.State, QMALogDownloadState::Idle);
    for (const std::string& b : Bodies(a, from)) EXPECT_NE(b.substr(4, 2), "30") << "no block read: " << b;
}

}  // namespace
