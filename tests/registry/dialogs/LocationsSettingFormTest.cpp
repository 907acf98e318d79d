/*
 * Drives the dialog that creates, renames and deletes locations, and checks the effect on the
 * Location and Network tables, the loaded Locations and Devices, and the grid. Row 0 of the grid
 * is the header and row 1 the reserved "Local" entry, so user location n sits on grid row n + 1
 * and in Locations[n + 1]. Update stores the shown location and moves on to the next one, which
 * lets tests enter several in a row. Stored rows, loaded devices and the grid have to change
 * together, because a later save writes the loaded devices back to the database.
 */
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "DialogFixture.h"
#include "registry/DialogGrid.h"
#include "registry/LocationsSettingForm.h"
#include "registry/NetworkTable.h"
#include "services/Messages.h"

namespace {

class LocationsSettingFormTest : public DialogTest {
protected:
    // Types the fields of the shown location and presses Update.
    static void Enter(LocationsSettingForm& f, const std::string& name, const std::string& description = "",
                      const std::string& phone = "", const std::string& master = "") {
        // Neither setText nor click() moves the keyboard focus, so Update gets these values
        // without the user leaving a field first.
        f.LocNameText->setText(QString::fromStdString(name));
        f.LocDescrText->setText(QString::fromStdString(description));
        f.LocPhoneText->setText(QString::fromStdString(phone));
        f.MasterDevText->setText(QString::fromStdString(master));
        f.CmdUpdate->click();
    }
    // Includes the reserved "Local" row, which comes first, so the size is one more than the
    // number of user locations.
    std::vector<std::string> StoredNames() {
        std::vector<std::string> names;
        for (const auto& r : Query("SELECT Name FROM Location ORDER BY id")) names.push_back(r[0].ToText());
        return names;
    }
    // Insertion order, so that the expected lists match the order of the AddNetworkRow calls. Rows
    // without a location appear as empty strings.
    std::vector<std::string> NetworkLocations() {
        std::vector<std::string> names;
        for (const auto& r : Query("SELECT Location FROM Network ORDER BY rowid")) names.push_back(r[0].ToText());
        return names;
    }
    // Returns the state of the name field and checks that the other edit controls agree with it,
    // so a single expectation covers the whole group.
    static bool EditControlsEnabled(LocationsSettingForm& f) {
        const bool on = f.LocNameText->isEnabled();
        for (QWidget* w : std::initializer_list<QWidget*>{f.LocDescrText, f.LocPhoneText, f.MasterDevText, f.CmdUpdate})
            EXPECT_EQ(w->isEnabled(), on);
        return on;
    }
};

TEST_F(LocationsSettingFormTest, CreateThreeLocations) {
    LocationsSettingForm form;
    // With no user location stored, location 1 is the next free one: it can be filled in, but
    // there is nothing to delete.
    EXPECT_EQ(form.SelLocNameLabel->text(), "1");
    EXPECT_TRUE(EditControlsEnabled(form));
    EXPECT_TRUE(form.LocNameText->text().isEmpty());
    EXPECT_FALSE(form.CmdDelete->isEnabled());
    EXPECT_FALSE(form.CmdEmpty->isEnabled());
    EXPECT_FALSE(form.LocAddressText->isVisible());
    EXPECT_EQ(form.LocationGrid->ColWidth(4), 0) << "the address column is not shown";

    Enter(form, "North", "Hill site", "0301,5", "7");
    EXPECT_EQ(form.SelectedLocationNo, 2);
    EXPECT_TRUE(EditControlsEnabled(form));
    EXPECT_TRUE(form.LocNameText->text().isEmpty());
    Enter(form, "Centre");
    // Master 32 is above the highest address, 31, so 100 is stored, the value for no master
    // device.
    Enter(form, "South", "", "", "32");
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Local", "North", "Centre", "South"}));
    const auto north = Query("SELECT LocNo, Description, Phone, masterno, address FROM Location WHERE Name = 'North'");
    EXPECT_EQ(north[0][0].ToInt(), 1);
    EXPECT_EQ(north[0][1].ToText(), "Hill site");
    EXPECT_EQ(north[0][2].ToText(), "0301,5");
    EXPECT_EQ(north[0][3].ToInt(), 7);
    EXPECT_EQ(Query("SELECT masterno FROM Location WHERE Name = 'South'")[0][0].ToInt(), 100);

    // The grid: location n on row n + 1.
    EXPECT_EQ(form.LocationGrid->Rows(), 101);
    EXPECT_EQ(form.LocationGrid->TextMatrix(2, 1), "North");
    EXPECT_EQ(form.LocationGrid->TextMatrix(2, 5), "07");
    EXPECT_EQ(form.LocationGrid->TextMatrix(3, 3), T(138));
    EXPECT_EQ(form.LocationGrid->TextMatrix(4, 5), T(138));
    // A row without a location stays blank; T(138) is only for a stored location that lacks a
    // phone or master.
    EXPECT_EQ(form.LocationGrid->TextMatrix(5, 3), "");
    EXPECT_EQ(form.LocationGrid->TextMatrix(100, 0), "99");
    form.MoveCmd[0]->click();
    EXPECT_EQ(form.MasterDevText->text(), "07");
    EXPECT_TRUE(form.CmdDelete->isEnabled());
    SaveScreenshot(form, "LocationsSettingForm");
}

TEST_F(LocationsSettingFormTest, RenameMovesTheNetworkRowsAndTheLoadedDevices) {
    AddLocations({"North", "Centre"});
    AddNetworkRow("Centre", 0, 1);
    AddNetworkRow("Centre", 1, 2);
    AddNetworkRow("North", 0, 1);
    AddNetworkRow("", 0, 1);
    Global::LoadNetworkFromDB("Centre");
    {
        LocationsSettingForm form;
        // The form opens on location 1, so one step forward shows Centre. After the rename it
        // stands on the free location 3, where "Fresh" is created.
        form.MoveCmd[2]->click();
        Enter(form, "Middle", "renamed");
        EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Local", "North", "Middle"}));
        EXPECT_EQ(NetworkLocations(), (std::vector<std::string>{"Middle", "Middle", "North", ""}));
        // The devices loaded as "Centre" must be renamed along with the stored rows, or the save
        // at the end would bring the old name back.
        EXPECT_EQ(Devices[1].Location, "Middle");

        // A new location takes over the rows without a location, and only those.
        Enter(form, "Fresh");
        EXPECT_EQ(NetworkLocations(), (std::vector<std::string>{"Middle", "Middle", "North", "Fresh"}));
        EXPECT_EQ(Devices[1].Location, "Middle") << "the loaded devices keep their location";
    }
    // The next save of the loaded network writes it under the new name.
    ASSERT_TRUE(Global::SaveNetworkToDB());
    EXPECT_EQ(Query("SELECT count(*) FROM Network WHERE Location = 'Centre'")[0][0].ToInt(), 0);
    EXPECT_EQ(Query("SELECT count(*) FROM Network WHERE Location = 'Middle'")[0][0].ToInt(), 2);
}

TEST_F(LocationsSettingFormTest, UpdateRefusesEmptyAndTakenNames) {
    AddLocations({"North", "Centre"});
    LocationsSettingForm form;
    form.MoveCmd[2]->click();  // Centre
    // Refused are an empty name, the name of another location and that of the reserved row. A
    // refusal does not move on, so each pass starts on Centre again.
    for (const char* name : {"", "North", "Local"}) {
        SCOPED_TRACE(name);
        Enter(form, name, "changed");
        EXPECT_EQ(form.LocNameText->text(), "Centre") << "the stored values are shown again";
        EXPECT_EQ(form.LocDescrText->text(), "About Centre");
        EXPECT_EQ(form.SelectedLocationNo, 2);
        EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Local", "North", "Centre"}));
    }
    EXPECT_TRUE(boxes.shown.empty());
    // Keeping its own name is not a clash, so the other fields can be changed alone.
    Enter(form, "Centre", "kept name");
    EXPECT_EQ(Query("SELECT Description FROM Location WHERE Name = 'Centre'")[0][0].ToText(), "kept name");
    ASSERT_EQ(form.SelectedLocationNo, 3);
    Enter(form, "north");
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Local", "North", "Centre", "north"})) << "case counts";
}

TEST_F(LocationsSettingFormTest, FieldRules) {
    AddLocations({"North"});
    LocationsSettingForm form;
    // A phone number consists of digits with at most one comma, which may be last but not first.
    // Signs, spaces and letters are refused.
    const struct {
        const char* phone;
        bool accepted;
    } phones[] = {{"", true}, {"0301", true}, {"0,301", true}, {"0301,", true}, {",0301", false},
                  {"0,3,1", false}, {"030-1", false}, {"+41", false}, {"03 01", false}, {"0a", false}};
    for (const auto& p : phones) {
        form.LocPhoneText->setText(p.phone);
        EXPECT_EQ(form.LocPhoneText_LostFocus(), p.accepted) << p.phone;
    }
    // The accepted range is 0 to 31. An empty field means no master and is stored as 100, and so
    // is a refused entry; 31.4 becomes 31 and 0.5 becomes 0.
    const struct {
        const char* master;
        bool accepted;
        int stored;
    } masters[] = {{"", true, 100}, {"7", true, 7}, {"31", true, 31}, {"31.4", true, 31}, {"0.5", true, 0},
                   {"32", false, 100}, {"-1", false, 100}, {"x", false, 100}, {"1e9", false, 100}};
    for (const auto& m : masters) {
        SCOPED_TRACE(m.master);
        // Update has moved on to location 2, so each pass returns to location 1, which is
        // Locations[2] and grid row 2.
        form.MoveCmd[0]->click();
        form.MasterDevText->setText(m.master);
        EXPECT_EQ(form.MasterDevText_LostFocus(), m.accepted);
        form.CmdUpdate->click();
        EXPECT_EQ(Locations[2].MasterNo, m.stored);
        // Master numbers are shown with two digits, so 7 reads "07", and 100 is shown as T(138).
        EXPECT_EQ(form.LocationGrid->TextMatrix(2, 5), m.stored == 100 ? T(138) : (m.stored < 10 ? "0" : "") + std::to_string(m.stored));
    }
    form.MoveCmd[0]->click();
    form.LocNameText->setText("Local");
    EXPECT_FALSE(form.LocNameText_LostFocus()) << "the reserved row's name is taken";
    form.LocNameText->setText("");
    // Leaving the name empty passes the field rule; it is Update that refuses it.
    EXPECT_TRUE(form.LocNameText_LostFocus());
    EXPECT_TRUE(boxes.shown.empty()) << "the field rules show no message";
}

// Locations are filled without gaps: with 1 to 3 stored, 4 can be edited but 5 cannot. The
// reserved row has number 0 and cannot be edited at all. Stepping forward from 99 stays there.
TEST_F(LocationsSettingFormTest, LocationsAfterAGapAndTheEmptyRowCannotBeEdited) {
    AddLocations({"A", "B", "C"});
    LocationsSettingForm form;
    form.LocationGrid->PressRow(6);  // location 5
    EXPECT_EQ(form.SelectedLocationNo, 5);
    EXPECT_FALSE(EditControlsEnabled(form));
    EXPECT_TRUE(form.LocNameText->text().isEmpty());
    form.LocationGrid->PressRow(5);  // location 4: the next free one
    EXPECT_TRUE(EditControlsEnabled(form));
    EXPECT_FALSE(form.CmdDelete->isEnabled()) << "nothing there to delete";
    form.LocationGrid->PressRow(1);
    EXPECT_EQ(form.SelLocNameLabel->text(), " ");
    EXPECT_EQ(form.SelectedLocationNo, 0);
    EXPECT_FALSE(EditControlsEnabled(form));
    form.MoveCmd[3]->click();
    EXPECT_EQ(form.SelectedLocationNo, 99);
    form.MoveCmd[2]->click();
    EXPECT_EQ(form.SelectedLocationNo, 99);
}

TEST_F(LocationsSettingFormTest, TheLastLocationStaysSelectedAndScrolledTo) {
    std::vector<std::string> names;
    for (int n = 1; n <= 98; ++n) names.push_back("L" + std::to_string(n));
    AddLocations(names);
    LocationsSettingForm form;
    form.show();
    // Lets the shown window finish its layout, so that the grid has its real height before it
    // scrolls.
    QApplication::processEvents();
    form.MoveCmd[3]->click();
    EXPECT_EQ(form.SelectedLocationNo, 99);
    EXPECT_EQ(form.LocationGrid->TopRow(), 86) << "grid row n - 13 first below the header";
    Enter(form, "L99");
    // There is no location after 99 to move on to, so Update stays on it.
    EXPECT_EQ(form.SelectedLocationNo, 99);
    EXPECT_EQ(form.LocNameText->text(), "L99");
    // The 99 user locations and the reserved row.
    EXPECT_EQ(Query("SELECT count(*) FROM Location")[0][0].ToInt(), 100);
    form.MoveCmd[0]->click();
    EXPECT_EQ(form.LocationGrid->TopRow(), 1);
}

TEST_F(LocationsSettingFormTest, DeleteOneOfFive) {
    AddLocations({"L1", "L2", "L3", "L4", "L5"});
    AddNetworkRow("L3", 0, 1);
    AddNetworkRow("L4", 0, 1);
    Global::LoadNetworkFromDB("L3");
    LocationsSettingForm form;
    form.LocationGrid->PressRow(4);  // location 3
    // The answer is scripted before the click, because the question comes up while the click is
    // being handled. With No, all six rows remain.
    boxes.Answer(MessageAnswer::No);
    form.CmdDelete->click();
    EXPECT_EQ(StoredNames().size(), 6u);

    boxes.Answer(MessageAnswer::Yes);
    form.CmdDelete->click();
    EXPECT_EQ(boxes.shown.back().prompt, Set671::FormatMessage(T(5288), {}));
    EXPECT_EQ(boxes.shown.back().style, MessageStyle::ExclamationYesNoDefaultNo);
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Local", "L1", "L2", "L4", "L5"}));
    // The deleted location's Network rows go with it, and those of the others stay.
    EXPECT_EQ(NetworkLocations(), (std::vector<std::string>{"L4"}));
    EXPECT_EQ(form.LocationGrid->TextMatrix(4, 1), "L4") << "the later locations move up";
    EXPECT_EQ(form.LocationGrid->TextMatrix(6, 1), "");
    EXPECT_EQ(form.SelectedLocationNo, 1);
    EXPECT_EQ(form.LocNameText->text(), "L1");
    // L4 was location 4 at index 5; with L3 gone it is location 3 at index 4.
    EXPECT_EQ(form.LocationNames[4], "L4");
    // The loaded network of the deleted location is dropped.
    EXPECT_TRUE(Devices[1].Location.empty());
}

TEST_F(LocationsSettingFormTest, DeleteAllLeavesTheReservedRow) {
    {
        LocationsSettingForm form;
        boxes.shown.clear();
        // Calls the handler directly, since a click on the disabled button would have no effect.
        form.CmdEmpty_Click();
        EXPECT_TRUE(boxes.shown.empty()) << "no user location: no question";
    }
    AddLocations({"L1", "L2"});
    // The addresses 4 and 9 differ from the reset value 100, so the checks below show that the
    // rows were really changed.
    AddNetworkRow("L1", 0, 4);
    AddNetworkRow("L2", 3, 9);
    LocationsSettingForm form;
    boxes.Answer(MessageAnswer::Yes);
    form.CmdEmpty->click();
    EXPECT_EQ(boxes.shown.back().prompt, Set671::FormatMessage(T(5287), {}));
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Local"}));
    const auto rows = Query("SELECT Location, address, configured FROM Network");
    ASSERT_EQ(rows.size(), 2u) << "the rows are reset, not deleted";
    for (const auto& r : rows) {
        EXPECT_EQ(r[0].ToText(), "");
        EXPECT_EQ(r[1].ToInt(), 100);
        EXPECT_EQ(r[2].ToInt(), 0);
    }
    EXPECT_EQ(form.SelectedLocationNo, 1);
    EXPECT_EQ(form.LocationGrid->TextMatrix(2, 1), "");
    EXPECT_FALSE(form.CmdEmpty->isEnabled());
    // The first location made afterwards takes the reset rows over.
    Enter(form, "Again");
    // The reset rows have an empty location, which is what a new location takes over, as with
    // "Fresh" in the rename test.
    for (const auto& r : Query("SELECT Location FROM Network")) EXPECT_EQ(r[0].ToText(), "Again");
}

// Opened with the network dialog as parent, the form offers no deletion. Closing it adds the new
// location to that dialog's list, whose count goes from 2 to 3, and leaves the chosen entry as it
// was.
TEST_F(LocationsSettingFormTest, OverTheNetworkDialogNothingCanBeDeletedAndItsListIsRefreshed) {
    AddLocations({"North"});
    ShowTree();
    outline->SetListIndex(0);
    NetworkSettingForm network;
    ASSERT_EQ(network.LocationCombo->count(), 2);
    {
        LocationsSettingForm form(&network);
        EXPECT_FALSE(form.CmdDelete->isEnabled());
        EXPECT_FALSE(form.CmdEmpty->isEnabled());
        form.MoveCmd[2]->click();
        Enter(form, "South");
        form.CmdClose->click();
    }
    EXPECT_EQ(network.LocationCombo->count(), 3);
    EXPECT_EQ(network.LocationCombo->currentText(), "North");
}

TEST_F(LocationsSettingFormTest, ClosingAloneReloadsTheLocationsAndTheTree) {
    ShowTree();
    {
        LocationsSettingForm form;
        Enter(form, "North");
        // Changed in memory but not stored, so the description can only become empty again if
        // closing reads the locations from the database.
        Locations[2].Description = "only in memory";
        form.show();
        form.close();
    }
    EXPECT_EQ(Locations[2].Description, "");
    // The tree was built before any user location existed, so this row proves that closing rebuilt
    // it.
    ASSERT_EQ(outline->ListCount(), 1);
    EXPECT_EQ(outline->List(0), "North");
}

}  // namespace
