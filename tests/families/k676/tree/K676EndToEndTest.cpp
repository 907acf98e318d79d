// The KV 676 device window worked from the main window and its network tree,
// with the real engine against the simulated controller on a pseudo-terminal:
// the display laid out for the probe plugged in, a probe swapped and pulled,
// and the lamps of each variant. Pictures of the windows are kept in the build
// folder.
#include "K676TreeFixture.h"
#include "logs/DeviceLogFiles.h"
#include "logs/LogWindow.h"
#include "platform/Grid.h"
#include "registry/NetConfig.h"

namespace {

using namespace K676Tree;

// Each test puts a simulated controller on the line, starts the main window, connects slot 1 from
// the tree and then changes the controller while the program runs. The settings that must be there
// from the first reading are made before the connect. wire.RunUntil runs the program until a
// label, list or flag shows the expected state or the seconds run out, so the checks after it read
// a settled window. They compare what the window shows with the shared tables behind it: Devices,
// CommandTable and State. Dialogs are worked from inside their own modal loop, and their results
// are checked after they close.
TEST_F(K676FromTheTree, APHProbeThenADissolvedOxygenProbeThenNone) {
    auto& kv = Controller(5, "0540");
    kv.primary = 6.85;
    kv.temperature = 21.5;
    kv.wordA = 0x1000u | 0x0100u;  // alarm relay, relay 2
    NetForm* net = Start("0540", 5);
    ASSERT_NE(net, nullptr);
    DevPH676* w = Connect(*net, 1);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(wire.RunUntil([&] { return Shown(w->LabelsArray[0]) == "6.85"; }, 30)) << Shown(w->LabelsArray[0]);
    ASSERT_TRUE(wire.RunUntil([&] { return Shown(w->LabelsArray[4]) == "21.5"; }, 10));
    const DeviceState676& s = State(1);
    EXPECT_TRUE(s.probeParamsLoaded);
    EXPECT_EQ(s.readings[0].name, "pH");
    EXPECT_EQ(Shown(w->LabelsArray[1]), "pH");
    EXPECT_EQ(Shown(w->LabelsArray[5]), "\u00B0C");
    EXPECT_TRUE(w->LabelsArray[2]->isHidden()) << "no auxiliary reading without NeedmVOnLCD";
    EXPECT_EQ(Shown(w->LabelsArray[6]), "ATC");
    EXPECT_FALSE(w->LabelsArray[6]->isHidden());
    EXPECT_NE(w->AlarmRelayShape->styleSheet().indexOf("#ff0000"), -1) << "alarm relay red";
    // RelaysShape counts from 0, so relay 2 is index 1. The lamp at index 0 is checked as the
    // counterexample: its relay bit is not set in wordA, so it must not be blue.
    EXPECT_NE(w->RelaysShape[1]->styleSheet().indexOf("#0000ff"), -1) << "relay 2 blue";
    EXPECT_EQ(w->RelaysShape[0]->styleSheet().indexOf("#0000ff"), -1);
    EXPECT_NE(w->ControlRelayShape->styleSheet().indexOf("#00c000"), -1) << "control relay green";
    for (QLabel* lamp : w->RelaysShape) EXPECT_FALSE(lamp->isHidden());
    EXPECT_EQ(Devices[1].DeviceModel, "0540");
    EXPECT_EQ(Shown(w->ModelLabel), LanguageTexts(291) + " 0540") << "the variant alone";
    EXPECT_EQ(Devices[1].LogRequest, 0);
    Keep(*w, "k676-device-ph.png");

    // A dissolved-oxygen probe: the 29 probe entries are read and the display follows.
    const size_t before = kv.requests.size();
    kv.primary = 8.42;
    kv.Plug(kvsim::Probe676::DO);
    // The unit is waited for before the value because it tells the two probes apart: it read "pH"
    // until now. The log is taken only after both waits, when the new probe's entries have been
    // asked for.
    ASSERT_TRUE(wire.RunUntil([&] { return Shown(w->LabelsArray[1]) == "mg/l"; }, 30));
    ASSERT_TRUE(wire.RunUntil([&] { return Shown(w->LabelsArray[0]) == "8.42"; }, 10));
    const auto log = Requests(kv, before);
    for (int entry : ProbeInfoEntries()) {
        // The expected request is built from the command table, so the check follows the table if
        // a code changes. Only presence after the swap counts; order and repeats are not checked.
        const std::string get = "GET" + CommandTable[1][entry].CodeText.ToText();
        EXPECT_NE(std::find(log.begin(), log.end(), get), log.end()) << get;
    }
    EXPECT_EQ(CommandTable[1][206].Value.ToDouble(), 3);
    EXPECT_EQ(State(1).readings[0].name, "DO");
    Keep(*w, "k676-device-do.png");

    // The probe pulled: the readings stop and the display says so; back, it reloads.
    kv.Pull();
    ASSERT_TRUE(wire.RunUntil([&] { return Shown(w->LCDMessagesLabel[1]) == "No probe connected"; }, 15));
    EXPECT_FALSE(w->LCDMessagesLabel[1]->isHidden());
    EXPECT_NE(w->LCDMessagesLabel[1]->styleSheet().indexOf("color: #00ff00; background: #000000"), -1)
        << "a message line is written like the readings: " << w->LCDMessagesLabel[1]->styleSheet().toStdString();
    EXPECT_EQ(CommandTable[1][1].Requested, 0);
    EXPECT_FALSE(State(1).probeParamsLoaded);
    Keep(*w, "k676-device-no-probe.png");
    kv.Plug(kvsim::Probe676::PH);
    // 7.11 differs from both earlier readings, 6.85 and 8.42, so a label left over from before the
    // pull cannot satisfy the wait below.
    kv.primary = 7.11;
    ASSERT_TRUE(wire.RunUntil(
        [&] { return State(1).probeParamsLoaded && Shown(w->LabelsArray[0]) == "7.11" && Shown(w->LabelsArray[1]) == "pH"; },
        30));
    EXPECT_TRUE(State(1).probeParamsLoaded);
    EXPECT_TRUE(w->LCDMessagesLabel[1]->isHidden());
    EXPECT_EQ(Shown(w->LabelsArray[1]), "pH");
    // The message after << is evaluated only when the check fails, that is when a box was shown,
    // so shown[0] is never read from an empty list.
    EXPECT_TRUE(wire.boxes.shown.empty()) << wire.boxes.shown[0].prompt;
}

TEST_F(K676FromTheTree, TheSmallerVariantShowsThreeRelays) {
    auto& kv = Controller(3, "0320", kvsim::Probe676::EC20);
    kv.primary = 1234;
    NetForm* net = Start("0320", 3);
    ASSERT_NE(net, nullptr);
    DevPH676* w = Connect(*net, 1);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(wire.RunUntil([&] { return Shown(w->LabelsArray[0]) == "1234"; }, 30)) << Shown(w->LabelsArray[0]);
    EXPECT_EQ(Shown(w->LabelsArray[1]), "uS/cm");
    // All five lamps exist in either variant; here indexes 0 to 2 must be visible and 3 and 4
    // hidden.
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(w->RelaysShape[i]->isHidden(), i >= 3) << i;
    EXPECT_EQ(Devices[1].Capabilities[Capability::AnalogOutputs], 2);
}

// The main reading's unit as the probe names it, shown whole in its box
// beside the reading, short of the control relay's lamp.
TEST_F(K676FromTheTree, AConductivityUnitIsShownWhole) {
    auto& kv = Controller(3, "0320", kvsim::Probe676::EC20);
    // Put before the connect, so the first read of the probe already returns it. The label is
    // expected to drop the two trailing asterisks and keep the rest, "+0uS/cm".
    kv.Put("F13", "+0uS/cm**");
    NetForm* net = Start("0320", 3);
    ASSERT_NE(net, nullptr);
    DevPH676* w = Connect(*net, 1);
    ASSERT_NE(w, nullptr);
    QLabel* unit = w->LabelsArray[1];
    ASSERT_TRUE(wire.RunUntil([&] { return Shown(unit) == "+0uS/cm"; }, 30)) << Shown(unit);
    EXPECT_LE(unit->fontMetrics().horizontalAdvance(unit->text()), unit->width());
    // right() is the last pixel column inside a QRect, so a strict comparison with the neighbour's
    // x() means that the two share no column. Both are positions relative to the parent widget.
    EXPECT_LT(unit->geometry().right(), w->ControlRelayShape->x());
    EXPECT_LT(w->LabelsArray[0]->geometry().right(), unit->x());
    Keep(*w, "k676-device-ec-unit.png");
}

TEST_F(K676FromTheTree, KeypadSpecialOptionsAndOptions) {
    auto& kv = Controller(5, "0540");
    // The row number (16 bytes to a row) is mixed in because i * 13 alone repeats after 256 bytes,
    // which would make rows 0 and 16 alike. With it, byte 0 is 0 and byte 256 is 16, so an image
    // with those rows exchanged fails the pixel check.
    for (size_t i = 0; i < kv.image.size(); ++i) kv.image[i] = static_cast<char>((i * 13) ^ (i / 16));
    kv.alarms = (1u << 24) | (1u << 12);
    NetForm* net = Start("0540", 5);
    ASSERT_NE(net, nullptr);
    DevPH676* w = Connect(*net, 1);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(wire.RunUntil([] { return State(1).probeParamsLoaded; }, 30));

    // The special options: the active alarms in list order, following the alarm word.
    bool shown = false;
    std::vector<std::string> first, after;
    size_t before = kv.requests.size();
    // This only queues the work, so it has to come before the menu trigger, which does not return
    // while the dialog is open. The work must close the dialog itself, or the test would hang
    // there. Texts are copied into strings because they are compared after the dialog has closed.
    WhenShown<Special676Form>(
        [&](Special676Form& dlg) {
            auto lines = [&] {
                std::vector<std::string> out;
                for (int i = 0; i < dlg.AlarmList->count(); ++i) out.push_back(dlg.AlarmList->item(i)->text().toStdString());
                return out;
            };
            // Three lines are the blank first line and the two alarms. With no alarm two remain,
            // the blank one and a single text, so the count alone tells when the list has followed
            // the alarm word.
            wire.RunUntil([&] { return dlg.AlarmList->count() == 3; }, 10);
            first = lines();
            Keep(dlg, "k676-special-options.png");
            kv.alarms = 0;
            wire.RunUntil([&] { return dlg.AlarmList->count() == 2; }, 10);
            after = lines();
            dlg.CloseButton->click();
        },
        &shown);
    Select(*net, 1);
    frame->MenuItem("smnuSpecialOptions")->trigger();
    ASSERT_TRUE(shown) << "no special options";
    EXPECT_EQ(first, (std::vector<std::string>{" ", "    " + LanguageTexts(5804), "    " + LanguageTexts(5816)}));
    EXPECT_EQ(after, (std::vector<std::string>{" ", "    " + LanguageTexts(4165)}));
    EXPECT_EQ(Devices[1].SpecialWindowOpen, 0);
    const auto special = Requests(kv, before);
    EXPECT_NE(std::find(special.begin(), special.end(), "GETG12"), special.end());

    // The remote keypad: the display as the instrument draws it, keys, damaged images.
    shown = false;
    bool pictured = false, damaged = false;
    // Starting at -1 keeps "never compared" apart from "no pixel wrong", which is 0.
    int tmrDuring = 0, pixelsWrong = -1;
    std::string caption, virtualText;
    WhenShown<RemoteKV676>(
        [&](RemoteKV676& keypad) {
            // Read while the keypad is open: the timer is expected at 20 here and back at 1000
            // once the keypad has closed.
            tmrDuring = frame->tmrMeasQuery->Interval();
            caption = keypad.windowTitle().toStdString();
            pictured = wire.RunUntil(
                [&] {
                    // The condition does work of its own: each time it is polled it calls for the
                    // next image, until a picture exists.
                    keypad.Display()->DrawNextImage();
                    return !keypad.Display()->Picture().isNull();
                },
                15);
            if (pictured) {
                const QImage& p = keypad.Display()->Picture();
                pixelsWrong = 0;
                for (int y = 0; y < 64; ++y)
                    for (int x = 0; x < 128; ++x) {
                        // Rows are 16 bytes and the leftmost pixel is the top bit. For x = 10, y =
                        // 2 the byte is 2 * 16 + 1 = 33, holding 175, and the shift is 7 - 2 = 5;
                        // that bit is set, so the pixel must be black. The cast keeps bytes above
                        // 127 from turning negative.
                        const auto wireByte = static_cast<unsigned char>(kv.image[static_cast<size_t>(y * 16 + x / 8)]);
                        const bool black = ((wireByte >> (7 - x % 8)) & 1u) != 0;
                        if ((p.pixel(x, y) == qRgb(0, 0, 0)) != black) ++pixelsWrong;
                    }
            }
            Keep(keypad, "k676-remote-keypad.png");
            keypad.KeyClick(4);
            wire.RunUntil([&] { return !kv.keys.empty(); }, 10);
            kv.badChecksums = 3;
            damaged = wire.RunUntil([&] { return keypad.RemoteControlLCDStatus() == 3; }, 30);
            wire.RunSeconds(1.2);
            virtualText = keypad.VirtualLCDText->isHidden() ? "" : keypad.VirtualLCDText->text().toStdString();
            // Counted anew just before the key that ends the keypad, so the GETF40 looked for
            // later can only be one sent from here on.
            before = kv.requests.size();
            keypad.KeyClick(9);
        },
        &shown);
    Select(*net, 1);
    frame->MenuItem("smnuRemoteControl")->trigger();
    ASSERT_TRUE(shown) << "no remote keypad";
    EXPECT_EQ(tmrDuring, 20);
    EXPECT_NE(caption.find(" - View Mode"), std::string::npos) << caption;
    ASSERT_TRUE(pictured);
    EXPECT_EQ(pixelsWrong, 0);
    // Two keys were clicked, but only the first reaches the controller; key 9 closes the window
    // and sends none.
    EXPECT_EQ(kv.keys, std::vector<std::string>{"KUP"});
    EXPECT_TRUE(damaged);
    EXPECT_EQ(virtualText, LanguageTexts(4199));
    EXPECT_EQ(Devices[1].KeypadWindowOpen, 0);
    EXPECT_EQ(frame->tmrMeasQuery->Interval(), 1000);
    EXPECT_EQ(frame->MeasQueryTimer->Interval(), 1000);
    EXPECT_EQ(CommandTable[1][10].Requested, 0);
    EXPECT_TRUE(wire.RunUntil(
        [&] {
            const auto closing = Requests(kv, before);
            return std::find(closing.begin(), closing.end(), "GETF40") != closing.end();
        },
        30))
        << "the probe read again";
    ASSERT_TRUE(wire.RunUntil([&] { return State(1).probeParamsLoaded; }, 30));

    // The options: the first tab only; the auxiliary reading switched on survives a restart.
    shown = false;
    bool logTabShown = true;
    Devices[1].LogTime = 180;  // the end of the hidden log bar's range: kept
    // A log entry an earlier device of the slot left: OK lays the log grid's
    // header out by the column flags and empties the sheet name, since the
    // family has no data sheet.
    DeviceLogFiles[1].Logging = -1;
    DeviceLogFiles[1].FileName = "earlier.xlsx";
    DeviceLogFiles[1].SheetName = "pH$";
    // These nine flags stand against the nine grid columns checked below: the four set to -1 go
    // with the wide columns 0, 1, 2 and 4, the five at 0 with columns one unit wide.
    Devices[1].DateShow = Devices[1].TimeShow = Devices[1].ParamReqShow1 = Devices[1].ParamReqShow3 = -1;
    Devices[1].ParamReqShow2 = Devices[1].MaxAlarmShow = Devices[1].MinAlarmShow = 0;
    Devices[1].R1SetPointShow = Devices[1].R2SetPointShow = 0;
    WhenShown<OptionPH676Form>(
        [&](OptionPH676Form& dlg) {
            logTabShown = dlg.SSTabOptions->isTabVisible(1);
            dlg.DisplayCheck[1]->setChecked(true);
            Keep(dlg, "k676-options.png");
            dlg.CmdProgSetClick(0);
        },
        &shown);
    Select(*net, 1);
    frame->MenuItem("smnuOptions")->trigger();
    ASSERT_TRUE(shown) << "no options dialog";
    EXPECT_FALSE(logTabShown);
    EXPECT_EQ(Devices[1].NeedmVOnLCD, -1);
    EXPECT_EQ(Devices[1].LogTime, 180);
    EXPECT_EQ(DeviceLogFiles[1].SheetName, "");
    {
        LogWindow* window = LogWindowOf(1);
        ASSERT_NE(window, nullptr);
        const Platform::Grid& grid = window->LogGrid();
        ASSERT_EQ(grid.Cols(), 9);
        for (int c = 0; c < 9; ++c) {
            SCOPED_TRACE(c);
            const std::string unit = TempUnit == 1 ? " (\u00B0F)" : " (\u00B0C)";
            // The headers are consecutive texts from 4135; column 4 is text 4139 with the
            // temperature unit in force added.
            EXPECT_EQ(grid.TextMatrix(0, c), LanguageTexts(4135 + c) + (c == 4 ? unit : ""));
            EXPECT_EQ(grid.ColWidth(c), c == 0 || c == 1 || c == 2 || c == 4 ? 2200 : 1);
        }
    }
    TestSupport::CloseDeviceWindows();
    frame.reset();
    // The records are blanked before they are loaded again; otherwise the -1 still in memory would
    // pass the last checks even if nothing had been stored.
    Devices.fill(DeviceRecord{});
    Global::LoadLocationsFromDB();
    frame = std::make_unique<MDIDevFrame>();
    frame->show();
    net = Menu::LoadNetworkWindow(*frame);
    ASSERT_NE(net, nullptr);
    net->OutlineDevicesTree_Click(0);
    EXPECT_EQ(Devices[1].NeedmVOnLCD, -1);
    // The test never sets this flag itself, so -1 here comes from switching on the auxiliary
    // reading in the options.
    EXPECT_EQ(Devices[1].ParamReq2, -1);
}

}  // namespace
