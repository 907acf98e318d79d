/*
 * Runs the modal dialog that edits the list of locations one row at a time. Location number n
 * lives in slot n + 1 of Locations and in grid row n + 1, and SelectedLocationNo ties the grid,
 * the edit fields and the buttons together. The fields are a working copy: a selection fills them
 * from the slot, and only the Update button writes them back, stores the table and rebuilds the
 * grid. LocationNames mirrors the slot names for the duplicate check, so it must be refreshed
 * whenever slots change. FormUnload ends the dialog and runs once.
 */
#include "registry/LocationsSettingForm.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <cmath>
#include <optional>

#include "platform/StateRegistry.h"
#include "platform/TextHelpers.h"
#include "platform/Twips.h"
#include "platform/WidgetTwips.h"
#include "registry/DeviceRecord.h"
#include "registry/DialogGrid.h"
#include "registry/LocationTable.h"
#include "registry/NetworkTable.h"
#include "registry/NetworkTree.h"
#include "services/Help.h"
#include "services/LanguageText.h"
#include "services/LanguageTexts.h"
#include "services/Messages.h"
#include "services/NumberText.h"

int16_t NetworkDialogOpen = 0;

namespace {

// The language texts the code below writes.
namespace Txt {
constexpr int None = 138;               // "None"
constexpr int SelectedLocation = 5269;  // "Selected location:"
constexpr int Name = 5270;              // "Name"
constexpr int Description = 5271;       // "Description"
constexpr int DataPhoneNumber = 5272;   // "Data phone number"
constexpr int Update = 5273;            // "Update"
constexpr int Close = 5274;             // "Close"
constexpr int Delete = 5275;            // "Delete"
constexpr int DeleteAll = 5276;         // "Delete All"
constexpr int Locations = 5281;         // "Locations"
constexpr int Master = 5289;            // "Master"
constexpr int DeviceAddress = 5290;     // "device address"
constexpr int IPWebAddress = 5320;      // "IP or web address"
constexpr int Confirm = 302;            // "Confirm"
constexpr int DeleteAllQuestion = 5287; // "All locations will be deleted, and the devices of every network ..."
constexpr int DeleteQuestion = 5288;    // "This location and all its devices will be deleted. ..."
}  // namespace Txt

using TextHelpers::TwoDigits;

// The master device number typed: 0..31 after rounding (halves to even).
std::optional<int16_t> ParseMaster(const std::string& text) {
    const auto v = NumberText::ToNumber(text);
    if (!v) return std::nullopt;
    // Rounding comes before the range test, so 31.4 becomes 31 and passes, 31.5 becomes 32 and
    // fails, and 2.5 becomes 2.
    const double r = std::nearbyint(*v);
    // The test is negated so that a NaN, for which both comparisons are false, is refused too.
    if (!(r >= 0 && r <= 31)) return std::nullopt;
    return static_cast<int16_t>(r);
}

// Accepts an empty text, or digits with at most one comma that must not come first: "0123,45" and
// "12," pass, ",45" and "1,2,3" fail. Blanks, plus signs and dashes fail as well.
bool PhoneAccepted(const std::string& text) {
    if (text.empty()) return true;
    if (text[0] < '0' || text[0] > '9') return false;
    int commas = 0;
    for (size_t i = 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ',') {
            if (++commas > 1) return false;
        } else if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

}  // namespace

// The order matters: the controls must exist before texts and grid are filled, and the grid needs
// its six columns before rows are added. EnableLocationControls comes last because it may clear
// the fields that SelectGridRow has just filled.
LocationsSettingForm::LocationsSettingForm(QWidget* parent) : QDialog(parent) {
    setObjectName("LocationsSettingForm");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    BuildControls();
    // The address pair lies on the same spot as the master device controls, so only one of the two
    // can be shown. The hidden field still carries the stored address through an edit.
    LabelLocAddress->setVisible(false);
    LocAddressText->setVisible(false);
    resize(Platform::TwipsToPixels(9485), Platform::TwipsToPixels(6120));
    LoadFormStrings();
    InitGridHeader();
    LoadLocationNames();
    LoadLocationGrid();
    SelectedLocationNo = 1;
    SelectGridRow(1);
    EnableLocationControls();
}

// Covers a dialog destroyed without done() having run; unloaded_ keeps the unload from happening
// twice.
LocationsSettingForm::~LocationsSettingForm() {
    if (!unloaded_) FormUnload();
}

void LocationsSettingForm::BuildControls() {
    LabelSelLoc = new QLabel(this);
    Platform::PlaceTwips(LabelSelLoc, 120, 120, 2175, 255);
    SelLocNameLabel = new QLabel(this);
    Platform::PlaceTwips(SelLocNameLabel, 2760, 120, 495, 255);
    LabelLocName = new QLabel(this);
    Platform::PlaceTwips(LabelLocName, 120, 480, 1095, 255);
    LocNameText = new QLineEdit(this);
    Platform::PlaceTwips(LocNameText, 120, 1080, 1935, 375);
    LabelLocDescription = new QLabel(this);
    Platform::PlaceTwips(LabelLocDescription, 2280, 480, 1455, 255);
    LocDescrText = new QLineEdit(this);
    Platform::PlaceTwips(LocDescrText, 2280, 1080, 3255, 375);
    LabelLocPhone = new QLabel(this);
    Platform::PlaceTwips(LabelLocPhone, 5760, 480, 1815, 495);
    LabelLocPhone->setWordWrap(true);
    LocPhoneText = new QLineEdit(this);
    Platform::PlaceTwips(LocPhoneText, 5760, 1080, 1695, 375);
    LabelMasterDev1 = new QLabel(this);
    Platform::PlaceTwips(LabelMasterDev1, 7680, 480, 735, 255);
    LabelMasterDev2 = new QLabel(this);
    Platform::PlaceTwips(LabelMasterDev2, 7680, 720, 1575, 255);
    MasterDevText = new QLineEdit(this);
    Platform::PlaceTwips(MasterDevText, 7680, 1080, 1570, 375);
    LabelLocAddress = new QLabel(this);
    Platform::PlaceTwips(LabelLocAddress, 7680, 480, 2295, 375);
    LocAddressText = new QLineEdit(this);
    Platform::PlaceTwips(LocAddressText, 7680, 1080, 2295, 375);
    connect(LocAddressText, &QLineEdit::textChanged, this,
            [this] { LabelLocPhone->setText(LanguageText(Txt::DataPhoneNumber)); });

    const char* moves[4] = {"<<", "<", ">", ">>"};
    const int lefts[4] = {120, 720, 1080, 1440}, widths[4] = {615, 375, 375, 615};
    for (int i = 0; i < 4; ++i) {
        MoveCmd[i] = new QPushButton(moves[i], this);
        Platform::PlaceTwips(MoveCmd[i], lefts[i], 1560, widths[i], 375);
        connect(MoveCmd[i], &QPushButton::clicked, this, [this, i] { MoveCmd_Click(i); });
    }
    CmdUpdate = new QPushButton(this);
    Platform::PlaceTwips(CmdUpdate, 2280, 1560, 1455, 375);
    CmdClose = new QPushButton(this);
    Platform::PlaceTwips(CmdClose, 3960, 1560, 1455, 375);
    CmdDelete = new QPushButton(this);
    Platform::PlaceTwips(CmdDelete, 5640, 1560, 1455, 375);
    CmdEmpty = new QPushButton(this);
    Platform::PlaceTwips(CmdEmpty, 7320, 1560, 1935, 375);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Return in a field
    // could then press one, for instance Delete.
    for (QPushButton* b : {MoveCmd[0], MoveCmd[1], MoveCmd[2], MoveCmd[3], CmdUpdate, CmdClose, CmdDelete, CmdEmpty}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    connect(CmdUpdate, &QPushButton::clicked, this, [this] { CmdUpdate_Click(); });
    connect(CmdClose, &QPushButton::clicked, this, [this] { CmdClose_Click(); });
    connect(CmdDelete, &QPushButton::clicked, this, [this] { CmdDelete_Click(); });
    connect(CmdEmpty, &QPushButton::clicked, this, [this] { CmdEmpty_Click(); });

    LocationGrid = new DialogGrid(this);
    Platform::PlaceTwips(LocationGrid, 120, 2160, 9140, 3855);
    connect(LocationGrid, &DialogGrid::Clicked, this, [this](int) { LocationGrid_Click(); });

    for (QWidget* w : std::initializer_list<QWidget*>{LabelSelLoc, SelLocNameLabel, LabelLocName, LabelLocDescription,
                                                      LabelLocPhone, LabelMasterDev1, LabelMasterDev2, LabelLocAddress,
                                                      MoveCmd[0], MoveCmd[1], MoveCmd[2], MoveCmd[3]})
        Platform::SetBold(w);
    // These three fields are checked when they lose the focus. The description has no rule to
    // check, so it is left out of the filter.
    for (QLineEdit* e : {LocNameText, LocPhoneText, MasterDevText}) e->installEventFilter(this);
}

void LocationsSettingForm::LoadFormStrings() {
    setWindowTitle(LanguageText(Txt::Locations));
    LabelSelLoc->setText(LanguageText(Txt::SelectedLocation));
    LabelLocName->setText(LanguageText(Txt::Name));
    LabelLocDescription->setText(LanguageText(Txt::Description));
    LabelLocPhone->setText(LanguageText(Txt::DataPhoneNumber));
    LabelMasterDev1->setText(LanguageText(Txt::Master));
    LabelMasterDev2->setText(LanguageText(Txt::DeviceAddress));
    LabelLocAddress->setText(LanguageText(Txt::IPWebAddress));
    CmdUpdate->setText(LanguageText(Txt::Update));
    CmdClose->setText(LanguageText(Txt::Close));
    CmdDelete->setText(LanguageText(Txt::Delete));
    CmdEmpty->setText(LanguageText(Txt::DeleteAll));
}

// Copies slot 1 too, so the name of the reserved row also counts as taken in LocationAlreadyExist.
void LocationsSettingForm::LoadLocationNames() {
    for (int k = 1; k <= MaxLocationSlots; ++k) LocationNames[k] = Locations[k].Name;
}

void LocationsSettingForm::InitGridHeader() {
    LocationGrid->SetRow(0);
    LocationGrid->SetCols(6);
    LocationGrid->setVisible(true);
    const int widths[6] = {1000, 1500, 3800, 1450, 2500, 1000};
    const int headers[6] = {5277, 5278, 5279, 5280, 5320, 5291};
    for (int c = 0; c < 6; ++c) {
        LocationGrid->SetColWidth(c, widths[c]);
        LocationGrid->SetTextMatrix(0, c, LanguageTexts(headers[c]));
    }
    // Overrides the width of 2500 set in the loop and shrinks the address column to almost
    // nothing. The column stays in place, so the master device remains column 5, as
    // LoadLocationGrid expects.
    LocationGrid->SetColWidth(4, 1);
}

// Gives -1 when a slot other than the given one holds exactly this name, case included. The caller
// passes the slot being edited, so that a location may keep its own name. Free slots are skipped,
// so an empty name is never a duplicate.
int16_t LocationsSettingForm::LocationAlreadyExist(const std::string& name, int16_t slot) const {
    for (int k = 1; k <= MaxLocationSlots; ++k)
        if (k != slot && !LocationNames[k].empty() && LocationNames[k] == name) return -1;
    return 0;
}

// Separates a free slot, whose cell stays blank, from a named location without a value, which
// shows "None". It serves the address column as well as the phone column.
std::string LocationsSettingForm::GetPhoneCellText(const std::string& name, const std::string& phone) {
    if (name.empty()) return {};
    return phone.empty() ? LanguageTexts(Txt::None) : phone;
}

// The number is looked at before the name, so a valid one is shown even for a nameless slot. A
// free slot normally holds 100 and falls through to the blank text.
std::string LocationsSettingForm::GetMasterCellText(const std::string& name, int16_t masterNo) {
    if (masterNo >= 0 && masterNo <= 31) return TwoDigits(masterNo);
    return name.empty() ? std::string() : LanguageTexts(Txt::None);
}

// Rebuilds the rows so that the grid row equals the slot number. Row 0 is the header and row 1 an
// empty line in the place of the reserved slot; slot 2 then lands in row 2 and shows the number 1.
void LocationsSettingForm::LoadLocationGrid() {
    while (LocationGrid->Rows() > 2) LocationGrid->RemoveLastRow();
    if (LocationGrid->Rows() < 2) LocationGrid->AddItem("");
    for (int s = 2; s <= MaxLocationSlots; ++s) {
        const LocationRecord& l = Locations[s];
        LocationGrid->AddItem(std::to_string(s - 1) + "\t" + l.Name + "\t" + l.Description + "\t" +
                              GetPhoneCellText(l.Name, l.Phone) + "\t" + GetPhoneCellText(l.Name, l.Address) + "\t" +
                              GetMasterCellText(l.Name, l.MasterNo) + "\t");
    }
}

// Marks the row and fills the fields, but neither sets SelectedLocationNo nor enables the
// controls; callers do both.
void LocationsSettingForm::SelectGridRow(int n) {
    LocationGrid->SetHighlight(true);
    LocationGrid->SelectCells(n + 1, 0, 5);
    SelLocNameLabel->setText(QString::number(n));
    LoadLocationControls(n);
}

// Fills the fields from slot n + 1 and drops whatever was typed. A number outside 1..99 leaves
// them untouched. A master number outside 0..31, such as 100 for none, shows as an empty field.
void LocationsSettingForm::LoadLocationControls(int n) {
    const int s = n + 1;
    if (s < 2 || s > MaxLocationSlots) return;
    const LocationRecord& l = Locations[s];
    LocNameText->setText(QString::fromStdString(l.Name));
    LocDescrText->setText(QString::fromStdString(l.Description));
    LocPhoneText->setText(QString::fromStdString(l.Phone));
    LocAddressText->setText(QString::fromStdString(l.Address));
    MasterDevText->setText(l.MasterNo >= 0 && l.MasterNo <= 31 ? QString::fromStdString(TwoDigits(l.MasterNo)) : QString());
}

void LocationsSettingForm::EnableLocationControls() {
    const int n = SelectedLocationNo;
    const std::initializer_list<QWidget*> controls{LabelSelLoc,   SelLocNameLabel, LabelLocName,    LocNameText,
                                                   LabelLocDescription, LocDescrText, LabelLocPhone, LabelLocAddress,
                                                   LocPhoneText,  CmdUpdate,       LabelMasterDev1, LabelMasterDev2,
                                                   MasterDevText};
    // Locations[n] is the slot just before the selected one. A row can be edited only when its
    // predecessor is named, which keeps the list free of gaps: with locations 1 to 3 stored in
    // slots 2 to 4, row 4 is open for a new entry, while row 5 is disabled. Row 1 depends on the
    // reserved slot having a name.
    if (n < 1 || n > 99 || Locations[n].Name.empty()) {
        for (QWidget* w : controls) w->setEnabled(false);
        CmdEmpty->setEnabled(false);
        CmdDelete->setEnabled(false);
        for (QLineEdit* e : {LocNameText, LocDescrText, LocPhoneText, MasterDevText, LocAddressText}) e->clear();
    } else {
        for (QWidget* w : controls) w->setEnabled(true);
        // Here the selected slot itself counts: a row open for a new entry has nothing to delete.
        // Both delete buttons also stay off while the network dialog is open.
        const bool deletable = !Locations[n + 1].Name.empty() && NetworkDialogOpen == 0;
        CmdEmpty->setEnabled(deletable);
        CmdDelete->setEnabled(deletable);
    }
    LabelLocPhone->setText(LanguageText(Txt::DataPhoneNumber));
}

// Selects and scrolls; the caller sets SelectedLocationNo first, because EnableLocationControls
// works from that and not from n.
void LocationsSettingForm::ShowRow(int n) {
    SelectGridRow(n);
    SelLocNameLabel->setText(QString::number(n));
    EnableLocationControls();
    // Puts the selected row fifteenth from the top: n = 20 is grid row 21, and the top row becomes
    // 7. For n from 2 to 14 the scroll position stays as it is.
    if (n > 14)
        LocationGrid->SetTopRow(n - 13);
    else if (n == 1)
        LocationGrid->SetTopRow(1);
}

// ---------------------------------------------------------------- operator

void LocationsSettingForm::LocationGrid_Click() {
    // Grid row 1 is the empty line and selects location 0, which the range tests below treat as
    // nothing selected; row 2 gives location 1.
    const int r = LocationGrid->Row();
    if (r == 1) {
        SelLocNameLabel->setText(" ");
        SelectedLocationNo = 0;
    } else {
        SelLocNameLabel->setText(QString::number(r - 1));
        SelectedLocationNo = static_cast<int16_t>(r - 1);
    }
    if (SelectedLocationNo >= 1 && SelectedLocationNo <= 99) {
        SelectGridRow(SelectedLocationNo);
        LocNameText->setFocus();
    }
    EnableLocationControls();
    // EnableLocationControls may have cleared the fields, so they are filled again from the slot.
    // For location 0 this does nothing and they stay empty.
    LoadLocationControls(SelectedLocationNo);
}

// The steps stop at 1 and 99 instead of wrapping. From 0, the state after a click on the empty
// row, both single steps lead to location 1.
void LocationsSettingForm::MoveCmd_Click(int index) {
    switch (index) {
    case 0: SelectedLocationNo = 1; break;
    case 1: SelectedLocationNo = static_cast<int16_t>(std::max(1, SelectedLocationNo - 1)); break;
    case 2: SelectedLocationNo = static_cast<int16_t>(std::min(99, SelectedLocationNo + 1)); break;
    case 3: SelectedLocationNo = 99; break;
    default: return;
    }
    ShowRow(SelectedLocationNo);
}

// Sends the operator back to the field when another slot has the name. An empty name passes here,
// so that the field can be left; CmdUpdate_Click refuses it.
bool LocationsSettingForm::LocNameText_LostFocus() {
    if (LocationAlreadyExist(LocNameText->text().toStdString(), static_cast<int16_t>(SelectedLocationNo + 1)) != -1)
        return true;
    LocNameText->setFocus();
    return false;
}

bool LocationsSettingForm::LocPhoneText_LostFocus() {
    if (PhoneAccepted(LocPhoneText->text().toStdString())) return true;
    LocPhoneText->setFocus();
    return false;
}

// An empty text passes and means no master device. A valid number moves the focus on to the Update
// button, and a refused one brings it back to the field.
bool LocationsSettingForm::MasterDevText_LostFocus() {
    const std::string text = MasterDevText->text().toStdString();
    if (text.empty()) return true;
    if (ParseMaster(text)) {
        CmdUpdate->setFocus();
        return true;
    }
    MasterDevText->setFocus();
    return false;
}

void LocationsSettingForm::CmdUpdate_Click() {
    const int n = SelectedLocationNo;
    const int s = n + 1;
    if (n < 1 || n > 99) return;
    const std::string name = LocNameText->text().toStdString();
    // A refused name discards the whole edit: the other fields are refilled from the slot as well.
    if (name.empty() || LocationAlreadyExist(name, static_cast<int16_t>(s)) == -1) {
        LoadLocationControls(n);
        return;
    }
    // Full copies taken before the first change, so that a failed save can put back both the slots
    // and the names.
    const auto storedLocations = Locations;
    const auto storedNames = LocationNames;
    LocationRecord& l = Locations[s];
    l.LocNo = static_cast<int16_t>(n);
    // Has to be a copy: l.Name is overwritten below, while the old name is still needed to undo
    // the change to the devices.
    const std::string oldName = l.Name;
    // A new location (no old name) takes over the rows left without a
    // location, such as those Delete All reset.
    Global::RenameNetworkLocation(oldName, name);
    // The loaded devices of a renamed location follow, so that the next save
    // writes them under the new name.
    if (!oldName.empty())
        for (int d = 1; d <= MaxDevices; ++d)
            if (Devices[d].Location == oldName) Devices[d].Location = name;
    l.Name = name;
    l.Description = LocDescrText->text().toStdString();
    l.Phone = LocPhoneText->text().toStdString();
    // The field is hidden, so this normally writes back the address that LoadLocationControls put
    // there.
    l.Address = LocAddressText->text().toStdString();
    // An empty or refused text is stored as 100, meaning no master device; "7" is stored as 7.
    l.MasterNo = ParseMaster(MasterDevText->text().toStdString()).value_or(100);
    LocationNames[s] = name;
    if (!Global::SaveLocationsToDB()) {
        // Told by the save; the locations stay as stored, and so does the row shown.
        Locations = storedLocations;
        LocationNames = storedNames;
        // Takes back the renaming of the loaded devices. For a new location oldName is empty and
        // no device was renamed, so none is touched.
        for (int d = 1; d <= MaxDevices; ++d)
            if (!oldName.empty() && Devices[d].Location == name) Devices[d].Location = oldName;
        LoadLocationGrid();
        SelectGridRow(n);
        ShowRow(n);
        return;
    }
    LoadLocationGrid();
    // Moves on to the next row, so that several locations can be entered one after another; at 99
    // it stays.
    SelectedLocationNo = static_cast<int16_t>(std::min(99, n + 1));
    SelectGridRow(SelectedLocationNo);
    ShowRow(SelectedLocationNo);
}

// Empties the memory only. It runs before a reload because loading resets just MasterNo in the
// slots after the last row: without it, deleting one of five locations would leave the last one's
// name in the slot behind the shortened list.
void LocationsSettingForm::ClearAllSlots() {
    for (int k = 1; k <= MaxLocationSlots; ++k) {
        LocationRecord& l = Locations[k];
        l.Name.clear();
        l.Description.clear();
        l.Phone.clear();
        l.Address.clear();
        l.MasterNo = 100;
    }
}

void LocationsSettingForm::CmdDelete_Click() {
    const int s = SelectedLocationNo + 1;
    if (s < 2 || s > MaxLocationSlots || Locations[s].Name.empty()) return;
    if (Global::ShowTextMessage(Txt::DeleteQuestion, MessageStyle::ExclamationYesNoDefaultNo, Txt::Confirm) !=
        MessageAnswer::Yes)
        return;
    // A copy, because ClearAllSlots empties the slot while the name is still needed to delete the
    // rows and to find the loaded devices.
    const std::string name = Locations[s].Name;
    ClearAllSlots();
    Global::DeleteLocationFromDB(name);
    Global::DeleteLocationNetwork(name);
    // The loaded network of a deleted location is dropped, so that no later save
    // writes its rows back.
    bool loaded = false;
    for (int d = 1; d <= MaxDevices; ++d) loaded = loaded || Devices[d].Location == name;
    if (loaded) Core::ResetDeviceTable();
    LoadLocationGrid();
    SelectedLocationNo = 1;
    ShowRow(1);
    EnableLocationControls();
    // The reload has moved the later locations up one slot, so the names must follow, or
    // LocationAlreadyExist would compare against the old positions.
    for (int k = 2; k <= MaxLocationSlots; ++k) LocationNames[k] = Locations[k].Name;
}

// Does nothing when slot 2 is free: the list has no gaps, so no other location can exist either.
void LocationsSettingForm::CmdEmpty_Click() {
    if (Locations[2].Name.empty()) return;
    if (Global::ShowTextMessage(Txt::DeleteAllQuestion, MessageStyle::ExclamationYesNoDefaultNo, Txt::Confirm) !=
        MessageAnswer::Yes)
        return;
    ClearAllSlots();
    Global::DeleteAllLocations();
    Global::ResetNetworkTable();
    LoadLocationGrid();
    SelectedLocationNo = 1;
    ShowRow(1);
    EnableLocationControls();
    for (int k = 2; k <= MaxLocationSlots; ++k) LocationNames[k].clear();
}

void LocationsSettingForm::CmdClose_Click() { reject(); }

// Lets the locations be shown anew after the dialog. A parent that is a LocationsWatcher does this
// itself; otherwise the table is reloaded and the location tree shown.
void LocationsSettingForm::FormUnload() {
    unloaded_ = true;
    if (auto* watcher = dynamic_cast<LocationsWatcher*>(parentWidget())) {
        watcher->LocationsChanged();
        return;
    }
    Global::LoadLocationsFromDB();
    Global::ShowLocationTree();
}

// QDialog leads accept, reject and closing by the title bar through here, so this one override
// covers them. The unload runs before the dialog is hidden.
void LocationsSettingForm::done(int result) {
    if (!unloaded_) FormUnload();
    QDialog::done(result);
}

// Swallows Escape and Return, which QDialog would otherwise use to close the dialog or press a
// button.
void LocationsSettingForm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        Global::ShowHelpTopic(HelpContext);
        return;
    }
    // No button is the default or the cancel button.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return;
    QDialog::keyPressEvent(event);
}

bool LocationsSettingForm::eventFilter(QObject* watched, QEvent* event) {
    if (!inFieldCheck_ && (watched == LocNameText || watched == LocPhoneText || watched == MasterDevText)) {
        auto* edit = static_cast<QLineEdit*>(watched);
        if (event->type() == QEvent::FocusIn) edit->selectAll();
        // Once the dialog has unloaded, a field losing the focus must not be checked or pull the
        // focus back.
        if (event->type() == QEvent::FocusOut && !unloaded_) {
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            // A popup menu or a switch to another window, a message box included, also takes the
            // focus, but the operator has not finished with the field.
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
                // The checks call setFocus, which sends new focus events through this filter. The
                // flag keeps these from starting another check while one is still running.
                inFieldCheck_ = true;
                if (watched == LocNameText) LocNameText_LostFocus();
                if (watched == LocPhoneText) LocPhoneText_LostFocus();
                if (watched == MasterDevText) MasterDevText_LostFocus();
                inFieldCheck_ = false;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

KV_REGISTER_START_VALUE(NetworkDialogOpen, 0);
