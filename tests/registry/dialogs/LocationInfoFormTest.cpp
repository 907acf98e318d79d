/*
 * Checks the read-only dialog that describes the location of the row selected in the network tree.
 * The dialog takes its values from the selection and the loaded locations when it is constructed,
 * so the tests set up the database, tree and selected row first and then create a new form for
 * each case.
 */
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "DialogFixture.h"
#include "registry/LocationInfoForm.h"
#include "registry/NetworkTable.h"

namespace {

class LocationInfoFormTest : public DialogTest {};

TEST_F(LocationInfoFormTest, ShowsTheLocationOfTheSelectedRow) {
    AddLocations({"North", "Centre"});
    auto db = Db();
    db->Execute("UPDATE Location SET Phone = '0301', masterno = 3 WHERE Name = 'North'");
    db->Execute("UPDATE Location SET Phone = '', masterno = 100, address = 'centre.example' WHERE Name = 'Centre'");
    Global::LoadLocationsFromDB();
    AddNetworkRow("Centre", 0, 1);
    ShowTree();

    // A null phone or master means that the text T(138) is expected instead. Centre gets it for
    // both, having an empty phone and master number 100.
    const struct {
        const char* name;
        int row;  // the tree row selected
        const char* phone;
        const char* master;
    } cases[] = {
        {"North", 0, "0301", "03"},
        {"Centre", 1, nullptr, nullptr},  // the location row
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        outline->SetListIndex(c.row);
        LocationInfoForm form;
        EXPECT_EQ(form.NameInfoText->text().toStdString(), c.name);
        EXPECT_EQ(form.DescrInfoText->text().toStdString(), std::string("About ") + c.name);
        EXPECT_EQ(form.PhoneInfoText->text().toStdString(), c.phone ? c.phone : T(138));
        EXPECT_EQ(form.MasterInfoText->text().toStdString(), c.master ? c.master : T(138));
        EXPECT_EQ(form.LabelPhoneInfo->text().toStdString(), T(5349));
        EXPECT_FALSE(form.AddressInfoText->isVisible());
        EXPECT_TRUE(form.NameInfoText->isReadOnly());
    }
    // A device row, and a child row of it, show the device's location.
    Global::SelectLocation(1, -1);
    ASSERT_GT(outline->ListCount(), 3);
    // Once Centre on row 1 is selected, row 2 is its device and row 3 that device's first child.
    for (int row : {2, 3}) {
        outline->SetListIndex(row);
        LocationInfoForm form;
        EXPECT_EQ(form.NameInfoText->text(), "Centre") << row;
    }
}

// With no row selected the fields stay blank; T(138) is not used here either.
TEST_F(LocationInfoFormTest, NoSelectedRowShowsEmptyFields) {
    AddLocations({"North"});
    ShowTree();
    outline->SetListIndex(-1);
    LocationInfoForm form;
    EXPECT_TRUE(form.NameInfoText->text().isEmpty());
    EXPECT_TRUE(form.MasterInfoText->text().isEmpty());
}

TEST_F(LocationInfoFormTest, EnterAndEscapeClose) {
    // Escape also ends with Accepted, whereas a plain QDialog would reject.
    for (int key : {Qt::Key_Return, Qt::Key_Escape}) {
        LocationInfoForm form;
        form.show();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&form, &press);
        EXPECT_FALSE(form.isVisible()) << key;
        EXPECT_EQ(form.result(), QDialog::Accepted);
    }
}

TEST_F(LocationInfoFormTest, Screenshot) {
    AddLocations({"North"});
    ShowTree();
    outline->SetListIndex(0);
    LocationInfoForm form;
    form.show();
    SaveScreenshot(form, "LocationInfoForm");
    EXPECT_EQ(form.windowTitle().toStdString(), T(5295));
}

}  // namespace
