// A new user's site reached through the dial-up modem, walked as README's
// First steps tell it. The program folder is fresh, so the modem's init
// string and dial string are empty and no hang-up choice is ticked; the site
// is provisioned with `-C` (one pH controller behind the cellular unit the
// modem calls). Connect All then fails without dialling, "Call failed - the
// modem does not answer"; Configuration > Communications > Advanced Settings
// > Set Default, OK, and OK in Communications fill them in; Connect All then
// dials the location's number, the call connects, the unit takes its
// password and the device gets its window, all against the simulated modem
// and unit.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <string>
#include <vector>

#include "FreshLinkSite.h"
#include "ModalScript.h"
#include "app/GenSetForm.h"
#include "app/MDIDevFrame.h"
#include "engine/ConnectionLife.h"
#include "engine/EngineState.h"
#include "links/AdvanSet.h"
#include "links/Modem.h"
#include "links/ModemBar.h"
#include "links/ModemLinkState.h"
#include "links/ModemMsgForm.h"
#include "links/ModemSettings.h"
#include "registry/NetConfig.h"
#include "services/LanguageTexts.h"

namespace {

using LinksTest::Way;

std::string Text(const QAbstractButton* b) { return b->text().toStdString(); }
std::string Text(const QLineEdit* e) { return e->text().toStdString(); }

TEST(FreshModemSite, SetDefaultInTheAdvancedSettingsLetsTheFirstCallDial) {
    LinksTest::FreshLinkSiteOptions options;
    options.way = Way::Modem;
    options.modemSetUp = false;
    LinksTest::FreshLinkSite site(options);
    CellularTest::UnitLine& line = site.line;
    MDIDevFrame& frame = *site.frame;
    ASSERT_EQ(CommMode, CommModes::RemoteModem) << "provisioned: the remote unit through a modem call";
    EXPECT_EQ(ModemSettings.InitString, "");
    EXPECT_EQ(ModemSettings.DialString, "");
    EXPECT_EQ(ModemSettings.DisconnectType, 0);
    auto* bar = dynamic_cast<ModemMsgForm*>(ModemBar::Existing());
    ASSERT_NE(bar, nullptr) << "a modem site shows the modem bar";
    const auto barSays = [bar] { return bar->ModemMsgLabel[0]->text().toStdString(); };
    const auto callOver = [] {
        return !DialRequested && !Modem::TickRunning() && !Modem::IsModemBusy() && !Core::ConnectRunning();
    };

    // Connect All with the modem as the fresh folder leaves it: the empty init
    // string gets no answer, nothing is dialled.
    frame.MenuItem("smnuConnectAll")->trigger();
    ASSERT_TRUE(line.RunUntil([&] { return ModemState == ModemStates::CallFailed && callOver(); }, 60000))
        << "state " << ModemState;
    EXPECT_EQ(barSays(), "Call failed - the modem does not answer");
    EXPECT_TRUE(line.modem.dialled.empty());
    EXPECT_EQ(site.WindowsOpen(), 0);

    // Configuration > Communications > Advanced Settings > Set Default, OK;
    // OK in Communications.
    bool general = false, advanced = false;
    std::vector<std::string> captions, filled;
    TestSupport::WhenShown<GenSetForm>(
        [&](GenSetForm& f) {
            const TestSupport::CloseIfLeftOpen guard(f);
            EXPECT_TRUE(f.optRemoteGSMSupervisor->isChecked());
            captions.push_back(Text(f.AdvancedSettingsCmd));
            TestSupport::WhenShown<AdvanSet>(
                [&](AdvanSet& a) {
                    const TestSupport::CloseIfLeftOpen guard(a);
                    captions.push_back(Text(a.AdvancedSetCmd[AdvanSet::SetDefault]));
                    a.AdvancedSetCmd[AdvanSet::SetDefault]->click();
                    filled = {Text(a.ModemInitText), Text(a.DialStringText)};
                    for (QRadioButton* o : a.DisconnectOption)
                        if (o->isChecked()) filled.push_back(Text(o));
                    a.AdvancedSetCmd[AdvanSet::Ok]->click();
                },
                &advanced);
            f.AdvancedSettingsCmd->click();
            f.CmdGenSetting[0]->click();
        },
        &general);
    frame.MenuItem("smnuCommunications")->trigger();
    ASSERT_TRUE(general);
    ASSERT_TRUE(advanced);
    // The names README gives the buttons and what Set Default fills in.
    EXPECT_EQ(captions, (std::vector<std::string>{"Advanced Settings", "Set Default"}));
    EXPECT_EQ(filled, (std::vector<std::string>{"AT&FV1&D0&C1X3E0S7=120", "ATDT<Data phone number>",
                                                "When all devices have lost their connection"}));
    EXPECT_EQ(ModemSettings.InitString, "AT&FV1&D0&C1X3E0S7=120");
    EXPECT_EQ(ModemSettings.DialString, "ATDT<Data phone number>");
    EXPECT_EQ(ModemSettings.DisconnectType, 1);
    EXPECT_EQ(CommMode, CommModes::RemoteModem);
    EXPECT_NE(CelvoxLink, 0);

    // Connect All dials the location's number; the call connects, the unit
    // logs in and the device gets its window.
    frame.MenuItem("smnuConnectAll")->trigger();
    EXPECT_TRUE(line.RunUntil(
        [&] { return Devices[1].DeviceWindowOpen != 0 && Devices[1].Answering != 0 && callOver(); }, 120000))
        << "state " << ModemState << ", logged in " << CelvoxLoggedIn;
    EXPECT_EQ(line.modem.dialled, std::vector<std::string>{"0123456"});
    EXPECT_EQ(ModemState, ModemStates::Connected);
    EXPECT_EQ(barSays(), LanguageTexts(ModemBar::TxtConnected));
    EXPECT_EQ(line.unit.passwords.size(), 1u);
    EXPECT_TRUE(CelvoxLoggedIn);
    EXPECT_TRUE(line.boxes.shown.empty()) << line.boxes.shown.front().prompt;
}

}  // namespace
