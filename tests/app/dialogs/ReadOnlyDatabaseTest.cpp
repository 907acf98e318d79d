// Every command that stores into Network.mdb, run on a read-only database: the
// command tells the operator with its own message, and the program goes on
// showing what is stored, so that nothing looks kept that a restart would lose.
#include <sys/stat.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include <functional>

#include "DialogFixture.h"
#include "app/AppHooks.h"
#include "app/Password.h"
#include "app/PasswordDialogs.h"
#include "app/ProgramPassword.h"
#include "families/ph/OptionPHForm.h"
#include "registry/DialogGrid.h"
#include "registry/LocationsSettingForm.h"
#include "registry/NetConfigStore.h"
#include "registry/NetworkTable.h"
#include "services/Messages.h"

namespace {

// Drives five storing commands through their real dialogs against a temporary Network.mdb whose
// write permission has been taken away. SetUp fills the database with one location, one instrument
// and a program password while it is still writable, then loads it into the globals, so memory and
// file start out equal. A table of Command entries pairs each failing change with a check of the
// globals and a reopened dialog, and a single loop runs the pairs in turn. The entries share one
// fixture with no reload in between, so a change wrongly kept in memory by one can also upset
// those after it.
class ReadOnlyDatabase : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        AppHooks::services().LanguageText = [](int n) { return LanguageTexts(n); };
        AddLocations({"North"});
        // InstrumentID 0, address 5 and password 1234; once loaded, this row is Devices[1], the
        // slot the checks below read.
        AddNetworkRow("North", 0, 5, "ZI640", 1234);
        ProgramPassword::Store(folder.File("Network.mdb"), "secret", false);
        Global::LoadNetworkFromDB("North");
        ShowTree();
        outline->SetListIndex(0);
    }
    void TearDown() override {
        ::chmod(folder.File("Network.mdb").c_str(), 0600);
        // The hooks outlive the test, so they are reset here to keep the text lookup out of later
        // tests.
        AppHooks::services() = {};
        DialogTest::TearDown();
    }
    void MakeReadOnly() { ASSERT_EQ(::chmod(folder.File("Network.mdb").c_str(), 0444), 0); }
};

struct Command {
    const char* what;
    int told;  // the command's own message, by language text
    // Runs the command on the read-only database with a change that cannot be stored.
    std::function<void()> run;
    // What the program shows afterwards is what the database holds.
    std::function<void()> showsStored;
};

TEST_F(ReadOnlyDatabase, EveryCommandThatStoresTellsAndKeepsShowingWhatIsStored) {
    const std::string db = folder.File("Network.mdb");
    const Command commands[] = {
        {"communications", Global::TextNetConfigNotSaved,
         [] {
             // The form lives only inside this lambda, so the one opened by showsStored is built
             // anew and cannot just repeat the edited controls.
             GenSetForm form;
             form.TempUnitOption[2]->setChecked(true);  // Fahrenheit
             form.CmdGenSetting[0]->click();
         },
         [] {
             EXPECT_EQ(TempUnit, 0);
             GenSetForm again;
             EXPECT_TRUE(again.TempUnitOption[1]->isChecked()) << "reopened, the dialog shows Celsius as stored";
         }},
        {"locations", Registry::TextLocationsNotSaved,
         [] {
             LocationsSettingForm form;
             form.MoveCmd[0]->click();  // location 1, North
             // A failed ASSERT leaves only this lambda; the loop then finds no message and stops
             // the test there.
             ASSERT_EQ(form.LocNameText->text(), "North");
             form.LocNameText->setText("South");
             form.CmdUpdate->click();
         },
         [] {
             EXPECT_EQ(Locations[2].Name, "North");
             // The device carries its location's name too, so a rename kept only in memory could
             // show here as well.
             EXPECT_EQ(Devices[1].Location, "North");
             LocationsSettingForm again;
             EXPECT_EQ(again.LocationGrid->TextMatrix(2, 1), "North");
         }},
        {"network", Registry::TextNetworkNotSaved,
         [] {
             NetworkSettingForm form;
             ASSERT_EQ(form.AddressText->text().toInt(), 5);
             form.AddressText->setText("9");
             form.PasswordText->setText("4321");
             form.CmdUpdate->click();
         },
         [] {
             EXPECT_EQ(Devices[1].Address, 5);
             EXPECT_EQ(Devices[1].Password, 1234);
             NetworkSettingForm again;
             EXPECT_EQ(again.AddressText->text().toInt(), 5);
         }},
        {"options", Registry::TextNetworkNotSaved,
         [] {
             OptionPHForm form(1, "ZI640");
             // A step relative to the current value makes the setting differ from the stored one,
             // which SetUp does not fix to a known number.
             form.HScrollDisplaySet->setValue(form.HScrollDisplaySet->value() + 7);
             form.CmdProgSetClick(0);
         },
         [this] {
             const int stored = Query("SELECT DisplaySettingTime FROM Network WHERE InstrumentID = 0")[0][0].ToInt();
             EXPECT_EQ(Devices[1].DisplaySettingTime, stored);
             OptionPHForm again(1, "ZI640");
             EXPECT_EQ(again.HScrollDisplaySet->value(), stored);
         }},
        {"program password", PasswordDialogs::TxtSaveFailed,
         [] {
             Password form(Password::Mode::Change);
             // The old password matches and the two new ones agree, leaving the store itself as
             // the step that fails.
             form.txtOld->setText("secret");
             form.txtNew->setText("other");
             form.txtConfirm->setText("other");
             form.cmdOK_Click();
         },
         [db] { EXPECT_TRUE(ProgramPassword::Verify(db, "secret")); }},
    };
    for (const Command& c : commands) {
        SCOPED_TRACE(c.what);
        ::chmod(db.c_str(), 0600);
        // Taken afresh for each command, so a difference at the end of the pass belongs to that
        // command alone.
        const std::string before = folder.ReadFile("Network.mdb");
        MakeReadOnly();
        outline->SetListIndex(0);  // the location's row, as the network dialog opens on it
        boxes.shown.clear();
        c.run();
        // Must be fatal: the next lines index shown[0], which does not exist if the command stayed
        // silent.
        ASSERT_EQ(boxes.shown.size(), 1u) << "told once";
        EXPECT_EQ(boxes.shown[0].prompt, Set671::FormatMessage(LanguageTexts(c.told)));
        // The password dialog's message is exempt, as it is only held to its own text.
        if (c.told != PasswordDialogs::TxtSaveFailed)
            EXPECT_NE(boxes.shown[0].prompt.find("the database cannot be written"), std::string::npos)
                << "the cause is named: " << boxes.shown[0].prompt;
        // Emptied so that the check after showsStored sees only messages raised by reopening the
        // dialog.
        boxes.shown.clear();
        c.showsStored();
        EXPECT_TRUE(boxes.shown.empty());
        // Comparing the whole file byte for byte also catches a partial write that the dialogs
        // would not show.
        EXPECT_EQ(folder.ReadFile("Network.mdb"), before);
    }
}

}  // namespace
