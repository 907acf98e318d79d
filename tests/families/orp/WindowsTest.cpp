// The ORP device window and options dialog offscreen: the panel's labels, the
// cascade shared with the other families, the options of the model variants,
// and screenshots of both views and the options dialog.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>

#include "BasicDevices.h"
#include "EngineReset.h"
#include "TestSupport.h"
#include "WindowChecks.h"
#include "app/MenuCommands.h"
#include "engine/EngineState.h"
#include "families/orp/DevMV.h"
#include "families/orp/OptionMVForm.h"
#include "families/ph/DevPH.h"
#include "registry/DeviceWindowFactory.h"
#include "services/Globals.h"
#include "services/IniFiles.h"
#include "services/LanguageTexts.h"

namespace {

// Each test starts with a UM732 323 in slot 4 at address 9 and opens windows through the factory,
// with no engine or simulator behind them.
class MVWindows : public ::testing::Test {
protected:
    void SetUp() override {
        TestSupport::ResetForDeviceWindows();
        TestSupport::AddBasicDevice(4, 9, "UM732", "323");
    }
    // Windows close while their device entries still exist; resetting first would leave open
    // windows over cleared state.
    void TearDown() override {
        TestSupport::CloseDeviceWindows();
        TestSupport::ResetForDeviceWindows();
    }
    // The device record keeps ownership of the window. A failed open is recorded but does not stop
    // the test, so callers check the cast pointer for null before using it.
    DeviceWindow* Open(int device) {
        EXPECT_EQ(Global::CreateDeviceWindow(Devices[device].DeviceType, static_cast<int16_t>(device), 0),
                  WindowOpenDone);
        return Devices[device].DeviceWindow.get();
    }
    TestSupport::TempProgramFolder folder;
    TestSupport::ScopedManualClock clock;
    TestSupport::ScriptedMessageBoxes boxes;
};

// Slots follow the order of opening, not the device number: device 5 opens first and takes 1,
// device 4 takes 2.
TEST_F(MVWindows, APHAndAnORPWindowTakeCascadeSlotsOneAndTwo) {
    TestSupport::AddBasicDevice(5, 10, "ZO642", "223");
    // UM732, 323 and 14 run together; the model label shows the last two digits as v1.4.
    CommandTable[4][25].Value = Variant("UM73232314");
    auto* ph = dynamic_cast<DevPH*>(Open(5));
    auto* mv = dynamic_cast<DevMV*>(Open(4));
    ASSERT_NE(ph, nullptr);
    ASSERT_NE(mv, nullptr);
    EXPECT_EQ(ph->IndexLoad, 1);
    EXPECT_EQ(mv->IndexLoad, 2);
    EXPECT_EQ(mv->ModelLabel->text().toStdString(), LanguageTexts(291) + " 323 v1.4");
    EXPECT_EQ(mv->LabelsArray.size(), 4u) << "the mV reading, the temperature and their units";
    EXPECT_EQ(mv->LabelsArray[1]->text(), "mV");
}

TEST_F(MVWindows, OptionsOfTheModelVariants) {
    struct Case { const char* type; const char* variant; bool address; };
    int slot = 6;
    // Variant 122 appears under two types with opposite address flags, so the variant digits alone
    // do not decide whether the address can be edited.
    for (const Case& c : {Case{"UM732", "112", false}, Case{"UM730", "122", false}, Case{"UKV52", "122", true},
                          Case{"UM732", "324", true}, Case{"UM730", "525", true}}) {
        SCOPED_TRACE(std::string(c.type) + " " + c.variant);
        TestSupport::AddBasicDevice(slot, slot, c.type, c.variant);
        // Flags use -1 for on. With the relay 2 setpoint switched on here, an unchecked box below
        // must come from the model's rules, not from a stored off.
        Devices[slot].R2SetPointShow = -1;
        Devices[slot].DateShow = -1;
        OptionMVForm dlg(static_cast<int16_t>(slot), c.type);
        EXPECT_FALSE(dlg.CheckSheetParameter[7]->isEnabled()) << "no ORP model has a relay 2";
        EXPECT_FALSE(dlg.CheckSheetParameter[7]->isChecked());
        EXPECT_TRUE(dlg.CheckSheetParameter[8]->isHidden()) << "the remarks";
        EXPECT_EQ(dlg.DevAddressFrame->isEnabled(), c.address);
        ++slot;
    }
    // A variant the family does not know: nothing is disabled.
    TestSupport::AddBasicDevice(slot, slot, "UKV52", "112");
    Devices[slot].R2SetPointShow = -1;
    OptionMVForm dlg(static_cast<int16_t>(slot), "UKV52");
    EXPECT_TRUE(dlg.CheckSheetParameter[7]->isEnabled());
    EXPECT_TRUE(dlg.DevAddressFrame->isEnabled());
}

// The two entries start with opposite values and both are flipped, so swapped boxes or a skipped
// write would fail.
TEST_F(MVWindows, TheReadingsCheckboxesAreEntriesTwoAndThree) {
    CommandTable[4][2].Requested = 0;
    CommandTable[4][3].Requested = -1;
    OptionMVForm dlg(4, "UM732");
    ASSERT_EQ(dlg.DisplayCheck.size(), 2u);
    EXPECT_FALSE(dlg.DisplayCheck[0]->isChecked());
    EXPECT_TRUE(dlg.DisplayCheck[1]->isChecked());
    dlg.DisplayCheck[0]->setChecked(true);
    dlg.DisplayCheck[1]->setChecked(false);
    // Accepting the dialog has to update both the command table and the device's own ParamReq
    // copies.
    dlg.CmdProgSetClick(0);
    EXPECT_EQ(CommandTable[4][2].Requested, -1);
    EXPECT_EQ(CommandTable[4][3].Requested, 0);
    EXPECT_EQ(Devices[4].ParamReq2, -1);
    EXPECT_EQ(Devices[4].ParamReq3, 0);
    EXPECT_EQ(CommandTable[4][1].Requested, 0) << "reading 1 is never the family's";
}

TEST_F(MVWindows, ScreenshotsOfBothViewsAndTheOptionsDialog) {
    // The ini file has to exist before the settings are read, and the texts have to be loaded
    // before the window opens and fills its labels.
    folder.WriteFile("kv41700.ini", "[General]\nDictionary=0\n");
    Global::ReadProductIniSettings();
    ASSERT_TRUE(Menu::LoadLanguageList());
    Global::LoadLanguageTexts();
    CommandTable[4][25].Value = Variant("UM73232314");
    auto* w = dynamic_cast<DevMV*>(Open(4));
    ASSERT_NE(w, nullptr);
    CommandTable[4][2].Value = Variant(351.0);
    CommandTable[4][3].Value = Variant(25.3);
    // The test plays the engine's part: values, valid marks and connection flags are all in place
    // before the display is refreshed.
    for (int e : {2, 3}) CommandTable[4][e].Valid = -1;
    Devices[4].Connected = Devices[4].Answering = -1;
    CommandTable[4][9].Value = Variant("C");
    CommandTable[4][9].Valid = -1;
    w->UpdateLCD();
    w->UpdateLedsStatus();
    EXPECT_EQ(w->LabelsArray[0]->text(), "351");
    const std::string dir = TestSupport::ScreenshotFolder();
    EXPECT_TRUE(w->grab().save(QString::fromStdString(dir + "orp-compact.png")));
    // Set before the resize, which takes the window from the compact view to the full one for the
    // second picture.
    Devices[4].LogRequest = -1;
    w->ChangeFormSize();
    EXPECT_TRUE(w->grab().save(QString::fromStdString(dir + "orp-full.png")));
    OptionMVForm dlg(4, "UM732");
    EXPECT_TRUE(dlg.grab().save(QString::fromStdString(dir + "orp-options.png")));
}

}  // namespace
