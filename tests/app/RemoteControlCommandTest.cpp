// Remote Control with other devices connected: asked first; Yes disconnects
// them, drops their wait for the modem line and closes their windows.
#include <QWidget>

#include "EngineReset.h"
#include "MainWindowFixture.h"
#include "ScopedFamily.h"
#include "QuietDeviceWindow.h"
#include "app/MenuOpeners.h"
#include "app/RemoteControlCommand.h"
#include "engine/LifeState.h"

namespace {

// Stands in for an open device window: it counts the unloads and notes the closing flag, then
// hands on to the normal unload.
class View : public QWidget, public TestSupport::QuietDeviceWindow {
public:
    QWidget* Widget() override { return this; }
    bool Unload() override {
        ++unloads;
        // Read during the call, because the flag is back at 0 by the time the command returns.
        closedQuietly = ClosingAllWindows != 0;
        return DeviceWindow::Unload();
    }
    int unloads = 0;
    bool closedQuietly = false;
};

class RemoteControlCommandTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // Clears the engine first, so that the device records filled in below are the only ones
        // connected.
        TestSupport::ResetEngineState();
        LoadTexts();
        WorkOnline = -1;
        // Device 2 is the one the command is for, device 5 the other one in its way. Flags are -1
        // when set and 0 when not.
        for (int n : {2, 5}) {
            DeviceRecord& d = Devices[n];
            d.Configured = d.Enabled = d.Connected = d.Answering = -1;
            d.DeviceType = "KV671";
        }
        DeviceRecord& other = Devices[5];
        other.ModemConnectPending = -1;
        other.DeviceWindow = &view;
        other.DeviceWindowOpen = -1;
        Registry::FamilyDescriptor keypad;
        keypad.Name = "keypad";
        keypad.Models = {{"KV671", " KV 671"}};
        // Records the device number instead of opening a keypad, so the test can see whether the
        // command got that far.
        keypad.Openers[Menu::Opener::RemoteKeypad] = [this](int16_t d, const std::string&) { opened.push_back(d); };
        family = std::make_unique<TestSupport::ScopedFamily>(keypad);
    }
    void TearDown() override {
        // The opener captures this fixture, so the family goes before the rest is taken down.
        family.reset();
        TestSupport::ResetEngineState();
        MainWindowTest::TearDown();
    }
    View view;
    std::vector<int> opened;
    std::unique_ptr<TestSupport::ScopedFamily> family;
};

// Three calls build on each other: No leaves all as it was, Yes frees the line, and the third
// finds device 2 alone.
TEST_F(RemoteControlCommandTest, OtherConnectedDevicesAreClosedWhenTheOperatorAgrees) {
    boxes.Answer(Platform::IdNo);
    Menu::RemoteControlCommand(2, 336);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, LanguageTexts(Menu::TxtOthersConnected));
    EXPECT_EQ(boxes.shown[0].title, LanguageTexts(Menu::TxtRemoteControlTitle));
    EXPECT_EQ(boxes.shown[0].style, Platform::MbYesNo | Platform::MbExclamation | Platform::MbDefaultButton2);
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(Devices[5].Connected, -1);

    boxes.Answer(Platform::IdYes);
    Menu::RemoteControlCommand(2, 336);
    EXPECT_EQ(opened, std::vector<int>{2});
    EXPECT_EQ(Devices[5].Connected, 0);
    EXPECT_EQ(Devices[5].ModemConnectPending, 0);
    EXPECT_EQ(view.unloads, 1);
    EXPECT_TRUE(view.closedQuietly);
    EXPECT_EQ(ClosingAllWindows, 0);
    EXPECT_EQ(Devices[2].Connected, -1);

    // Alone on the line: no question.
    boxes.shown.clear();
    Menu::RemoteControlCommand(2, 336);
    EXPECT_TRUE(boxes.shown.empty());
    // One opening from Yes and one from the call without a question.
    EXPECT_EQ(opened.size(), 2u);
}

}  // namespace
