// The KV 671 windows worked from the main window and its network tree as the
// operator works them, with the real engine against the simulated controllers
// on a pseudo-terminal: the device window's readings, lamps and layout by
// measure mode; logging switched on in the options dialog and the options after
// a restart; the remote keypad; the special options with the event log and its
// report; and the dialogs a basic controller does not have. Pictures of the
// windows are kept in the build folder.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>

#include "ConnectRun.h"
#include "K671TreeFixture.h"
#include "ModalScript.h"
#include "SheetRows.h"
#include "app/AppWiring.h"
#include "app/GuardedTimer.h"
#include "engine/LifeState.h"
#include "families/common/keypad/LCD.h"
#include "families/common/keypad/LcdSegmentDisplay.h"
#include "families/common/keypad/RemoteControl.h"
#include "families/common/window/StatusPanel.h"
#include "families/k671/DevPH671.h"
#include "families/k671/OptionPH671Form.h"
#include "families/k671/ExtraOptions671Form.h"
#include "app/MenuPopups.h"
#include "logs/DeviceLogFiles.h"
#include "logs/LogLinks.h"
#include "logs/ReportTables.h"
#include "logs/SettingsLines.h"
#include "platform/Clock.h"
#include "platform/Grid.h"
#include "platform/Ini.h"
#include "platform/Twips.h"
#include "platform/ReportPreview.h"
#include "platform/ReportRenderer.h"
#include "platform/Workbook.h"
#include "services/FormatMessage.h"
#include "sim/K671Instrument.h"
#include "sim/PHInstrument.h"
#include "families/common/logs/EventLog.h"

using namespace K671Tree;
using TestSupport::SheetRows;

namespace {

void Keep(QWidget& w, const std::string& name) { w.grab().save(QString::fromStdString(ScreenshotFolder() + name)); }

std::string Shown(const QLabel* l) { return l->text().toStdString(); }

// A double click on the display, as the operator switches the window's view
// (the press selects the window's device in the tree first).
void DoubleClick(DevPH671& w) { TestSupport::DoubleClick(w.SSPanel1); }

// Runs `act` on the modal window of type W that the next call opens.
template <class W>
void WhenShown(std::function<void(W&)> act, bool* seen) {
    QTimer::singleShot(0, [act, seen] {
        if (auto* w = dynamic_cast<W*>(QApplication::activeModalWidget())) {
            *seen = true;
            act(*w);
        }
    });
}


class K671WindowsFromTheTree : public ::testing::Test {
protected:
    void TearDown() override {
        CloseAll(frame);
        NetForm::GraphOpener = nullptr;
        LogLinks::Current() = savedLinks;
        Registry::Services().LogTransferActive = nullptr;
        LogTemplateName.clear();
    }

    // The plant with the controllers, the program wired as it starts, the main
    // window with its network tree.
    NetForm* Start(const std::vector<std::pair<std::string, int>>& controllers) {
        AddPlant(controllers);
        AppWiring::ConnectSubsystems();
        Global::SetLogTemplateName();
        Global::PutItemStringsIntoMDB();
        NetForm* net = OpenNetwork(frame);
        frame->resize(1600, 1000);  // room for a device window's full view
        return net;
    }
    kvsim::K671Instrument& Controller(int address, const std::string& type = "DI671", const std::string& variant = "224",
                                      const std::string& firmware = "31") {
        return static_cast<kvsim::K671Instrument&>(
            wire.sim.bus().Add(std::make_unique<kvsim::K671Instrument>(address, type, variant, firmware)));
    }
    // Double click on the device's tree row: connected, its window open.
    DevPH671* Connect(NetForm& net, int device) {
        OutlineTree& tree = *net.OutlineDevicesTree;
        const int row = RowOf(tree, TreeNodeKind::Device, device);
        if (row < 0) return nullptr;
        tree.SetListIndex(row);
        net.OutlineDevicesTree_DblClick(row);
        TestSupport::AwaitConnect();
        return dynamic_cast<DevPH671*>(Devices[device].DeviceWindow.get());
    }
    void Select(NetForm& net, int device) {
        net.OutlineDevicesTree->SetListIndex(RowOf(*net.OutlineDevicesTree, TreeNodeKind::Device, device));
    }
    // The instrument's measure mode changed at its own keys: it tells the
    // program through the status word that its settings changed.
    void ChangeModeAtTheInstrument(kvsim::K671Instrument& inst, int mode) {
        inst.SetValue("G00", mode);
        inst.status |= 0x1000u;
        wire.RunUntil([&] { return CommandTable[1][46].Value.ToDouble(-1) == mode; }, 20);
        inst.status &= ~0x1000u;
    }

    Wire wire;
    TestSupport::ScriptedCommonDialogs dialogs;
    std::unique_ptr<MDIDevFrame> frame;
    const LogLinks::Links savedLinks = LogLinks::Current();
};

TEST_F(K671WindowsFromTheTree, ReadingsLampsAndTheLayoutOfEachMeasureMode) {
    auto& di = Controller(7);
    di.pH = 6.85;
    di.mV = -150;
    di.temperature = 21.5;
    di.status = 0x0001 | 0x0004 | 0x0008;  // control on, alarm lamp on, relay 1
    di.alarmScript = {0x0000, 0x0202};      // alarms 2 and 10 come up
    NetForm* net = Start({{"DI671", 7}});
    ASSERT_NE(net, nullptr);
    DevPH671* w = Connect(*net, 1);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(wire.RunUntil([&] { return Shown(w->LabelsArray[0]) == "6.85"; }, 15));
    EXPECT_EQ(Shown(w->LabelsArray[4]), "21.5");
    EXPECT_EQ(w->MeasureUnitFormat, "##0.00");
    EXPECT_NE(w->ControlRelayShape->styleSheet().indexOf("#00c000"), -1) << "control lamp green";
    EXPECT_NE(w->AlarmRelayShape->styleSheet().indexOf("#ff0000"), -1) << "alarm lamp red";
    EXPECT_NE(w->RelaysShape[0]->styleSheet().indexOf("#ffff00"), -1) << "relay 1 on";
    EXPECT_EQ(w->RelaysShape[1]->styleSheet().indexOf("#ffff00"), -1);
    ASSERT_TRUE(wire.RunUntil([] { return CommandTable[1][8].Value.ToDouble() == 0x0202; }, 15));
    Keep(*w, "k671-device-ph.png");
    DoubleClick(*w);
    EXPECT_EQ(w->Width(), 9500);
    Keep(*w, "k671-device-ph-full.png");
    DoubleClick(*w);

    // The instrument switched to ORP: the mV reading is the main one.
    ChangeModeAtTheInstrument(di, 1);
    ASSERT_TRUE(wire.RunUntil([&] { return Shown(w->LabelsArray[2]) == "-150"; }, 15));
    EXPECT_EQ(w->MeasureUnitFormat, "####0");
    EXPECT_TRUE(w->LabelsArray[0]->isHidden());
    EXPECT_TRUE(w->LabelsArray[4]->isHidden());
    EXPECT_EQ(CommandTable[1][1].Requested, 0);
    Keep(*w, "k671-device-orp.png");
    DoubleClick(*w);
    Keep(*w, "k671-device-orp-full.png");
    DoubleClick(*w);

    // And back: the pH and the temperature are polled and shown again.
    ChangeModeAtTheInstrument(di, 0);
    di.pH = 7.12;
    const size_t before = di.requests.size();
    ASSERT_TRUE(wire.RunUntil([&] { return Shown(w->LabelsArray[0]) == "7.12"; }, 15));
    const auto log = Requests(di, before);
    EXPECT_NE(std::find(log.begin(), log.end(), "PHR"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "TMR"), log.end());
    EXPECT_FALSE(w->LabelsArray[0]->isHidden());
    EXPECT_EQ(w->MeasureUnitFormat, "##0.00");
    EXPECT_TRUE(wire.boxes.shown.empty()) << wire.boxes.shown[0].prompt;
}

TEST_F(K671WindowsFromTheTree, LoggingSwitchedOnInTheOptionsAndKeptAfterARestart) {
    auto& di = Controller(7);
    di.pH = 6.5;
    NetForm* net = Start({{"DI671", 7}});
    ASSERT_NE(net, nullptr);
    DevPH671* w = Connect(*net, 1);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(wire.RunUntil([] { return CommandTable[1][46].Valid != 0 && Idle(1); }, 20));

    // Options from the Device menu: every log column, logging into a workbook
    // of the operator's choice, 10 s between samples, the manual commands off.
    const std::string book = wire.folder.File("Plant 671.xlsx");
    bool shown = false;
    WhenShown<OptionPH671Form>(
        [&](OptionPH671Form& dlg) {
            dlg.grab();  // the first paint arms the interactive boxes
            for (int i = 0; i < 9; ++i) dlg.CheckSheetParameter[static_cast<size_t>(i)]->setChecked(true);
            dlg.DisplayCheck[1]->setChecked(true);
            dlg.SSTabOptions->setCurrentIndex(0);
            Keep(dlg, "k671-options-display.png");
            dialogs.saveAnswers.push_back(book);
            dlg.CheckGetLog->setChecked(true);
            dlg.HScrollLogDelay->setValue(10);
            dlg.CheckSpecialKeypad->setChecked(false);
            dlg.SSTabOptions->setCurrentIndex(1);
            Keep(dlg, "k671-options-log.png");
            dlg.CmdProgSetClick(0);
        },
        &shown);
    Select(*net, 1);
    frame->MenuItem("smnuOptions")->trigger();
    ASSERT_TRUE(shown) << "no options dialog";
    ASSERT_EQ(Devices[1].LogRequest, -1);
    ASSERT_EQ(DeviceLogFiles[1].FileName, book);
    EXPECT_EQ(DeviceLogFiles[1].SheetName, "PH671$");

    // Samples in the pH sheet and the grid.
    ASSERT_TRUE(wire.RunUntil([&] { return w->LogGrid().Rows() >= 2 + 2; }, 60)) << "no two samples";
    auto rows = SheetRows(book, "PH671$", 9);
    ASSERT_EQ(static_cast<int>(rows.size()), w->LogGrid().Rows() - 2);
    EXPECT_EQ(rows.back()[2], "6.50");
    EXPECT_EQ(rows.back()[3], "-12.0");
    EXPECT_EQ(w->LogGrid().TextMatrix(w->LogGrid().Rows() - 1, 2), "6.50");

    // In ORP mode the samples go to the ORP sheet.
    di.mV = -175;
    ChangeModeAtTheInstrument(di, 1);
    ASSERT_TRUE(wire.RunUntil([&] { return w->LogGrid().Rows() >= 2 + 2; }, 60)) << "no ORP samples";
    rows = SheetRows(book, "ORP671$", 7);
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows.back()[2], "-175");
    EXPECT_EQ(w->LogGrid().TextMatrix(w->LogGrid().Rows() - 1, 3), "-175");
    EXPECT_EQ(w->LogGrid().TextMatrix(w->LogGrid().Rows() - 1, 2), " ");

    // The program ends and starts again: the options come back from the database.
    CloseAll(frame);
    Devices.fill(DeviceRecord{});
    Global::LoadLocationsFromDB();
    net = OpenNetwork(frame);
    ASSERT_NE(net, nullptr);
    const DeviceRecord& r = Devices[1];
    EXPECT_EQ(r.LogRequest, -1);
    EXPECT_EQ(r.LogTime, 10);
    EXPECT_EQ(r.SpecialKeypad, 0);
    EXPECT_EQ(r.NeedmVOnLCD, -1);
    EXPECT_EQ(r.R2SetPointShow, -1);
    bool again = false;
    bool logTicked = false, specialTicked = true;
    int delay = 0;
    WhenShown<OptionPH671Form>(
        [&](OptionPH671Form& dlg) {
            logTicked = dlg.CheckGetLog->isChecked();
            specialTicked = dlg.CheckSpecialKeypad->isChecked();
            delay = dlg.HScrollLogDelay->value();
            dlg.CmdProgSetClick(1);
        },
        &again);
    Select(*net, 1);
    WorkOnline = 0;  // not connected: the dialog opens offline
    frame->MenuItem("smnuOptions")->trigger();
    WorkOnline = -1;
    ASSERT_TRUE(again);
    EXPECT_TRUE(logTicked);
    EXPECT_FALSE(specialTicked);
    EXPECT_EQ(delay, 10);
}

// Each sample once and none lost, whether the logging was switched on in the
// options or was on when the controller was connected: the controller's pH
// moves every second, so the first rows of the sheet are different readings,
// a log period apart, each one the controller gave. Its settings are read
// again between the first samples (it tells that they changed).
class K671Samples : public K671WindowsFromTheTree, public ::testing::WithParamInterface<bool> {};

TEST_P(K671Samples, TheFirstSamplesAreLoggedOnceEachAndNoneIsLost) {
    const bool onAtConnect = GetParam();
    auto& di = Controller(7);
    // The pH answered in each second of the clock.
    std::map<int64_t, double> answered;
    const auto second = [] { return Platform::TickMs() / 1000; };
    wire.onTick = [&] {
        di.pH = 4.0 + static_cast<double>(second() % 500) / 100;
        answered[second()] = di.pH;
    };
    const std::string book = wire.folder.File("Samples.xlsx");
    NetForm* net = nullptr;
    if (onAtConnect) {
        AddPlant({{"DI671", 7}});
        Registry::OpenNetworkDatabase()->Execute("UPDATE Network SET LogRequest = -1, LogTime = 10, MaxSamples = 2000 WHERE InstrumentID = 0");
        Global::LoadLocationsFromDB();
        AppWiring::ConnectSubsystems();
        Global::SetLogTemplateName();
        Global::PutItemStringsIntoMDB();
        net = OpenNetwork(frame);
        ASSERT_NE(net, nullptr);
        frame->resize(1600, 1000);
        dialogs.saveAnswers.push_back(book);
    } else {
        net = Start({{"DI671", 7}});
        ASSERT_NE(net, nullptr);
    }
    DevPH671* w = Connect(*net, 1);
    ASSERT_NE(w, nullptr);
    if (!onAtConnect) {
        ASSERT_TRUE(wire.RunUntil([] { return CommandTable[1][46].Valid != 0 && Idle(1); }, 20));
        bool shown = false;
        WhenShown<OptionPH671Form>(
            [&](OptionPH671Form& dlg) {
                dlg.grab();  // the first paint arms the interactive boxes
                dialogs.saveAnswers.push_back(book);
                dlg.CheckGetLog->setChecked(true);
                dlg.HScrollLogDelay->setValue(10);
                dlg.CmdProgSetClick(0);
            },
            &shown);
        Select(*net, 1);
        frame->MenuItem("smnuOptions")->trigger();
        ASSERT_TRUE(shown) << "no options dialog";
    }
    ASSERT_EQ(DeviceLogFiles[1].FileName, book);
    // The first sample comes 30 s after the window opened, then one a log period.
    ASSERT_TRUE(wire.RunUntil([&] { return w->LogGrid().Rows() >= 2 + 1; }, 45)) << "no first sample";
    const size_t before = di.requests.size();
    di.status |= 0x1000u;
    ASSERT_TRUE(wire.RunUntil([&] {
        const auto log = Requests(di, before);
        return std::find(log.begin(), log.end(), "GETG00") != log.end();
    }, 20));
    di.status &= ~0x1000u;
    ASSERT_TRUE(wire.RunUntil([&] { return w->LogGrid().Rows() >= 2 + 4; }, 80)) << "no four samples";
    wire.onTick = nullptr;

    const auto rows = SheetRows(book, "PH671$", 9);
    ASSERT_GE(rows.size(), 4u);
    const auto seconds = [](const std::string& hms) {
        return std::stoi(hms.substr(0, 2)) * 3600 + std::stoi(hms.substr(3, 2)) * 60 + std::stoi(hms.substr(6, 2));
    };
    for (size_t i = 0; i < 3; ++i) {
        const std::string at = rows[i][1], next = rows[i + 1][1];
        EXPECT_NE(rows[i], rows[i + 1]) << "row " << i + 1 << " logged twice";
        const int gap = seconds(next) - seconds(at);
        EXPECT_GE(gap, 8) << at << " to " << next;
        EXPECT_LE(gap, 12) << at << " to " << next << ": a sample lost between them";
        const double pH = std::stod(rows[i][2]);
        bool given = false;
        for (const auto& [s, v] : answered) given = given || std::abs(v - pH) < 0.005;
        EXPECT_TRUE(given) << rows[i][2] << " at " << at << " was never answered";
    }
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(w->LogGrid().TextMatrix(2 + static_cast<int>(i), 1), rows[i][1]);
}

INSTANTIATE_TEST_SUITE_P(LoggingSwitchedOn, K671Samples, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "AtConnect" : "InTheOptions"; });

// Connected again and told to add the samples to the end of its workbook, a
// controller's first new row is its first due sample: 30 s after its window
// opened (the time the connect gives the settings the rows carry), then one a
// log period, none lost and the earlier rows kept.
TEST_F(K671WindowsFromTheTree, SamplesAddedToTheEndOfTheWorkbookStartAtTheFirstDueSample) {
    auto& di = Controller(7);
    wire.onTick = [&] { di.pH = 4.0 + static_cast<double>(Platform::TickMs() / 1000 % 500) / 100; };
    const std::string book = wire.folder.File("Samples.xlsx");
    AddPlant({{"DI671", 7}});
    Registry::OpenNetworkDatabase()->Execute(
        "UPDATE Network SET LogRequest = -1, LogTime = 10, MaxSamples = 2000 WHERE InstrumentID = 0");
    Global::LoadLocationsFromDB();
    AppWiring::ConnectSubsystems();
    Global::SetLogTemplateName();
    Global::PutItemStringsIntoMDB();
    NetForm* net = OpenNetwork(frame);
    ASSERT_NE(net, nullptr);
    frame->resize(1600, 1000);
    dialogs.saveAnswers.push_back(book);
    DevPH671* w = Connect(*net, 1);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(wire.RunUntil([&] { return w->LogGrid().Rows() >= 2 + 2; }, 60));
    wire.boxes.Answer(Platform::IdYes);
    Select(*net, 1);
    Menu::PopupItem("popupDevDisconnect")->trigger();
    QApplication::processEvents();
    ASSERT_EQ(Devices[1].Connected, 0);
    const auto earlier = SheetRows(book, "PH671$", 9);
    const size_t before = earlier.size();
    ASSERT_EQ(before, 2u);

    dialogs.saveAnswers.push_back(book);
    wire.boxes.Answer(Platform::IdYes);  // add the new samples to the end of it
    const Platform::LocalDateTime opened = Platform::Now();
    w = Connect(*net, 1);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(DeviceLogFiles[1].FileName, book);
    EXPECT_TRUE(wire.boxes.answers.empty()) << "the question to add to the workbook was asked";
    ASSERT_TRUE(wire.RunUntil([&] { return w->LogGrid().Rows() >= static_cast<int>(2 + before + 3); }, 80));
    wire.onTick = nullptr;
    const auto rows = SheetRows(book, "PH671$", 9);
    ASSERT_GE(rows.size(), before + 3);
    EXPECT_EQ(std::vector(rows.begin(), rows.begin() + static_cast<long>(before)), earlier);
    const auto seconds = [](const std::string& hms) {
        return std::stoi(hms.substr(0, 2)) * 3600 + std::stoi(hms.substr(3, 2)) * 60 + std::stoi(hms.substr(6, 2));
    };
    const int openedAt = opened.hour * 3600 + opened.minute * 60 + opened.second;
    const int first = seconds(rows[before][1]) - openedAt;
    EXPECT_GE(first, 29) << rows[before][1];
    EXPECT_LE(first, 33) << rows[before][1] << ": the first due sample was not logged";
    for (size_t i = before; i + 1 < before + 3; ++i) {
        const int gap = seconds(rows[i + 1][1]) - seconds(rows[i][1]);
        EXPECT_GE(gap, 8) << rows[i][1] << " to " << rows[i + 1][1];
        EXPECT_LE(gap, 12) << rows[i][1] << " to " << rows[i + 1][1] << ": a sample lost between them";
    }
}

// The three message lines stand where the controller's own display has them:
// the setup state at the top right, the hold line below the calibration line.
TEST_F(K671WindowsFromTheTree, DisplayMessagesStandWhereTheControllerShowsThem) {
    auto& di = Controller(7);
    di.status = 0x0001 | 1u << 10 | 1u << 11 | 1u << 14;  // setup (view only), calibration, hold mode
    NetForm* net = Start({{"DI671", 7}});
    ASSERT_NE(net, nullptr);
    DevPH671* w = Connect(*net, 1);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(wire.RunUntil([&] {
        for (QLabel* l : w->LCDMessagesLabel)
            if (l->isHidden()) return false;
        return true;
    }, 15));
    const QLabel* setup = w->LCDMessagesLabel[0];
    const QLabel* hold = w->LCDMessagesLabel[1];
    const QLabel* calibration = w->LCDMessagesLabel[2];
    EXPECT_EQ(setup->x() + setup->width(), Platform::TwipsToPixels(4080)) << "right-aligned at the top right";
    EXPECT_EQ(setup->y(), Platform::TwipsToPixels(45));
    EXPECT_GT(setup->x(), w->SSPanel1->width() / 2);
    EXPECT_EQ(calibration->x(), hold->x());
    EXPECT_GT(hold->y(), calibration->y() + calibration->height() - 1) << "hold below calibration";
    Keep(*w, "k671-device-messages.png");
}

// The port is lost and the controller switched to ORP at its own keys
// meanwhile: once the port is back and it answers again, the window reads
// its measure mode anew and shows ORP.
TEST_F(K671WindowsFromTheTree, AControllerBackAfterALostPortShowsTheModeItIsIn) {
    auto& di = Controller(7);
    di.mV = -175;
    NetForm* net = Start({{"DI671", 7}});
    ASSERT_NE(net, nullptr);
    DevPH671* w = Connect(*net, 1);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(wire.RunUntil([&] { return Shown(w->LabelsArray[0]) == "7.00" && Idle(1); }, 20));

    wire.sim.Vanish();
    wire.RunSeconds(3);
    ASSERT_EQ(Devices[1].Answering, 0);
    di.SetValue("G00", 1);
    const std::string path = wire.sim.OpenPty();
    Platform::WriteProfileString(wire.folder.File("kv41700.ini"), "Ports", "3", path);
    Platform::ForgetCachedProfiles();
    Select(*net, 1);
    net->OutlineDevicesTree_DblClick(net->OutlineDevicesTree->ListIndex());
    TestSupport::AwaitConnect();
    ASSERT_TRUE(wire.RunUntil([] { return Devices[1].Answering == -1; }, 20)) << "the controller answers again";
    w = dynamic_cast<DevPH671*>(Devices[1].DeviceWindow.get());
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(wire.RunUntil([&] { return CommandTable[1][46].Value.ToDouble(-1) == 1 && Shown(w->LabelsArray[2]) == "-175"; },
                              20))
        << "the window still shows the mode from before the port was lost";
    EXPECT_EQ(w->MeasureUnitFormat, "####0");
}

TEST_F(K671WindowsFromTheTree, RemoteKeypadMirrorsTheDisplayAndSendsKeys) {
    auto& di = Controller(7);
    NetForm* net = Start({{"DI671", 7}});
    ASSERT_NE(net, nullptr);
    DevPH671* w = Connect(*net, 1);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(wire.RunUntil([] { return CommandTable[1][46].Valid != 0 && Idle(1); }, 20));
    const std::array<int16_t, 3> polledBefore{CommandTable[1][1].Requested, CommandTable[1][3].Requested,
                                              CommandTable[1][53].Requested};

    bool shown = false, mirrored = false, paged = false, damaged = false;
    int tmrDuring = 0;
    std::string statusLine, virtualText;
    std::vector<std::string> keysSent;
    WhenShown<RemoteControl>(
        [&](RemoteControl& keypad) {
            const TestSupport::CloseIfLeftOpen closer(keypad);
            tmrDuring = frame->tmrMeasQuery->Interval();
            auto* display = dynamic_cast<LcdSegmentDisplay*>(keypad.Picture1);
            if (!display) return;
            // The segments of the instrument's first image.
            auto lit = [&](const std::string& bytes) {
                display->DrawNextImage();
                if (LCD::Images().ShowSecond == false) display->DrawNextImage();  // the first image again
                for (int n = 0; n < LCD::Segments; ++n)
                    if (display->Lit(n) != ((static_cast<unsigned char>(bytes[static_cast<size_t>(n / 8)]) >> (n % 8) & 1) != 0))
                        return false;
                return true;
            };
            mirrored = wire.RunUntil([&] { return LCD::Images().ImageReady && lit(di.DisplayBytes()); }, 15);
            Keep(keypad, "k671-remote-keypad.png");
            // A key changes the instrument's display.
            keypad.KeyClick(2);
            paged = wire.RunUntil([&] { return di.display.page == 8 && lit(di.DisplayBytes()); }, 15);
            keysSent = di.keys;
            // Three bad sums in a row.
            di.display.badChecksums = 3;
            damaged = wire.RunUntil([&] { return keypad.RemoteControlLCDStatus() == 3; }, 30);
            wire.RunSeconds(1.2);
            statusLine = keypad.StatusBarSSPanel->text().toStdString();
            virtualText = keypad.VirtualLCDText->isHidden() ? "" : keypad.VirtualLCDText->text().toStdString();
            keypad.KeyClick(8);
        },
        &shown);
    Select(*net, 1);
    frame->MenuItem("smnuRemoteControl")->trigger();
    ASSERT_TRUE(shown) << "no remote keypad";
    EXPECT_EQ(tmrDuring, 300);
    EXPECT_TRUE(mirrored) << "the keypad shows the instrument's segments";
    EXPECT_TRUE(paged);
    EXPECT_EQ(keysSent, std::vector<std::string>{"KUP"});
    EXPECT_TRUE(damaged);
    EXPECT_EQ(virtualText, LanguageTexts(4199));
    EXPECT_EQ(statusLine, LanguageTexts(4199));

    // Closed: the poll flags and the timers are back.
    EXPECT_EQ(Devices[1].KeypadWindowOpen, 0);
    EXPECT_EQ(frame->tmrMeasQuery->Interval(), 1000);
    EXPECT_EQ(frame->MeasQueryTimer->Interval(), 1000);
    const std::array<int16_t, 3> polledAfter{CommandTable[1][1].Requested, CommandTable[1][3].Requested,
                                             CommandTable[1][53].Requested};
    EXPECT_EQ(polledAfter, polledBefore);
    EXPECT_EQ(CommandTable[1][2].Requested, Devices[1].NeedmVOnLCD) << "in pH mode the mV as the display wants it";
    EXPECT_EQ(CommandTable[1][10].Requested, 0);
    const size_t before = di.requests.size();
    ASSERT_TRUE(wire.RunUntil([&] { return Requests(di, before).size() > 3 && Idle(1); }, 20));
    const auto log = Requests(di, before);
    EXPECT_NE(std::find(log.begin(), log.end(), "GETG00"), log.end());
    EXPECT_EQ(std::find(log.begin(), log.end(), "LCD"), log.end()) << "no display polled after the keypad";
}

TEST_F(K671WindowsFromTheTree, SpecialOptionsListAlarmsAndReportTheEventLog) {
    auto& di = Controller(7);
    di.alarms = 0x0003;
    di.events = {"Er02 010521 1230 N N 0 0", "CA 150626 0930 N N 4-201 0", "CL N 0930 N N AdCL 0"};
    NetForm* net = Start({{"DI671", 7}});
    ASSERT_NE(net, nullptr);
    DevPH671* w = Connect(*net, 1);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(wire.RunUntil([] { return CommandTable[1][46].Valid != 0 && Idle(1); }, 20));
    ASSERT_EQ(di.Value("C00"), 1) << "control on";

    const std::string pdf = ScreenshotFolder() + "k671-events-report.pdf";
    const std::string text = wire.folder.File("events of 1.doc");
    bool shown = false, listed = false;
    std::vector<std::string> alarms, events, controlLog;
    bool waitEnded = false;
    double controlDuringRequest = -1;
    WhenShown<Special671Form>(
        [&](Special671Form& dlg) {
            wire.RunUntil([&] { return dlg.AlarmList->count() == 3; }, 10);
            for (int i = 0; i < dlg.AlarmList->count(); ++i) alarms.push_back(dlg.AlarmList->item(i)->text().toStdString());
            dlg.SpecialSSTab->setCurrentIndex(0);
            dlg.TabClick(0);
            Keep(dlg, "k671-special-alarms.png");
            dlg.SpecialSSTab->setCurrentIndex(1);
            dlg.TabClick(1);

            // The event log, control off around the request; the status word
            // is read only every 20 s from now on.
            Devices[1].DisplaySettingTime = 20;
            wire.boxes.Answer(Platform::IdYes);
            const size_t before = di.requests.size();
            dlg.SpecialCmdClick(0);
            wire.RunUntil(
                [&] {
                    const auto log = Requests(di, before);
                    if (controlDuringRequest < 0 && std::find(log.begin(), log.end(), "EVF") != log.end())
                        controlDuringRequest = di.Value("C00");
                    return dlg.LoggingRecList->count() == 3;
                },
                20);
            listed = dlg.LoggingRecList->count() == 3;
            // The wait shown since the request ends with the control back on.
            waitEnded = wire.RunUntil([&] { return dlg.StatusBarSSPanel->text().trimmed().isEmpty(); }, 5);
            for (int i = 0; i < dlg.LoggingRecList->count(); ++i)
                events.push_back(dlg.LoggingRecList->item(i)->text().toStdString());
            wire.RunUntil([&] { return di.Value("C00") == 1 && Special::EventLogRequest(1).ControlOnNoticePending == 0; }, 20);
            controlLog = Requests(di, before);
            Keep(dlg, "k671-special-events.png");

            // Print: the events report in the preview, kept as a PDF.
            dialogs.printSetupAnswers.push_back(std::string("Printer B"));
            dlg.SpecialCmdClick(2);
            if (Platform::ReportPreview* preview = dlg.EventsCrystalReport.Preview()) {
                Platform::ReportRenderer(preview->Document()).WritePdf(pdf);
                preview->close();
            }
            // Save: the events report as text.
            dialogs.saveAnswers.push_back(text);
            dlg.SpecialCmdClick(1);

            dlg.SpecialSSTab->setCurrentIndex(2);
            dlg.TabClick(2);
            Keep(dlg, "k671-special-manual.png");
            dlg.SpecialCmdClick(3);
        },
        &shown);
    Select(*net, 1);
    frame->MenuItem("smnuSpecialOptions")->trigger();
    ASSERT_TRUE(shown) << "no special options";
    EXPECT_EQ(Devices[1].SpecialWindowOpen, 0);
    EXPECT_EQ(alarms, (std::vector<std::string>{" ", "    " + LanguageTexts(4150), "    " + LanguageTexts(4151)}));
    ASSERT_TRUE(listed);
    EXPECT_TRUE(waitEnded) << "the status line still waits for the instrument";
    InOrder(controlLog, {"PWD0000", "SETC00+0OFF ", "GETC00", "EVF", "PWD0000", "SETC00+0*On ", "GETC00"});
    EXPECT_EQ(controlDuringRequest, 0) << "control was off while the log was read";
    EXPECT_EQ(di.Value("C00"), 1) << "and is on again";
    ASSERT_FALSE(wire.boxes.shown.empty());
    EXPECT_EQ(wire.boxes.shown.back().prompt, Set671::FormatMessage(LanguageTexts(4731), {1}));

    // The report holds every event line, as text and on the printed pages.
    const std::string saved = wire.folder.ReadFile("events of 1.txt");
    for (const std::string& line : events) EXPECT_NE(saved.find(line), std::string::npos) << line;
    EXPECT_NE(saved.find(LanguageTexts(4060)), std::string::npos) << "the report's caption";
    if (!HaveTool("pdftotext")) GTEST_SKIP() << "pdftotext is not installed; the PDF text is not read back";
    ASSERT_EQ(std::system(("pdftotext -layout '" + pdf + "' '" + pdf + ".txt'").c_str()), 0);
    std::ifstream printedFile(pdf + ".txt");
    const std::string printed =
        Squeezed(std::string(std::istreambuf_iterator<char>(printedFile), std::istreambuf_iterator<char>()));
    for (const std::string& line : events) EXPECT_NE(printed.find(Squeezed(line)), std::string::npos) << line;
}

// The Device menu's family commands follow the selected device as its state
// changes: offered once it is connected and again once the remote keypad has
// closed, without a click on its window or its tree row.
TEST_F(K671WindowsFromTheTree, DeviceMenuFollowsTheSelectedDeviceAtOnce) {
    Controller(7);
    NetForm* net = Start({{"DI671", 7}});
    ASSERT_NE(net, nullptr);
    const char* const items[] = {"smnuSpecialOptions", "smnuRemoteControl", "smnuInstrLogData"};
    auto offered = [&] {
        std::vector<bool> out;
        for (const char* item : items) out.push_back(frame->MenuItem(item)->isEnabled());
        return out;
    };
    Select(*net, 1);
    EXPECT_EQ(offered(), (std::vector<bool>{false, false, false})) << "not connected";

    ASSERT_NE(Connect(*net, 1), nullptr);
    ASSERT_TRUE(wire.RunUntil([] { return CommandTable[1][46].Valid != 0 && Idle(1); }, 20));
    EXPECT_EQ(Registry::SelectedTreeDevice(), 1) << "the device's row stays selected";
    EXPECT_EQ(offered(), (std::vector<bool>{true, true, true}));

    bool shown = false;
    WhenShown<RemoteControl>([](RemoteControl& keypad) { keypad.reject(); }, &shown);
    frame->MenuItem("smnuRemoteControl")->trigger();
    ASSERT_TRUE(shown);
    EXPECT_EQ(Devices[1].KeypadWindowOpen, 0);
    EXPECT_EQ(offered(), (std::vector<bool>{true, true, true}));

    // Disconnected from its pop-up (its window asks first): no longer offered.
    wire.boxes.Answer(Platform::IdYes);
    Menu::PopupItem("popupDevDisconnect")->trigger();
    QApplication::processEvents();
    ASSERT_EQ(Devices[1].Connected, 0);
    EXPECT_EQ(offered(), (std::vector<bool>{false, false, false}));
}

// In the hidden debug mode, Write sends the serial number typed. An instrument
// that refuses it (15h) keeps its number: the operator is told, and the box
// shows the instrument's number again. A number it takes is not told.
TEST_F(K671WindowsFromTheTree, ARefusedSerialNumberIsToldAndTheInstrumentsNumberShownAgain) {
    auto& di = Controller(7);
    di.serialNumber = "1001234";
    di.serialNumberFixed = true;
    DebugMode = -1;
    NetForm* net = Start({{"DI671", 7}});
    ASSERT_NE(net, nullptr);
    ASSERT_NE(Connect(*net, 1), nullptr);
    ASSERT_TRUE(wire.RunUntil([] { return CommandTable[1][46].Valid != 0 && Idle(1); }, 20));

    bool shown = false, told = false, taken = false;
    std::string boxAfterRefusal;
    std::vector<std::string> log;
    size_t boxesAfterTaken = 0;
    WhenShown<Special671Form>(
        [&](Special671Form& dlg) {
            dlg.SpecialSSTab->setCurrentIndex(2);
            dlg.TabClick(2);
            dlg.SerNoMaskEdBox->setText("7654321");
            const size_t before = di.requests.size();
            dlg.Special671Cmd[3]->click();
            told = wire.RunUntil([&] { return !wire.boxes.shown.empty(); }, 20);
            log = Requests(di, before);
            boxAfterRefusal = dlg.SerNoMaskEdBox->text().toStdString();
            Keep(dlg, "k671-serial-refused.png");

            di.serialNumberFixed = false;
            dlg.SerNoMaskEdBox->setText("7654321");
            dlg.Special671Cmd[3]->click();
            taken = wire.RunUntil([&] { return di.serialNumber == "7654321" && Idle(1); }, 20);
            wire.RunSeconds(3);  // the read-back reaches the dialog
            boxesAfterTaken = wire.boxes.shown.size();
            dlg.SpecialCmdClick(3);
        },
        &shown);
    Select(*net, 1);
    frame->MenuItem("smnuSpecialOptions")->trigger();
    ASSERT_TRUE(shown) << "no special options";
    InOrder(log, {"PWD0000", "C*!7654321", "SNR"});
    ASSERT_TRUE(told) << "the refusal was not told";
    EXPECT_EQ(wire.boxes.shown[0].prompt, Set671::FormatMessage(LanguageTexts(7663), {"7654321", "1001234"}));
    EXPECT_EQ(boxAfterRefusal, "1001234");
    EXPECT_TRUE(taken);
    EXPECT_EQ(boxesAfterTaken, 1u) << "a number the instrument took is not told";
}

TEST_F(K671WindowsFromTheTree, DialogsABasicControllerAndAnOld910DoNotHave) {
    Controller(7);
    Controller(8, "DI671", "910", "19");
    wire.sim.bus().Add(std::make_unique<kvsim::PHInstrument>(9, "ZI640", "112"));
    NetForm* net = Start({{"DI671", 7}, {"DI671", 8}, {"ZI640", 9}});
    ASSERT_NE(net, nullptr);
    for (int d : {1, 2, 3}) {
        Select(*net, d);
        net->OutlineDevicesTree_DblClick(RowOf(*net->OutlineDevicesTree, TreeNodeKind::Device, d));
        TestSupport::AwaitConnect();
        ASSERT_EQ(Devices[d].Answering, -1) << d;
    }
    struct Case {
        int device;
        bool special, remote, instrumentLog;
    };
    for (const Case& c : {Case{1, true, true, true}, Case{2, true, true, false}, Case{3, false, false, false}}) {
        SCOPED_TRACE(c.device);
        Select(*net, c.device);
        Menu::PrepareDeviceMenu();
        // The device window's right button pops up the device menu.
        auto* window = dynamic_cast<DeviceWindowBase*>(Devices[c.device].DeviceWindow.get());
        ASSERT_NE(window, nullptr);
        QMouseEvent right(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::RightButton, Qt::RightButton,
                          Qt::NoModifier);
        QApplication::sendEvent(window->SSPanel1, &right);
        EXPECT_EQ(frame->MenuItem("smnuSpecialOptions")->isEnabled(), c.special);
        EXPECT_EQ(frame->MenuItem("smnuRemoteControl")->isEnabled(), c.remote);
        EXPECT_EQ(frame->MenuItem("smnuInstrLogData")->isEnabled(), c.instrumentLog);
        EXPECT_EQ(Menu::PopupItem("popupDevSpecialOptions")->isEnabled(), c.special);
        EXPECT_EQ(Menu::PopupItem("popupDevRemoteControl")->isEnabled(), c.remote);
        EXPECT_EQ(Menu::PopupItem("popupDevInstrLogData")->isEnabled(), c.instrumentLog);
        Menu::popupDevMenu()->hide();
    }
}

}  // namespace
