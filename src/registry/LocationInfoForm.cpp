/*
 * Builds a modal, read-only dialog for one stored location, picked by the row selected in the
 * network outline at construction time. The constructor creates the widgets, adjusts their layout,
 * sets the captions and then copies the record from Locations into the fields. Both load methods
 * use the widgets directly, so they must run after these exist. The dialog takes its values once
 * and writes nothing back to Locations.
 */
#include "registry/LocationInfoForm.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/TextHelpers.h"
#include "platform/Twips.h"
#include "platform/WidgetTwips.h"
#include "registry/LocationTable.h"
#include "registry/NetworkTree.h"
#include "services/Help.h"
#include "services/LanguageText.h"

namespace {

// The language texts the code below writes.
namespace Txt {
constexpr int None = 138;                  // "None"
constexpr int LocationName = 5278;         // "Location name"
constexpr int Description = 5279;          // "Description"
constexpr int MasterDeviceAddress = 5294;  // "Master device address"
constexpr int LocationInformation = 5295;  // "Location Information"
constexpr int IPWebAddress = 5339;         // "IP or web address"
constexpr int DataPhoneNumber = 5349;      // "Data phone number"
}  // namespace Txt

}  // namespace

LocationInfoForm::LocationInfoForm(QWidget* parent) : QDialog(parent) {
    setObjectName("LocationInfoForm");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    Frame1 = new QGroupBox(this);
    // The three arrays run in parallel: index i ties a label to its field and its top position.
    // The entries hold the addresses of the member pointers, so the loop can assign the members
    // themselves.
    QLabel** labels[5] = {&LabelNameInfo, &LabelDescrInfo, &LabelPhoneInfo, &LabelMasterInfo, &LabelIPWebAddressInfo};
    QLineEdit** fields[5] = {&NameInfoText, &DescrInfoText, &PhoneInfoText, &MasterInfoText, &AddressInfoText};
    // Not in ascending order: the master row (index 3) starts at 2280, below the address row
    // (index 4) at 1800.
    const int tops[5] = {360, 840, 1320, 2280, 1800};
    for (int i = 0; i < 5; ++i) {
        QLabel* l = *labels[i] = new QLabel(Frame1);
        Platform::PlaceTwips(l, 120, tops[i], 2655, 255);
        QFont lf = l->font();
        lf.setBold(true);
        lf.setPointSizeF(9.75);
        l->setFont(lf);
        QLineEdit* e = *fields[i] = new QLineEdit(Frame1);
        Platform::PlaceTwips(e, 2760, tops[i], 4740, 285);
        e->setReadOnly(true);
        e->setStyleSheet("background-color: #E0E0E0;");
        QFont ef = e->font();
        ef.setBold(true);
        ef.setPointSizeF(8.25);
        e->setFont(ef);
    }
    CmdClose = new QPushButton(this);
    Platform::PlaceTwips(CmdClose, 3000, 3240, 1215, 375);
    CmdClose->setDefault(true);
    connect(CmdClose, &QPushButton::clicked, this, [this] { CmdClose_Click(); });
    resize(Platform::TwipsToPixels(7965), Platform::TwipsToPixels(3000));

    // Load.
    LabelIPWebAddressInfo->setVisible(false);
    AddressInfoText->setVisible(false);
    // The master row moves up from 2280 into the place left by the hidden address row. Its field
    // then ends at 1800 + 285 = 2085, inside the frame height of 2400.
    LabelMasterInfo->move(LabelMasterInfo->x(), Platform::TwipsToPixels(1800));
    MasterInfoText->move(MasterInfoText->x(), Platform::TwipsToPixels(1800));
    Platform::PlaceTwips(Frame1, 120, 0, 7710, 2400);
    LoadFormStrings();
    LoadInfoIntoControls();
}

void LocationInfoForm::LoadFormStrings() {
    setWindowTitle(LanguageText(Txt::LocationInformation));
    LabelNameInfo->setText(LanguageText(Txt::LocationName));
    LabelDescrInfo->setText(LanguageText(Txt::Description));
    LabelMasterInfo->setText(LanguageText(Txt::MasterDeviceAddress));
    LabelIPWebAddressInfo->setText(LanguageText(Txt::IPWebAddress));
}

void LocationInfoForm::LoadInfoIntoControls() {
    OutlineControl* outline = Registry::NetworkOutline();
    // Turns the selected row into a slot number in Locations; without an outline the query is
    // skipped.
    const int16_t s = outline ? Global::NetTreeQuery(LocationOfRow, outline->ListIndex()) : NotFound;
    // Without a location (no selected row, or its location not found) the fields stay empty.
    if (s >= 1 && s <= MaxLocationSlots) {
        // Slots count from 1, as LoadLocationsFromDB fills them.
        const LocationRecord& l = Locations[s];
        NameInfoText->setText(QString::fromStdString(l.Name));
        DescrInfoText->setText(QString::fromStdString(l.Description));
        PhoneInfoText->setText(l.Phone.empty() ? LanguageText(Txt::None) : QString::fromStdString(l.Phone));
        // 0 is a real master number here. Slots without a database row are loaded with 100, which
        // falls outside 0 to 31 and shows as "None".
        if (l.MasterNo >= 0 && l.MasterNo <= 31)
            MasterInfoText->setText(QString::fromStdString(TextHelpers::TwoDigits(l.MasterNo)));
        else
            MasterInfoText->setText(LanguageText(Txt::None));
        AddressInfoText->setText(l.Address.empty() ? LanguageText(Txt::None) : QString::fromStdString(l.Address));
    }
    // Stands outside the slot check, so the caption appears even when no location is found.
    LabelPhoneInfo->setText(LanguageText(Txt::DataPhoneNumber));
}

void LocationInfoForm::CmdClose_Click() { accept(); }

void LocationInfoForm::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_F1:
        Global::ShowHelpTopic(HelpContext);
        return;
    // Escape goes through the button too, so it ends in accept() rather than QDialog's usual
    // reject().
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        CmdClose->click();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}
