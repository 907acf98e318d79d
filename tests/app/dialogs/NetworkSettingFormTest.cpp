/*
 * Drives NetworkSettingForm, which edits the up to 31 devices of one location. Update checks the
 * typed values and then passes them to the global Devices array, the Network table, the static
 * DevicesAddress list and the grid, and the tests compare these with each other. Device n is entry
 * n in Devices and DevicesAddress, InstrumentID n - 1 in the table and row n + 1 in the grid.
 * Address 100 means that a device has no address, and a device can be edited only if it is the
 * first or the one before it has an address. The form takes its location from the tree when it is
 * built, so the tree selection has to come first.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "DialogFixture.h"
#include "engine/SerialClass.h"
#include "platform/Twips.h"
#include "registry/DialogGrid.h"
#include "registry/LocationsSettingForm.h"
#include "registry/ModelCatalogue.h"
#include "registry/NetworkTable.h"
#include "services/Messages.h"

namespace {

class NetworkSettingFormTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        // The locations have to exist before the tree is shown, and the tree before one of its
        // rows can be selected.
        AddLocations({"Plant A", "Plant B"});
        ShowTree();
        outline->SetListIndex(0);  // the row of Plant A
    }

    // Types into the edit controls of the shown device and presses Update.
    static void Edit(NetworkSettingForm& f, const std::string& address, const std::string& password, bool configured,
                     bool enabled = true, bool autoLog = false) {
        // setText does not move the focus, so the leave-field checks do not run here and the
        // values are first judged by Update.
        f.AddressText->setText(QString::fromStdString(address));
        f.PasswordText->setText(QString::fromStdString(password));
        f.ConfigCheck->setChecked(configured);
        // All three boxes are written, so the defaults replace whatever the form loaded: a call
        // that gives no further values stores Enabled on and AutoLog off.
        f.EnabledCheck->setChecked(enabled);
        f.AutoLogCheck->setChecked(autoLog);
        f.CmdUpdate->click();
    }
    static bool EditControlsEnabled(NetworkSettingForm& f) {
        // The address field gives the answer and the other seven controls have to agree with it.
        // One that differs fails the test under its object name, while the result still follows
        // the address field.
        const bool on = f.AddressText->isEnabled();
        for (QWidget* w : std::initializer_list<QWidget*>{f.AddressLabel, f.GenPwdLabel, f.PasswordText, f.ConfigCheck,
                                                          f.EnabledCheck, f.AutoLogCheck, f.CmdUpdate})
            EXPECT_EQ(w->isEnabled(), on) << w->objectName().toStdString();
        return on;
    }
    // Each row holds the six columns in the order of the query, as text, and the sorting by
    // InstrumentID makes whole tables comparable. A location without rows gives an empty list.
    std::vector<std::vector<std::string>> StoredRows(const std::string& location) {
        std::vector<std::vector<std::string>> rows;
        for (const auto& r : Query("SELECT InstrumentID, address, Password, configured, enabled, LogRequest FROM Network "
                                   "WHERE Location = ? ORDER BY InstrumentID",
                                   {location})) {
            std::vector<std::string> row;
            for (const auto& v : r) row.push_back(v.ToText());
            rows.push_back(row);
        }
        return rows;
    }
};

TEST_F(NetworkSettingFormTest, OpensOnTheTreeLocationAndListsItsDevices) {
    // InstrumentID 0 is device 1, whose address 4 appears as "04" in the grid and in the edit
    // field.
    AddNetworkRow("Plant A", 0, 4, "ZI640", 0);
    // Device 2 has a row in the table but address 100, so the grid shows text 138 in place of a
    // number.
    AddNetworkRow("Plant A", 1, 100, "NOSUCH", 12345);
    // A wrong value put in beforehand, so the check below proves that opening the form fills
    // Devices.
    Devices[1].Location = "elsewhere";
    NetworkSettingForm form;
    EXPECT_EQ(NetworkDialogOpen, -1);
    EXPECT_EQ(NetworkSettingForm::LoadedForm(), &form);
    ASSERT_EQ(form.LocationCombo->count(), 3);
    EXPECT_EQ(form.LocationCombo->itemText(0), "Local") << "the reserved row is listed too";
    EXPECT_EQ(form.LocationCombo->currentText(), "Plant A");
    EXPECT_EQ(form.DescriptionText->text(), "About Plant A");
    EXPECT_EQ(Devices[1].Location, "Plant A") << "Devices holds the chosen location";
    // The header is row 0, row 1 is empty, and devices 1 to 31 take rows 2 to 32.
    EXPECT_EQ(form.NetworkGrid->Rows(), 33);
    EXPECT_TRUE(form.NetworkGrid->isEnabled());

    // Row n + 1 holds device n.
    EXPECT_EQ(form.NetworkGrid->TextMatrix(2, 0), "1");
    EXPECT_EQ(form.NetworkGrid->TextMatrix(2, 1), "04");
    EXPECT_EQ(form.NetworkGrid->TextMatrix(2, 4), T(555));
    EXPECT_EQ(form.NetworkGrid->TextMatrix(3, 1), T(138));
    EXPECT_EQ(form.NetworkGrid->TextMatrix(32, 0), "31");
    // Device 31 has no row in the table and shows text 556 in column 4, where device 1 shows 555.
    EXPECT_EQ(form.NetworkGrid->TextMatrix(32, 4), T(556));
    // An unknown model: the name alone in the grid, with the sub type on the label.
    Devices[2].DevSubType = "7";
    // Redraws the grid from Devices. The sub type set in memory is still there afterwards and
    // reaches the label below, so this does not load the device again.
    form.LoadNetworkGrid();
    EXPECT_EQ(form.NetworkGrid->TextMatrix(3, 2), Global::GetModelName("NOSUCH"));
    // The buttons are 0 for the first device, 1 for the previous, 2 for the next and 3 for the
    // last.
    form.MoveCmd[2]->click();
    EXPECT_EQ(form.UserTypeLabel->text().toStdString(), Global::GetModelName("NOSUCH") + "7");
    EXPECT_EQ(form.PasswordText->text(), "12345");
    form.MoveCmd[1]->click();
    // Password 0 is shown as four digits, while the longer 12345 above appears unchanged.
    EXPECT_EQ(form.PasswordText->text(), "0000");
    EXPECT_EQ(form.AddressText->text(), "04");
    EXPECT_EQ(form.NetworkGrid->SelectedRow(), 2);
    SaveScreenshot(form, "NetworkSettingForm");
}

TEST_F(NetworkSettingFormTest, DevicesAreEditedInOrderAndSavedAtEachUpdate) {
    NetworkSettingForm form;
    ASSERT_EQ(form.EditedDeviceNo, 1);
    EXPECT_TRUE(EditControlsEnabled(form)) << "device 1 can always be edited";

    // Each call stores the shown device and moves on by one, so the three calls fill devices 1, 2
    // and 3 without a click on a move button.
    Edit(form, "1", "1111", true, true, true);
    EXPECT_EQ(form.InstrIDLabel->text(), "2") << "Update moves on to the next device";
    EXPECT_TRUE(EditControlsEnabled(form));
    Edit(form, "12", "22", true, false);
    Edit(form, "3", "0", true);
    EXPECT_EQ(form.EditedDeviceNo, 4);
    // Device 4 has no address itself. What unlocks it is the address of device 3.
    EXPECT_TRUE(EditControlsEnabled(form)) << "device 3 has an address";

    // Set flags are stored as -1. Device 2 was updated with Enabled off, hence the 0 in its fifth
    // column, and AutoLog was on for device 1 only.
    EXPECT_EQ(StoredRows("Plant A"), (std::vector<std::vector<std::string>>{
                                         {"0", "1", "1111", "-1", "-1", "-1"},
                                         {"1", "12", "22", "-1", "0", "0"},
                                         {"2", "3", "0", "-1", "-1", "0"},
                                     }));
    // Indexed by device number, so device 2 is entry 2 here although its InstrumentID is 1.
    EXPECT_EQ(NetworkSettingForm::DevicesAddress[2], 12);
    EXPECT_EQ(form.NetworkGrid->TextMatrix(3, 1), "12");

    // Device 5 while device 4 has no address: locked.
    form.MoveCmd[2]->click();
    EXPECT_EQ(form.InstrIDLabel->text(), "5");
    EXPECT_FALSE(EditControlsEnabled(form));
    // Going back to the first device unlocks the controls again, so the lock belongs to the shown
    // device and is worked out at each move.
    form.MoveCmd[0]->click();
    EXPECT_EQ(form.EditedDeviceNo, 1);
    EXPECT_TRUE(EditControlsEnabled(form));
}

TEST_F(NetworkSettingFormTest, AddressRulesAtLeavingTheFieldAndAtUpdate) {
    struct Case {
        const char* text;
        bool accepted;
    };
    // Accepted are whole numbers from 0 to 100, with spaces around them allowed. 100 passes
    // because it stands for no address. 7.5 and 9.6 are refused rather than rounded to a whole
    // number.
    const Case cases[] = {{"0", true},    {"99", true},  {"100", true}, {" 7 ", true}, {"", false},
                          {"101", false}, {"-1", false}, {"ab", false}, {"7.5", false}, {"9.6", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        outline->SetListIndex(0);  // closing the previous dialog rebuilt the tree
        NetworkSettingForm form;
        // Drops anything shown while the form was built, so that the counts below cover the
        // address check alone.
        boxes.shown.clear();
        form.AddressText->setText(c.text);
        // Called directly instead of moving the focus. The result is true when the text is
        // accepted and false after the message was shown.
        EXPECT_EQ(form.AddressText_LostFocus(), c.accepted);
        if (!c.accepted) {
            ASSERT_EQ(boxes.shown.size(), 1u);
            EXPECT_EQ(boxes.shown[0].prompt, T(4560));
            EXPECT_EQ(boxes.shown[0].title, T(4561));
            EXPECT_EQ(boxes.shown[0].style, MessageStyle::Critical);
            // Update refuses it the same way and stores nothing.
            Edit(form, c.text, "1", true);
            // The second box comes from Update, which shows its own message. It then stops before
            // the move to the next device and before any write, as the next two checks show.
            EXPECT_EQ(boxes.shown.size(), 2u);
            EXPECT_EQ(form.EditedDeviceNo, 1) << "the shown device does not change";
            EXPECT_TRUE(StoredRows("Plant A").empty());
        } else {
            EXPECT_TRUE(boxes.shown.empty());
        }
    }
}

TEST_F(NetworkSettingFormTest, NoAddressStoresTheDeviceUnconfigured) {
    NetworkSettingForm form;
    // All three boxes are ticked, yet address 100 overrides them and the flags are stored as 0.
    Edit(form, "100", "5", true, true, true);
    EXPECT_EQ(Devices[1].Configured, 0);
    EXPECT_EQ(Devices[1].Enabled, 0);
    EXPECT_EQ(Devices[1].LogRequest, 0);
    EXPECT_EQ(Devices[1].Address, 100);
    EXPECT_EQ(form.NetworkGrid->TextMatrix(2, 1), T(138));
    // Update still moves on to device 2, which is locked because device 1 ended up without an
    // address.
    EXPECT_FALSE(EditControlsEnabled(form)) << "the next device cannot be edited";
    // An address with Configured unchecked is not kept either.
    form.MoveCmd[0]->click();
    Edit(form, "7", "5", false);
    // The typed 7 is replaced by 100 both in Devices and in the address list. Were it left in the
    // list, another device could not take 7.
    EXPECT_EQ(Devices[1].Address, 100);
    EXPECT_EQ(NetworkSettingForm::DevicesAddress[1], 100);
}

TEST_F(NetworkSettingFormTest, DuplicateAddressIsRefused) {
    AddNetworkRow("Plant A", 0, 5);
    AddNetworkRow("Plant A", 1, 6);
    NetworkSettingForm form;
    // Goes to device 2, which has address 6, and tries the 5 that belongs to device 1.
    form.MoveCmd[2]->click();
    boxes.shown.clear();
    Edit(form, "5", "1", true);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, T(4562));
    EXPECT_EQ(boxes.shown[0].title, T(4561));
    // A refused Update leaves the form on the same device, and Devices and the table both keep the
    // old 6.
    EXPECT_EQ(form.EditedDeviceNo, 2);
    EXPECT_EQ(Devices[2].Address, 6);
    EXPECT_EQ(Query("SELECT address FROM Network WHERE InstrumentID = 1")[0][0].ToInt(), 6);
    // The device's own address is not a duplicate.
    boxes.shown.clear();
    Edit(form, "6", "1", true);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(form.EditedDeviceNo, 3);
}

TEST_F(NetworkSettingFormTest, PasswordThatIsNoNumberIsRefusedAndNothingStored) {
    AddNetworkRow("Plant A", 0, 5, "ZI640", 42);
    NetworkSettingForm form;
    // Letters after digits, an empty field, and a text that a floating-point parser would take as
    // a number. None of them counts as a password.
    for (const char* bad : {"12a", "", "1e99"}) {
        SCOPED_TRACE(bad);
        boxes.shown.clear();
        // The address 9 is valid by itself. It must not be stored when the password is refused, so
        // both values are checked before either is written.
        Edit(form, "9", bad, true);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].prompt, T(4563));
        EXPECT_EQ(boxes.shown[0].title, T(4564));
        EXPECT_EQ(Devices[1].Address, 5);
        EXPECT_EQ(Devices[1].Password, 42);
        EXPECT_EQ(form.EditedDeviceNo, 1);
    }
    form.PasswordText->setText("x");
    // Leaving the field applies the same rule as Update and reports the refusal by returning
    // false.
    EXPECT_FALSE(form.PasswordText_LostFocus());
}

TEST_F(NetworkSettingFormTest, MovingAndTheLastDevice) {
    NetworkSettingForm form;
    const struct {
        int from, button, to;
    } moves[] = {{1, 1, 1}, {1, 2, 2}, {31, 2, 31}, {31, 1, 30}, {7, 0, 1}, {7, 3, 31}};
    for (const auto& m : moves) {
        // Set directly, without showing the device, because the button works from this number
        // alone. It also spares the test the clicks needed to reach device 31.
        form.EditedDeviceNo = static_cast<int16_t>(m.from);
        form.MoveCmd[m.button]->click();
        EXPECT_EQ(form.EditedDeviceNo, m.to) << m.from << " " << m.button;
        EXPECT_EQ(form.InstrIDLabel->text().toInt(), m.to);
        EXPECT_EQ(form.NetworkGrid->SelectedRow(), m.to + 1);
    }
    // Update on device 31 stores it and stays there (device 30 has an address).
    Devices[30].Address = 40;
    // The address of device 30 has to be in place before this move, since the move decides whether
    // device 31 can be edited.
    form.MoveCmd[3]->click();
    Edit(form, "31", "1", true);
    EXPECT_EQ(form.EditedDeviceNo, 31);
    EXPECT_EQ(Devices[31].Address, 31);
}

TEST_F(NetworkSettingFormTest, ClicksOnTheHeaderAndTheEmptyRow) {
    NetworkSettingForm form;
    // A click turns the row into a device number by subtracting one. Rows 0 and 1 therefore give
    // -1 and 0, which are no devices and must leave the controls locked. Row 4 gives device 3.
    form.NetworkGrid->PressRow(0);
    EXPECT_EQ(form.InstrIDLabel->text(), "-1");
    EXPECT_FALSE(EditControlsEnabled(form));
    form.NetworkGrid->PressRow(1);
    EXPECT_EQ(form.InstrIDLabel->text(), "0");
    EXPECT_FALSE(EditControlsEnabled(form));
    form.NetworkGrid->PressRow(4);
    EXPECT_EQ(form.EditedDeviceNo, 3);
    EXPECT_EQ(form.NetworkGrid->SelectedRow(), 4);
}

TEST_F(NetworkSettingFormTest, CleanDatabase) {
    AddNetworkRow("Plant A", 0, 5);
    AddNetworkRow("Plant A", 1, 6);
    // Has the same address as a device of Plant A, so a deletion that ignored the location would
    // remove this row too.
    AddNetworkRow("Plant B", 0, 5);
    NetworkSettingForm form;
    // The answer has to be queued before the click, because the question is asked while the click
    // is being handled.
    boxes.Answer(MessageAnswer::No);
    form.EmptyCmd->click();
    EXPECT_EQ(boxes.shown.back().style, MessageStyle::ExclamationYesNoDefaultNo);
    // After No, both the table and Devices are as they were.
    EXPECT_EQ(StoredRows("Plant A").size(), 2u);
    EXPECT_EQ(Devices[2].Address, 6);

    boxes.Answer(MessageAnswer::Yes);
    form.EmptyCmd->click();
    EXPECT_TRUE(StoredRows("Plant A").empty());
    EXPECT_EQ(StoredRows("Plant B").size(), 1u);
    // Covers all 31 devices, including the 29 that had no row, in the address list and in the
    // grid.
    for (int n = 1; n <= 31; ++n) {
        EXPECT_EQ(NetworkSettingForm::DevicesAddress[n], 100);
        EXPECT_EQ(form.NetworkGrid->TextMatrix(n + 1, 1), T(138));
        EXPECT_EQ(form.NetworkGrid->TextMatrix(n + 1, 4), T(556));
    }
    // The form goes back to the first device, the only one that can be edited when no device has
    // an address.
    EXPECT_EQ(form.EditedDeviceNo, 1);
    EXPECT_TRUE(EditControlsEnabled(form));
    form.MoveCmd[2]->click();
    EXPECT_FALSE(EditControlsEnabled(form));
}

TEST_F(NetworkSettingFormTest, NoLocationEntry) {
    // A name of dashes marks an entry that is no location. Locations counts from 1 and the combo
    // box from 0, so this is combo entry 0.
    Locations[1].Name = "-------------------------";
    outline->SetListIndex(-1);
    NetworkSettingForm form;
    EXPECT_EQ(form.LocationCombo->currentIndex(), -1) << "the tree gives no location";
    EXPECT_FALSE(form.NetworkGrid->isEnabled());
    form.LocationCombo->setCurrentIndex(1);
    // Setting the index in code is not relied on to count as a choice by the user, so the handler
    // is called directly.
    form.LocationCombo_Click();
    ASSERT_TRUE(form.NetworkGrid->isEnabled());
    EXPECT_EQ(form.NetworkGrid->Rows(), 33);
    // The value after choosing a real location, kept to show that the dashed entry does not
    // overwrite it.
    const auto before = Devices[1].Location;
    form.LocationCombo->setCurrentIndex(0);
    form.LocationCombo_Click();
    EXPECT_EQ(form.NetworkGrid->Rows(), 2) << "header and empty row only";
    EXPECT_FALSE(form.NetworkGrid->isEnabled());
    EXPECT_FALSE(form.EmptyCmd->isEnabled());
    // Adding a location stays possible without a chosen one, while emptying does not, as there
    // would be nothing to empty.
    EXPECT_TRUE(form.AddCmd->isEnabled());
    EXPECT_EQ(form.NetworkGrid->BackColor(), QColor(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(Devices[1].Location, before) << "Devices is left alone";
}

TEST_F(NetworkSettingFormTest, ClosingReinitialisesTheLinksAndRebuildsTheTree) {
    AddNetworkRow("Plant A", 0, 5);
    AddNetworkRow("Plant A", 1, 27);
    int menus = 0;
    NetworkSettingForm::Links().EnableDeviceMenu = [&] { ++menus; };
    {
        NetworkSettingForm form;
        // The queued command and the wrong digit are put in after the form was built, so only the
        // closing can clear them.
        DeviceLinks[2].LowQueue().push_back(QueuedCommand{});
        DeviceLinks[2].Address1 = "9";
        form.MoveCmd[2]->click();
        Edit(form, "34", "1", true);
        form.CmdClose->click();
        // Both are checked inside the block: the closing itself resets them, not the destructor.
        // The count of 1 below shows that destroying the closed form does not enable the menu a
        // second time.
        EXPECT_EQ(NetworkDialogOpen, 0);
        EXPECT_EQ(NetworkSettingForm::LoadedForm(), nullptr);
    }
    EXPECT_EQ(menus, 1);
    // A link keeps its address as two separate digits, so 34 becomes "3" and "4". Address 5 is
    // padded and becomes "0" and "5".
    EXPECT_EQ(DeviceLinks[2].Address1, "3");
    EXPECT_EQ(DeviceLinks[2].Address2, "4");
    EXPECT_TRUE(DeviceLinks[2].LowQueue().empty());
    EXPECT_EQ(DeviceLinks[1].Address1 + DeviceLinks[1].Address2, "05");
    // The tree shows the devices of its location, reloaded from the database.
    EXPECT_EQ(outline->ListCount(), 2 + 2 * 5);
}

TEST_F(NetworkSettingFormTest, AddLocationOpensTheLocationsDialogAndRefreshesTheList) {
    NetworkSettingForm form;
    form.show();
    bool sawLocations = false;
    // The click on AddCmd opens a modal dialog and returns only once that is closed. The timer
    // fires inside the dialog's event loop and works it from there, so it has to be started before
    // the click.
    QTimer::singleShot(0, [&] {
        auto* locations = qobject_cast<LocationsSettingForm*>(QApplication::activeModalWidget());
        // If another window is active, nothing is clicked, and the flag stays false for the check
        // after the click.
        if (!locations) return;
        sawLocations = true;
        EXPECT_FALSE(locations->CmdDelete->isEnabled()) << "no delete over the network dialog";
        locations->MoveCmd[2]->click();
        locations->MoveCmd[2]->click();
        locations->LocNameText->setText("Plant C");
        locations->CmdUpdate->click();
        // Ends the modal loop. Without it the click on AddCmd would not return.
        locations->CmdClose->click();
    });
    form.AddCmd->click();
    EXPECT_TRUE(sawLocations);
    // Local, Plant A and Plant B, with the new location at the end.
    ASSERT_EQ(form.LocationCombo->count(), 4);
    EXPECT_EQ(form.LocationCombo->itemText(3), "Plant C");
    EXPECT_EQ(form.LocationCombo->currentText(), "Plant A") << "chosen again from the tree";
}

TEST_F(NetworkSettingFormTest, SmallScreenScrolling) {
    // Stands in for a screen 8000 twips high, for which the form uses a lower grid that has to
    // scroll.
    NetworkSettingForm::Links().ScreenHeightTwips = [] { return 8000; };
    NetworkSettingForm form;
    form.show();
    // Lets pending layout and show events run before sizes are read.
    QApplication::processEvents();
    EXPECT_EQ(form.NetworkGrid->height(), Platform::TwipsToPixels(2655));
    // Device 12 is in grid row 13, and showing it scrolls the grid until row 4 is at the top.
    // Device 1, in row 2, brings row 1 back to the top further down.
    form.DisplayRow(12);
    EXPECT_EQ(form.NetworkGrid->TopRow(), 4);
    form.DisplayRow(8);
    EXPECT_EQ(form.NetworkGrid->TopRow(), 4) << "device 8 leaves the scrolling alone";
    form.EditedDeviceNo = 1;
    form.DisplayRow(1);
    EXPECT_EQ(form.NetworkGrid->TopRow(), 1);
}

// Needs no form and no fixture, since the list and both functions are static.
TEST(NetworkAddressList, DuplicateCheckReadsTheListOnly) {
    // Starts with no device having an address, whatever earlier tests left in the list.
    NetworkSettingForm::DevicesAddress.fill(100);
    NetworkSettingForm::SetDevicesAddressValues(3, 7);
    NetworkSettingForm::SetDevicesAddressValues(9, 0);
    // Differs from the list on purpose: entry 5 of the list is still 100, so address 8 must count
    // as free.
    Devices[5].Address = 8;
    const struct {
        int16_t address, device, expected;
    } cases[] = {{7, 1, -1}, {7, 3, 0}, {0, 0, -1}, {0, 9, 0}, {100, 1, 0}, {8, 1, 0}, {7, 40, -1}};
    // The result is -1 if a device other than the given one has the address, otherwise 0. Device 3
    // may keep its own 7. Address 0 is a real address and can clash, while 100 never does although
    // most entries hold it. Device 40 is outside the list and simply excludes no entry.
    for (const auto& c : cases)
        EXPECT_EQ(NetworkSettingForm::AddressAlreadyExist(c.address, c.device), c.expected) << c.address << "/" << c.device;
    // A device number outside the list throws instead of writing past its end. Device 31 is the
    // highest.
    EXPECT_THROW(NetworkSettingForm::SetDevicesAddressValues(32, 1), std::out_of_range);
    EXPECT_THROW(NetworkSettingForm::SetDevicesAddressValues(-1, 1), std::out_of_range);
    // Devices is global and no fixture resets it here, so the test puts back the value for no
    // address itself.
    Devices[5].Address = 100;
}

}  // namespace
