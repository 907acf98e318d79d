// Basic pH controllers end to end: the engine, the family's window and the
// simulator on a pseudo-terminal and over a loopback TCP connection. Readings shown and followed, status letter and
// lamps, keys reaching the instrument, settings read per model variant, samples
// logged per interval.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <filesystem>
#include <QTableWidget>

#include "ConnectRun.h"
#include "PHFixture.h"
#include "engine/ConnectionLife.h"
#include "engine/Core.h"
#include "engine/EngineState.h"
#include "families/ph/OptionPHForm.h"
#include "logs/DeviceLogFiles.h"
#include "platform/MessageBox.h"
#include "platform/Grid.h"
#include "registry/DeviceWindowFactory.h"

using namespace PHTest;

namespace {

std::string Shown(QLabel* l) { return l->text().toStdString(); }

using TestSupport::SimLine;

class PHEndToEnd : public ::testing::TestWithParam<SimLine> {
protected:
    Wire wire{GetParam()};
};

TEST_P(PHEndToEnd, ZO642AtAddress7IsShownFollowedKeyedAndLogged) {
    kvsim::PHInstrument& inst = wire.AddInstrument(7, "ZO642", "223");
    AddDevice(2, 7, "ZO642", "223");
    Devices[2].LogRequest = -1;
    Devices[2].LogTime = 6;
    ASSERT_TRUE(TestSupport::ConnectDevice(2));
    DevPH* w = wire.Open(2);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Devices[2].DeviceModel, "223");
    EXPECT_EQ(w->TypeOfDevice, "ZO642");
    EXPECT_EQ(Shown(w->ModelLabel).substr(Shown(w->ModelLabel).size() - 8), "223 v2.1");

    ASSERT_TRUE(wire.RunUntil([&] { return Shown(w->LabelsArray[0]) == "7.00"; }, 12));
    wire.RunSeconds(2);
    EXPECT_EQ(Shown(w->LabelsArray[2]), "-12.0");
    EXPECT_EQ(Shown(w->LabelsArray[4]), "25.0");
    EXPECT_EQ(Shown(w->LabelsArray[5]), "\u00B0C");
    EXPECT_EQ(w->Colours().controlLamp, PHCode::Colour::Green) << "status C";
    EXPECT_EQ(w->Colours().alarmLamp, PHCode::Colour::DarkGrey);

    // The instrument's values change and its alarm comes on.
    inst.pH = 5.43;
    inst.mV = 95;
    inst.temperature = 31.5;
    inst.status = "A";
    ASSERT_TRUE(wire.RunUntil([&] { return Shown(w->LabelsArray[0]) == "5.43"; }, 12));
    ASSERT_TRUE(wire.RunUntil([&] { return Shown(w->LabelsArray[4]) == "31.5"; }, 12));
    EXPECT_EQ(Shown(w->LabelsArray[2]), "95.0");
    std::vector<uint32_t> panels;
    for (int s = 0; s < 4; ++s) {
        wire.RunSeconds(1);
        panels.push_back(w->Colours().panel);
        EXPECT_EQ(w->Colours().controlLamp, PHCode::Colour::DarkGrey);
    }
    EXPECT_NE(panels[0], panels[1]) << "the alarm flashes once a second";
    EXPECT_EQ(panels[0], panels[2]);

    // Keys pressed in the window reach the instrument as their mnemonics.
    w->SSCmdKeypad[2]->click();
    w->SSCmdKeypad[8]->click();
    ASSERT_TRUE(wire.RunUntil([&] { return inst.keys.size() >= 2; }, 5));
    EXPECT_EQ(inst.keys, (std::vector<std::string>{"KUP", "K00"}));

    // A sample per log interval, in the workbook (read back from the file) and in the grid.
    const size_t before = SheetRows(2).size();
    wire.RunSeconds(19);
    const auto rows = SheetRows(2);
    const size_t added = rows.size() - before;
    EXPECT_GE(added, 2u);
    EXPECT_LE(added, 4u);
    EXPECT_EQ(w->LogGrid().Rows(), 2 + static_cast<int>(rows.size()));
    const auto& last = rows.back();
    EXPECT_EQ(last[2], "5.43");
    EXPECT_EQ(last[3], "95.0");
    EXPECT_EQ(last[4], "31.5");
    EXPECT_EQ(last[7], "7.00") << "relay 1 setpoint read after the connect";
    EXPECT_EQ(last[5], "8.50");
    EXPECT_EQ(last[8], "8.00");
    EXPECT_EQ(last[1].size(), 8u) << "time of the reading: " << last[1];
    EXPECT_EQ(w->LogGrid().TextMatrix(w->LogGrid().Rows() - 1, 2), "5.43");
    EXPECT_EQ(w->LogFileNameLabel->text().toStdString(), DeviceLogFiles[2].FileName);
}

TEST_P(PHEndToEnd, EachModelReadsItsVariantsSettingsAndShowsItsLetter) {
    struct Case {
        const char* type;
        const char* variant;
        bool relay2;
        double pH;
        const char* letter;
    };
    int slot = 3, address = 11;
    for (const Case& c : {Case{"ZI640", "112", false, 7.2, "C"}, Case{"UKV51", "222", true, 9.1, "A"},
                          Case{"ZO642", "523", false, 7.0, "N"}}) {
        SCOPED_TRACE(std::string(c.type) + " " + c.variant);
        kvsim::PHInstrument& inst = wire.AddInstrument(address, c.type, c.variant);
        inst.pH = c.pH;
        inst.status = c.letter;  // only the ZO642 sends it
        AddDevice(slot, address, c.type, c.variant);
        DevPH* w = wire.Open(slot);
        ASSERT_NE(w, nullptr);
        Core::RequestAllSettings(slot, true);
        const int year = w->CurrentYearItem;
        ASSERT_TRUE(wire.RunUntil([&] { return CommandTable[slot][year].Valid != 0; }, 30));
        EXPECT_EQ(w->SetCtrlState_RELAY2_SETPOINT_PARAM, c.relay2);
        EXPECT_DOUBLE_EQ(CommandTable[slot][w->MaxAlarmItem].Value.ToDouble(), 8.5);
        EXPECT_DOUBLE_EQ(CommandTable[slot][w->MinAlarmItem].Value.ToDouble(), 6.0);
        EXPECT_DOUBLE_EQ(CommandTable[slot][w->R1SetPointItem].Value.ToDouble(), 7.0);
        EXPECT_DOUBLE_EQ(CommandTable[slot][year].Value.ToDouble(), 2026);
        wire.RunSeconds(7);
        EXPECT_EQ(CommandTable[slot][9].Value.ToText(), c.letter);
        const uint32_t control = std::string(c.letter) == "A" ? PHCode::Colour::DarkGrey : PHCode::Colour::Green;
        EXPECT_EQ(w->Colours().controlLamp, control);
        ++slot;
        ++address;
    }
}

TEST_P(PHEndToEnd, SettingOutsideItsRangeIsRefusedAndAskedAgain) {
    kvsim::PHInstrument& inst = wire.AddInstrument(7, "ZO642", "223");
    AddDevice(2, 7, "ZO642", "223");
    DevPH* w = wire.Open(2);
    ASSERT_NE(w, nullptr);
    wire.RunSeconds(3);
    const std::string ack(1, '\x06'), nak(1, '\x15');
    EXPECT_EQ(inst.AnswerNative("SET12+00725   "), nak) << "no password first";
    EXPECT_EQ(inst.AnswerNative("PWD0000"), ack);
    EXPECT_EQ(inst.AnswerNative("SET12+01500   "), nak) << "15.00 is above 14";
    EXPECT_EQ(inst.AnswerNative("SET12+00725   "), nak) << "each SET needs its password";
    EXPECT_EQ(inst.AnswerNative("PWD0000"), ack);
    EXPECT_EQ(inst.AnswerNative("SET12+00725   "), ack);
    EXPECT_EQ(inst.AnswerNative("GET12"), "+00725");
    EXPECT_EQ(inst.refusedSets, 3);
    inst.values["30"] = 1500;  // the instrument reports an alarm above the window's range
    Core::QueueDeviceCommand(2, 8, w->MaxAlarmItem, Variant(0), true);
    wire.RunSeconds(3);
    EXPECT_EQ(CommandTable[2][w->MaxAlarmItem].Valid, 0);
    EXPECT_NE(CommandTable[2][w->MaxAlarmItem].ErrorFlag, 0);
}

// Two controllers on one bus, the first answering two seconds late (twice its
// readings' time-out): no reading of either is ever shown or logged under
// another quantity or for the other controller; once the first answers in time
// again, its readings come through.
TEST_P(PHEndToEnd, LateAnswersAreNeverShownOrLoggedAsAnotherReading) {
    struct Readings { double pH, mV, temperature; };
    const Readings slow{7.00, -450, 25.3}, quick{4.00, 180, 40.5};
    kvsim::PHInstrument& late = wire.AddInstrument(7, "ZI640", "222");
    kvsim::PHInstrument& onTime = wire.AddInstrument(8, "ZI640", "222");
    for (auto [inst, r] : {std::pair{&late, slow}, std::pair{&onTime, quick}}) {
        inst->pH = r.pH;
        inst->mV = r.mV;
        inst->temperature = r.temperature;
    }
    AddDevice(2, 7, "ZI640", "222");
    AddDevice(3, 8, "ZI640", "222");
    for (int d : {2, 3}) {
        Devices[d].LogRequest = -1;
        Devices[d].LogTime = 6;
        Devices[d].DisplaySettingTime = 2;
    }
    DevPH* w2 = wire.Open(2);
    DevPH* w3 = wire.Open(3);
    ASSERT_NE(w2, nullptr);
    ASSERT_NE(w3, nullptr);
    late.fault = {kvsim::Fault::Late, -1, 2000};

    // A shown or logged number must be the quantity's own; anything else is a
    // mark that there is no value (">>>>", "----", " -- ").
    auto own = [](const std::string& text, double expected, int decimals) {
        bool ok = false;
        const double v = QString::fromStdString(text).trimmed().toDouble(&ok);
        return !ok || QString::number(v, 'f', decimals) == QString::number(expected, 'f', decimals);
    };
    auto check = [&](DevPH* w, const Readings& r, const char* who) {
        EXPECT_TRUE(own(Shown(w->LabelsArray[0]), r.pH, 2)) << who << " pH shows " << Shown(w->LabelsArray[0]);
        EXPECT_TRUE(own(Shown(w->LabelsArray[2]), r.mV, 1)) << who << " mV shows " << Shown(w->LabelsArray[2]);
        EXPECT_TRUE(own(Shown(w->LabelsArray[4]), r.temperature, 1))
            << who << " temperature shows " << Shown(w->LabelsArray[4]);
    };
    for (int s = 0; s < 30; ++s) {
        wire.RunSeconds(1);
        check(w2, slow, "late controller");
        check(w3, quick, "controller on time");
    }
    for (auto [d, r] : {std::pair{2, slow}, std::pair{3, quick}}) {
        for (const auto& row : SheetRows(d)) {
            EXPECT_TRUE(own(row[2], r.pH, 2)) << "device " << d << " logged pH " << row[2];
            EXPECT_TRUE(own(row[3], r.mV, 1)) << "device " << d << " logged mV " << row[3];
            EXPECT_TRUE(own(row[4], r.temperature, 1)) << "device " << d << " logged temperature " << row[4];
        }
    }
    EXPECT_EQ(Shown(w3->LabelsArray[0]), "4.00") << "the controller on time is still read";

    late.fault = {};
    EXPECT_TRUE(wire.RunUntil([&] { return Shown(w2->LabelsArray[0]) == "7.00"; }, 20));
    EXPECT_TRUE(wire.RunUntil([&] { return Shown(w2->LabelsArray[2]) == "-450.0"; }, 20));
}

// Ticking "Automatic logging": the engine keeps polling for the 15 s the Save
// dialog stays open, and no sample fails for want of the workbook not yet
// chosen; once chosen, the samples go into it. Later the workbook fails: its
// message is raised inside the engine's tick and stays up while frames go on.
TEST_P(PHEndToEnd, LoggingTickedWhileThePollingGoesOnAndAMessageNeverStopsIt) {
    kvsim::PHInstrument& inst = wire.AddInstrument(7, "ZO642", "223");
    AddDevice(2, 7, "ZO642", "223");
    Devices[2].LogTime = 6;
    Devices[2].DisplaySettingTime = 2;
    DevPH* w = wire.Open(2);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(wire.RunUntil([&] { return Shown(w->LabelsArray[0]) == "7.00"; }, 12));

    struct SlowSave : TestSupport::ScriptedCommonDialogs {
        std::function<void()> whileOpen;
        std::optional<std::string> GetSaveFileName(const Platform::FileDialogRequest& r) override {
            if (whileOpen) whileOpen();
            return ScriptedCommonDialogs::GetSaveFileName(r);
        }
    } dialogs;
    const std::string book = wire.folder.File("pH 7.xlsx");
    dialogs.saveAnswers.push_back(book);
    size_t framesWhileOpen = 0;
    dialogs.whileOpen = [&] {
        const size_t before = inst.requests.size();
        wire.RunSeconds(15);
        framesWhileOpen = inst.requests.size() - before;
    };
    OptionPHForm options(2, "ZO642");
    options.show();
    options.grab();
    ASSERT_TRUE(options.InteractiveReady());
    options.CheckGetLog->setChecked(true);
    EXPECT_GE(framesWhileOpen, 6u) << "the engine polled while the Save dialog was open";
    EXPECT_TRUE(wire.boxes.shown.empty()) << wire.boxes.shown.front().prompt;
    EXPECT_EQ(Devices[2].LogRequest, -1);
    EXPECT_EQ(DeviceLogFiles[2].FileName, book);
    options.CmdProgSetClick(0);
    ASSERT_TRUE(wire.RunUntil([&] { return SheetRows(2).size() >= 2; }, 20)) << "samples go into the workbook";

    // The program's own boxes from here on.
    Platform::SetMessageBoxService(nullptr);
    auto openBox = []() -> QMessageBox* {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* b = qobject_cast<QMessageBox*>(top); b && b->isVisible()) return b;
        return nullptr;
    };
    std::filesystem::remove(book);
    std::filesystem::create_directory(book);  // the workbook can no longer be opened
    QMessageBox* box = nullptr;
    ASSERT_TRUE(wire.RunUntil([&] { return (box = openBox()) != nullptr; }, 15));
    const size_t atBox = inst.requests.size();
    wire.RunSeconds(10);
    EXPECT_GE(inst.requests.size(), atBox + 4) << "frames went out while the message was up";
    ASSERT_EQ(openBox(), box);
    EXPECT_EQ(Devices[2].LogRequest, 0) << "the failing workbook stopped the logging";
    box->button(QMessageBox::Ok)->click();
    Platform::SetMessageBoxService(&wire.boxes);
}

INSTANTIATE_TEST_SUITE_P(Lines, PHEndToEnd, ::testing::Values(SimLine::PseudoTerminal, SimLine::LoopbackTcp),
                         [](const ::testing::TestParamInfo<SimLine>& info) {
                             return info.param == SimLine::PseudoTerminal ? "PseudoTerminal" : "LoopbackTcp";
                         });

}  // namespace
