/*
 * Builds and runs a modal dialog that edits the shared Devices table for one location at a time.
 * Choosing a location empties that table, loads it again from the database, fills the grid and
 * then copies the addresses into DevicesAddress, which the duplicate check reads instead of
 * Devices. Grid clicks and the move buttons set EditedDeviceNo and show that slot; an update
 * validates the fields, writes the slot, saves the network and steps to the next slot, or puts the
 * old values back when the save fails. Device n sits in grid row n + 1 throughout, so each
 * conversion between rows and slots depends on that offset.
 */
#include "app/NetworkSettingForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>

#include "engine/EngineState.h"
#include "engine/SerialClass.h"
#include "engine/Trace.h"
#include "platform/FitText.h"
#include "platform/MessageBox.h"
#include "platform/StateRegistry.h"
#include "platform/Twips.h"
#include "platform/WidgetTwips.h"
#include "registry/DeviceRecord.h"
#include "registry/DialogGrid.h"
#include "registry/LocationTable.h"
#include "registry/LocationsSettingForm.h"
#include "registry/ModelCatalogue.h"
#include "registry/NetworkTable.h"
#include "registry/NetworkTree.h"
#include "services/Help.h"
#include "services/LanguageText.h"
#include "services/LanguageTexts.h"
#include "services/Messages.h"
#include "registry/DialogNumbers.h"
#include "platform/TextHelpers.h"

// The list starts as zeros, and 0 is a valid bus address, not "none". Until LoadAddressSettings or
// SetDevicesAddressValues has filled it, AddressAlreadyExist(0, n) therefore reports address 0 as
// taken.
std::array<int16_t, 32> NetworkSettingForm::DevicesAddress{};
KV_REGISTER_START_VALUE(NetworkSettingForm::DevicesAddress, {});

namespace {
using TextHelpers::TwoDigits;

// kept across resets: the window that is open, set and cleared by itself
NetworkSettingForm* loadedForm = nullptr;

// The language texts the code below writes.
namespace Txt {
constexpr int Close = 7;                      // "Close"
constexpr int NetworkSettings = 126;          // "Network Settings"
constexpr int DeviceDescription = 127;        // "Device description"
constexpr int Model = 128;                    // "Model:"
constexpr int Variant = 129;                  // "Variant:"
constexpr int Update = 131;                   // "Update"
constexpr int CleanDatabase = 132;            // "Clean Database"
constexpr int Configured = 133;               // "Configured"
constexpr int Enabled = 134;                  // "Enabled"
constexpr int Password = 135;                 // "Password"
constexpr int Address = 136;                  // "Address"
constexpr int DeviceNo = 137;                 // "Device No."
constexpr int NoAddress = 138;                // "None"
constexpr int AutomaticLogging = 146;         // "Automatic logging"
constexpr int Confirm = 302;                  // "Confirm"
constexpr int Yes = 555;                      // "Yes"
constexpr int No = 556;                       // "No"
constexpr int LocationDevicesDeleted = 4235;  // "All devices of this location will be deleted from the database.\nD..."
// InitGridHeader adds the column number to this, so the seven headings must stay consecutive, 4550
// to 4556, in the order in which DeviceCells writes its cells.
constexpr int FirstGridHeading = 4550;        // "Device", then the grid's six other headings
constexpr int AddressNotValid = 4560;         // "The address must be a whole number from 0 to 99 (100 for no addre..."
constexpr int DeviceAddress = 4561;           // "Device address"
constexpr int AddressUsed = 4562;             // "This address is already used by another device of this location."
constexpr int PasswordNotNumber = 4563;       // "The password must be a number."
constexpr int DevicePassword = 4564;          // "Device password"
constexpr int Location = 5266;                // "Location:"
constexpr int Description = 5267;             // "Description:"
constexpr int AddLocation = 5268;             // "Add Location"
}  // namespace Txt

// LocationCombo_Click compares this with the combo's text, so a location carrying exactly this
// name counts as no location at all.
const char* const NoLocation = "-------------------------";

// The bus address typed: a whole number 0..99, or 100 for none.
std::optional<int16_t> ParseAddress(const std::string& text) {
    const auto v = DialogNumbers::ToNumber(text);
    // The floor comparison refuses fractions, so "12.5" gives no value while "12" gives 12. The
    // range is tested before the cast, which keeps the conversion to 16 bits exact.
    if (!v || *v < 0 || *v > 100 || std::floor(*v) != *v) return std::nullopt;
    return static_cast<int16_t>(*v);
}

// The device password typed: a number that, rounded (halves to even), fits a
// 32-bit integer.
std::optional<int32_t> ParsePassword(const std::string& text) {
    const auto v = DialogNumbers::ToNumber(text);
    if (!v) return std::nullopt;
    const double r = std::nearbyint(*v);
    // The finite test comes first because a NaN would pass both range comparisons. Converting a
    // double outside the integer's range is undefined, so the limits have to be checked before the
    // cast below. With halves to even, 2.5 becomes 2 and 3.5 becomes 4.
    if (!std::isfinite(r) || r < std::numeric_limits<int32_t>::min() || r > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return static_cast<int32_t>(r);
}

}  // namespace

namespace {
// Both callbacks start empty, and each caller tests its callback before the call, so the dialog
// also works with nothing wired.
NetworkSettingFormLinks networkSettingLinks;
}  // namespace

NetworkSettingFormLinks& NetworkSettingForm::Links() { return networkSettingLinks; }

NetworkSettingForm* NetworkSettingForm::LoadedForm() { return loadedForm; }

// ---------------------------------------------------------------- address list

void NetworkSettingForm::LoadAddressSettings() {
    // Copies from the Devices table in memory, not from the database, so the table must already
    // hold the wanted location. Entry 0 is left alone.
    for (int n = 1; n <= MaxDevices; ++n) DevicesAddress[n] = Devices[n].Address;
}

// Returns -1 when another slot holds the address and 0 when it is free. The device's own slot is
// skipped, so saving a device with its address unchanged is no clash. Entries of 100 are skipped
// too, since many slots may be without an address: with slot 3 at 12, (12, 5) gives -1 while (12,
// 3) and (100, 5) give 0.
int16_t NetworkSettingForm::AddressAlreadyExist(int16_t address, int16_t device) {
    for (int n = 1; n <= MaxDevices; ++n)
        if (n != device && DevicesAddress[n] != 100 && DevicesAddress[n] == address) return -1;
    return 0;
}

void NetworkSettingForm::SetDevicesAddressValues(int16_t device, int16_t address) {
    // Checked before the cast to size_t, which would turn a negative slot into a huge index. The
    // address itself is stored as given.
    if (device < 0 || device > MaxDevices) throw std::out_of_range("no device slot " + std::to_string(device));
    DevicesAddress[static_cast<size_t>(device)] = address;
}

// ---------------------------------------------------------------- load

NetworkSettingForm::NetworkSettingForm(QWidget* parent) : QDialog(parent) {
    setObjectName("NetworkSettingForm");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    // The controls are null pointers until this has run, so it comes before the sizing, the
    // captions and the grid header, which all use them.
    BuildControls();
    const bool small = SmallScreen();
    // The window and the grid shrink together. The grid starts 3180 twips down, so it ends at 7275
    // in the 7710 high window and at 5835 in the 6240 high one.
    resize(Platform::TwipsToPixels(9105), Platform::TwipsToPixels(small ? 6240 : 7710));
    NetworkGrid->resize(NetworkGrid->width(), Platform::TwipsToPixels(small ? 2655 : 4095));
    setWindowIcon(QApplication::windowIcon());
    LoadFormStrings();
    EditedDeviceNo = 1;
    InitGridHeader();
    LoadAddressSettings();
    // The dialog starts locked and grey. LoadInfoIntoCombo, called last, unlocks it through
    // LocationCombo_Click if the tree gives a location; otherwise it stays locked until the user
    // picks one.
    NetworkGrid->setEnabled(false);
    NetworkGrid->SetBackColor(QColor(0xC0, 0xC0, 0xC0));
    SetLocationControlsEnabled(false);
    loadedForm = this;
    LoadInfoIntoCombo();
    NetworkDialogOpen = -1;
}

// Covers a dialog destroyed without passing through done, so that the closing steps still run, and
// run once.
NetworkSettingForm::~NetworkSettingForm() {
    if (!unloaded_) FormUnload();
    if (loadedForm == this) loadedForm = nullptr;
}

// An unknown height of 0 counts as small, so the dialog fits in doubt. Exactly 9000 twips is
// already large. DisplayRow uses the same answer to decide how far to scroll, so window size and
// scrolling agree.
bool NetworkSettingForm::SmallScreen() const {
    int h = 0;
    if (Links().ScreenHeightTwips)
        h = Links().ScreenHeightTwips();
    else if (QApplication::primaryScreen())
        h = Platform::PixelsToTwips(QApplication::primaryScreen()->geometry().height());
    return h <= 0 || h < 9000;
}

// Each control gets the dialog or one of its group boxes as parent, and Qt deletes it with that
// parent; nothing here needs a delete. Positions inside a group box are relative to that box.
void NetworkSettingForm::BuildControls() {
    LocationFrame = new QGroupBox(this);
    Platform::PlaceTwips(LocationFrame, 120, 60, 8865, 1215);
    SelLocationLabel = new QLabel(LocationFrame);
    Platform::PlaceTwips(SelLocationLabel, 120, 270, 2200, 255);
    LocationCombo = new QComboBox(LocationFrame);
    Platform::PlaceTwips(LocationCombo, 2400, 240, 3000, 315);
    AddCmd = new QPushButton(LocationFrame);
    Platform::PlaceTwips(AddCmd, 5640, 210, 3000, 375);
    DescriptionLabel = new QLabel(LocationFrame);
    Platform::PlaceTwips(DescriptionLabel, 120, 750, 2200, 255);
    DescriptionText = new QLineEdit(LocationFrame);
    Platform::PlaceTwips(DescriptionText, 2400, 720, 6240, 315);
    DescriptionText->setReadOnly(true);
    DescriptionText->setStyleSheet("background-color: #C0C0C0;");

    LabelDevNo = new QLabel(this);
    Platform::PlaceTwips(LabelDevNo, 120, 1560, 1500, 255);
    InstrIDLabel = new QLabel(this);
    Platform::PlaceTwips(InstrIDLabel, 1680, 1560, 600, 255);
    DescriptionFrame = new QGroupBox(this);
    Platform::PlaceTwips(DescriptionFrame, 2400, 1320, 6585, 735);
    DevTypeLabel = new QLabel(DescriptionFrame);
    Platform::PlaceTwips(DevTypeLabel, 120, 360, 1300, 255);
    UserTypeLabel = new QLabel(DescriptionFrame);
    Platform::PlaceTwips(UserTypeLabel, 1440, 360, 1800, 255);
    DevModelLabel = new QLabel(DescriptionFrame);
    Platform::PlaceTwips(DevModelLabel, 3360, 360, 1300, 255);
    UserModelLabel = new QLabel(DescriptionFrame);
    Platform::PlaceTwips(UserModelLabel, 4680, 360, 1800, 255);

    AddressLabel = new QLabel(this);
    Platform::PlaceTwips(AddressLabel, 120, 2190, 900, 255);
    AddressText = new QLineEdit(this);
    Platform::PlaceTwips(AddressText, 1080, 2160, 600, 315);
    AddressText->setMaxLength(3);
    GenPwdLabel = new QLabel(this);
    Platform::PlaceTwips(GenPwdLabel, 1800, 2190, 1100, 255);
    PasswordText = new QLineEdit(this);
    Platform::PlaceTwips(PasswordText, 2940, 2160, 900, 315);
    PasswordText->setMaxLength(5);
    PasswordText->setEchoMode(QLineEdit::Password);
    ConfigCheck = new QCheckBox(this);
    // Placed again by their captions' widths (LoadFormStrings).
    Platform::PlaceTwips(ConfigCheck, 3960, 2190, 1500, 255);
    EnabledCheck = new QCheckBox(this);
    Platform::PlaceTwips(EnabledCheck, 5520, 2190, 1300, 255);
    AutoLogCheck = new QCheckBox(this);
    Platform::PlaceTwips(AutoLogCheck, 6900, 2190, 2085, 255);

    const char* moves[4] = {"<<", "<", ">", ">>"};
    for (int i = 0; i < 4; ++i) {
        MoveCmd[i] = new QPushButton(moves[i], this);
        Platform::PlaceTwips(MoveCmd[i], 120 + i * 510, 2640, 495, 375);
        Platform::SetBold(MoveCmd[i]);
        MoveCmd[i]->setAutoDefault(false);
        // The index is captured by value because the loop variable is gone by the time a button is
        // clicked.
        connect(MoveCmd[i], &QPushButton::clicked, this, [this, i] { MoveCmd_Click(i); });
    }
    CmdUpdate = new QPushButton(this);
    Platform::PlaceTwips(CmdUpdate, 2280, 2640, 1800, 375);
    CmdClose = new QPushButton(this);
    Platform::PlaceTwips(CmdClose, 4200, 2640, 1800, 375);
    EmptyCmd = new QPushButton(this);
    Platform::PlaceTwips(EmptyCmd, 6120, 2640, 2865, 375);
    // Qt makes buttons in a dialog auto-default, so the one with the focus would take over Enter.
    // Switching that off leaves Update as the single default button.
    for (QPushButton* b : {AddCmd, CmdUpdate, CmdClose, EmptyCmd}) b->setAutoDefault(false);
    CmdUpdate->setDefault(true);

    NetworkGrid = new DialogGrid(this);
    Platform::PlaceTwips(NetworkGrid, 120, 3180, 8865, 4095);

    for (QWidget* w : std::initializer_list<QWidget*>{SelLocationLabel, DescriptionLabel, LabelDevNo, InstrIDLabel,
                                                      UserTypeLabel, UserModelLabel, AddressLabel, GenPwdLabel,
                                                      ConfigCheck, EnabledCheck, AutoLogCheck})
        Platform::SetBold(w);

    // The activated signal comes only from a choice by the user, not from setCurrentIndex. Code
    // that sets the index must therefore call LocationCombo_Click itself, as LoadInfoIntoCombo
    // does.
    connect(LocationCombo, &QComboBox::activated, this, [this](int) { LocationCombo_Click(); });
    connect(AddCmd, &QPushButton::clicked, this, [this] { AddCmd_Click(); });
    connect(CmdUpdate, &QPushButton::clicked, this, [this] { CmdUpdate_Click(); });
    connect(CmdClose, &QPushButton::clicked, this, [this] { CmdClose_Click(); });
    connect(EmptyCmd, &QPushButton::clicked, this, [this] { EmptyCmd_Click(); });
    connect(NetworkGrid, &DialogGrid::MouseDown, this, [this](int) { NetworkGrid_MouseDown(); });
    // Sends the focus events of both fields through eventFilter, which runs the field checks.
    AddressText->installEventFilter(this);
    PasswordText->installEventFilter(this);
}

void NetworkSettingForm::LoadFormStrings() {
    setWindowTitle(LanguageText(Txt::NetworkSettings));
    SelLocationLabel->setText(LanguageText(Txt::Location));
    DescriptionLabel->setText(LanguageText(Txt::Description));
    AddCmd->setText(LanguageText(Txt::AddLocation));
    LabelDevNo->setText(LanguageText(Txt::DeviceNo));
    DescriptionFrame->setTitle(LanguageText(Txt::DeviceDescription));
    DevTypeLabel->setText(LanguageText(Txt::Model));
    DevModelLabel->setText(LanguageText(Txt::Variant));
    AddressLabel->setText(LanguageText(Txt::Address));
    GenPwdLabel->setText(LanguageText(Txt::Password));
    ConfigCheck->setText(LanguageText(Txt::Configured));
    EnabledCheck->setText(LanguageText(Txt::Enabled));
    AutoLogCheck->setText(LanguageText(Txt::AutomaticLogging));
    // The three boxes share the row from the password to the dialog's edge,
    // each as wide as its bold caption ("Automatic logging" was cut at its
    // designed width); only a caption longer than the whole row is made smaller.
    int left = PasswordText->geometry().right() + 1 + Platform::TwipsToPixels(60);
    const int edge = Platform::TwipsToPixels(9105 - 90);
    for (QCheckBox* box : {ConfigCheck, EnabledCheck, AutoLogCheck}) {
        const int room = std::max(edge - left, 0);
        // Qt's right() is left plus width minus 1, hence the + 1 wherever the next free position
        // is worked out. The last box takes all the room that is left, and room never drops below
        // 0, so long captions cannot produce a negative width.
        box->setGeometry(left, box->y(), box == AutoLogCheck ? room : std::min(box->sizeHint().width(), room),
                         box->height());
        Platform::FitCaption(*box);
        left = box->geometry().right() + 1 + Platform::TwipsToPixels(60);
    }
    CmdUpdate->setText(LanguageText(Txt::Update));
    CmdClose->setText(LanguageText(Txt::Close));
    EmptyCmd->setText(LanguageText(Txt::CleanDatabase));
}

void NetworkSettingForm::InitGridHeader() {
    NetworkGrid->SetRow(0);
    NetworkGrid->SetCols(7);
    for (int c = 0; c < 7; ++c) {
        NetworkGrid->SetColWidth(c, 1150);
        NetworkGrid->SetTextMatrix(0, c, LanguageTexts(Txt::FirstGridHeading + c));
    }
}

// Switches everything that needs a chosen location. The combo, the Add Location button and Close
// are left out, so a location can still be picked or added and the dialog closed while the rest is
// locked.
void NetworkSettingForm::SetLocationControlsEnabled(bool on) {
    for (QWidget* w : std::initializer_list<QWidget*>{
             DescriptionLabel, DescriptionText, LabelDevNo, InstrIDLabel, DescriptionFrame, DevTypeLabel, UserTypeLabel,
             DevModelLabel, UserModelLabel, AddressLabel, AddressText, GenPwdLabel, PasswordText, MoveCmd[0], MoveCmd[1],
             MoveCmd[2], MoveCmd[3], CmdUpdate, EmptyCmd, ConfigCheck, EnabledCheck, AutoLogCheck})
        w->setEnabled(on);
}

// ---------------------------------------------------------------- location list

void NetworkSettingForm::LoadInfoIntoCombo() {
    // Also runs when the locations dialog closes over this one, so the list is rebuilt from
    // scratch and the selection is taken from the tree again.
    LocationCombo->clear();
    for (int s = 1; s <= MaxLocationSlots; ++s)
        if (!Locations[s].Name.empty()) LocationCombo->addItem(QString::fromStdString(Locations[s].Name));
    LocationCombo->setCurrentIndex(-1);  // nothing is chosen until the tree gives a location
    OutlineControl* outline = Registry::NetworkOutline();
    const int16_t s = outline ? Global::NetTreeQuery(LocationOfRow, outline->ListIndex()) : NotFound;
    // Slot s is looked for at combo index s - 1, slot 3 at index 2. This relies on the named slots
    // being contiguous from slot 1, because the loop above adds no entry for an unnamed one.
    const int position = s - 1;
    if (s == NotFound || position < 0 || position >= LocationCombo->count()) return;
    LocationCombo->setCurrentIndex(position);
    LocationCombo_Click();
    // The row can only be chosen after LocationCombo_Click has filled the grid, and that call
    // selects device 1 first. The handler is then called directly to show the device belonging to
    // the tree's row.
    NetworkGrid->SetRow(GetNetRowToSelect());
    NetworkGrid_MouseDown();
}

// Reads the device number that follows the first "- " in the tree's row text and turns it into a
// grid row: a number of 5 gives row 6, which NetworkGrid_MouseDown turns back into device 5. Text
// without that mark gives row 2, device 1.
int NetworkSettingForm::GetNetRowToSelect() const {
    OutlineControl* outline = Registry::NetworkOutline();
    std::string text;
    try {
        if (outline && outline->ListIndex() >= 0) text = outline->List(outline->ListIndex());
    } catch (const std::exception&) {
        Trace::GaveUp("selecting the device of the tree's row");
        // a tree without a readable row selects no device: the first row is shown.
    }
    const size_t at = text.find("- ");
    if (at == std::string::npos) return 2;
    return static_cast<int>(std::nearbyint(DialogNumbers::LeadingNumber(text.substr(at + 2)) + 1));
}

void NetworkSettingForm::LocationCombo_Click() {
    const std::string t = LocationCombo->currentText().toStdString();
    if (t == NoLocation) {
        for (QLineEdit* e : {DescriptionText, AddressText, PasswordText}) e->clear();
        for (QLabel* l : {UserModelLabel, UserTypeLabel, InstrIDLabel}) l->clear();
        // With no location the grid goes back to its first two rows and everything is locked.
        // Devices and DevicesAddress are not touched on this path.
        NetworkGrid->setEnabled(false);
        NetworkGrid->SetBackColor(QColor(0xC0, 0xC0, 0xC0));
        SetLocationControlsEnabled(false);
        while (NetworkGrid->Rows() > 2) NetworkGrid->RemoveLastRow();
        NetworkGrid->SetHighlight(false);
        return;
    }
    for (int s = 2; s <= MaxLocationSlots; ++s)
        if (Locations[s].Name == t) {
            DescriptionText->setText(QString::fromStdString(Locations[s].Description));
            break;
        }
    NetworkGrid->setEnabled(true);
    NetworkGrid->SetBackColor(Qt::white);
    SetLocationControlsEnabled(true);
    // The order matters: the table is emptied so that no slot keeps a device of the previous
    // location, then loaded, and only then copied to the grid and to the address list. Copying the
    // addresses earlier would check duplicates against the old location.
    Core::ResetDeviceTable();
    Global::LoadNetworkFromDB(t);
    LoadNetworkGrid();
    LoadAddressSettings();
    EditedDeviceNo = 1;
    SelectGridRow(1);
}

// ---------------------------------------------------------------- grid and device

std::string NetworkSettingForm::LoadAddressString(int16_t address) {
    return address == 100 ? LanguageTexts(Txt::NoAddress) : TwoDigits(address);
}

std::string NetworkSettingForm::LoadDBBoolRecStrings(int16_t flag) {
    return LanguageTexts(flag != 0 ? Txt::Yes : Txt::No);
}

// Builds the seven tab-separated cells of one grid row in the order of the headings. A model name
// that already contains a hyphen stands alone; any other gets the subtype appended.
std::string NetworkSettingForm::DeviceCells(int n) const {
    const DeviceRecord& d = Devices[n];
    const std::string name = Global::GetModelName(d.DeviceType);
    const std::string type = name.find('-') != std::string::npos ? name : name + d.DevSubType;
    return std::to_string(n) + "\t" + LoadAddressString(d.Address) + "\t" + type + "\t" +
           Global::GetModelVariantText(d.DeviceType, d.DeviceModel) + "\t" + LoadDBBoolRecStrings(d.Configured) + "\t" +
           LoadDBBoolRecStrings(d.Enabled) + "\t" + LoadDBBoolRecStrings(Core::ChosenLogRequest(d));
}

// Keeps rows 0 and 1 and appends one row for each slot, used or not, so device 1 lands in row 2
// and device 31 in row 32. Changing the number of kept rows would break the n + 1 offset used for
// selecting and clicking.
void NetworkSettingForm::LoadNetworkGrid() {
    while (NetworkGrid->Rows() > 2) NetworkGrid->RemoveLastRow();
    if (NetworkGrid->Rows() < 2) NetworkGrid->AddItem("");
    for (int n = 1; n <= MaxDevices; ++n) NetworkGrid->AddItem(DeviceCells(n));
}

// Clamps the number, highlights the row across all seven columns and fills the fields. It does not
// change EditedDeviceNo or the enabled state; callers that need those handle them separately.
void NetworkSettingForm::SelectGridRow(int n) {
    n = std::clamp(n, 1, MaxDevices);
    NetworkGrid->SetHighlight(true);
    NetworkGrid->SelectCells(n + 1, 0, 6);
    InstrIDLabel->setText(QString::number(n));
    LoadDeviceControls(n);
}

void NetworkSettingForm::LoadDeviceControls(int n) {
    if (n < 1 || n > MaxDevices) return;
    const DeviceRecord& d = Devices[n];
    UserTypeLabel->setText(QString::fromStdString(Global::GetModelName(d.DeviceType) + d.DevSubType));
    UserModelLabel->setText(QString::fromStdString(Global::GetModelVariantText(d.DeviceType, d.DeviceModel)));
    // The address goes in as a number even when it is 100, not as the grid's word for none,
    // because ParseAddress reads this field back on update.
    AddressText->setText(QString::fromStdString(TwoDigits(d.Address)));
    char pwd[24];
    // Pads with zeros to at least four digits, so 7 shows as 0007. A 32-bit value needs at most 11
    // characters, well within the buffer.
    std::snprintf(pwd, sizeof pwd, "%04ld", static_cast<long>(d.Password));
    PasswordText->setText(pwd);
    ConfigCheck->setChecked(d.Configured != 0);
    EnabledCheck->setChecked(d.Enabled != 0);
    AutoLogCheck->setChecked(Core::ChosenLogRequest(d) != 0);
}

void NetworkSettingForm::EnableDeviceControls() {
    const int n = EditedDeviceNo;
    // Slots open one after another: slot 1 can always be edited, any other only once the slot
    // before it has an address. With slot 4 at 100, slot 5 is locked. The move buttons and Clean
    // Database are not in the list below, so the user can still leave a locked slot.
    const bool on = n >= 1 && n <= MaxDevices && (n == 1 || Devices[n - 1].Address != 100);
    for (QWidget* w : std::initializer_list<QWidget*>{AddressLabel, AddressText, GenPwdLabel, PasswordText, ConfigCheck,
                                                      EnabledCheck, AutoLogCheck, CmdUpdate})
        w->setEnabled(on);
}

void NetworkSettingForm::DisplayRow(int n) {
    SelectGridRow(n);
    InstrIDLabel->setText(QString::number(n));
    EnableDeviceControls();
    // Number of the last device that needs no scrolling. Beyond it the top row follows the device:
    // on a large screen device 20 gives top row 20 - 13 - 1 = 6, while device 14 would give 0 and
    // leaves the grid as it is. Devices up to the limit do not scroll either, except device 1,
    // which returns to the top.
    const int v = SmallScreen() ? 7 : 13;
    if (n > v) {
        if (n - v - 1 >= 1) NetworkGrid->SetTopRow(n - v - 1);
    } else if (EditedDeviceNo == 1) {
        NetworkGrid->SetTopRow(1);
    }
}

void NetworkSettingForm::NetworkGrid_MouseDown() {
    // Rows 0 and 1 hold no device and give -1 and 0 here. EnableDeviceControls then disables the
    // fields and the update button, and the fields keep the values they showed before.
    const int n = NetworkGrid->Row() - 1;
    InstrIDLabel->setText(QString::number(n));
    EditedDeviceNo = static_cast<int16_t>(n);
    if (n >= 1 && n <= MaxDevices) SelectGridRow(n);
    EnableDeviceControls();
}

void NetworkSettingForm::MoveCmd_Click(int index) {
    switch (index) {
    case 0: EditedDeviceNo = 1; break;
    // Stepping back from device 1 stays at 1, and stepping forward from the last device stays
    // there; the numbers do not wrap around.
    case 1: EditedDeviceNo = static_cast<int16_t>(std::max(1, EditedDeviceNo - 1)); break;
    case 2: EditedDeviceNo = static_cast<int16_t>(std::min(MaxDevices, EditedDeviceNo + 1)); break;
    case 3: EditedDeviceNo = MaxDevices; break;
    default: return;
    }
    DisplayRow(EditedDeviceNo);
}

// ---------------------------------------------------------------- field checks and update

bool NetworkSettingForm::AddressText_LostFocus() {
    if (ParseAddress(AddressText->text().toStdString())) return true;
    // The message and the setFocus below cause focus events of their own. While this flag is set
    // eventFilter ignores them, so one bad entry does not set off a second check and a second
    // message.
    inFieldCheck_ = true;
    Global::ShowTextMessage(Txt::AddressNotValid, MessageStyle::Critical, Txt::DeviceAddress);
    AddressText->setFocus();
    inFieldCheck_ = false;
    return false;
}

bool NetworkSettingForm::PasswordText_LostFocus() {
    if (ParsePassword(PasswordText->text().toStdString())) return true;
    inFieldCheck_ = true;
    Global::ShowTextMessage(Txt::PasswordNotNumber, MessageStyle::Critical, Txt::DevicePassword);
    PasswordText->setFocus();
    inFieldCheck_ = false;
    return false;
}

// All checks come before the first write, so a refused address or password leaves the device, the
// address list and the database unchanged. The field checks are called here directly because Enter
// can start an update while the focus is still in a field.
void NetworkSettingForm::CmdUpdate_Click() {
    if (!AddressText_LostFocus()) return;
    // Can be dereferenced because the check above has just parsed the same text.
    const int16_t a = *ParseAddress(AddressText->text().toStdString());
    const int16_t shown = static_cast<int16_t>(InstrIDLabel->text().toInt());
    if (AddressAlreadyExist(a, shown) == -1) {
        inFieldCheck_ = true;
        Global::ShowTextMessage(Txt::AddressUsed, MessageStyle::Critical, Txt::DeviceAddress);
        AddressText->setFocus();
        inFieldCheck_ = false;
        return;
    }
    // A password that is not a number in range is refused like the address.
    if (!PasswordText_LostFocus()) return;
    if (EditedDeviceNo > MaxDevices) EditedDeviceNo = MaxDevices;
    if (EditedDeviceNo < 1) return;
    // Without an address a device cannot be configured, enabled or logged. Clearing the boxes here
    // makes the code below store it that way.
    if (a == 100) {
        ConfigCheck->setChecked(false);
        EnabledCheck->setChecked(false);
        AutoLogCheck->setChecked(false);
    }
    const int16_t n = EditedDeviceNo;
    // Taken before anything is written, so that a failed save can be undone. The address list
    // needs its own copy because it is a separate array.
    const DeviceRecord stored = Devices[n];
    const int16_t storedAddress = DevicesAddress[n];
    if (AddressAlreadyExist(a, n) != -1) {
        DeviceRecord& d = Devices[n];
        d.Password = *ParsePassword(PasswordText->text().toStdString());
        d.Configured = ConfigCheck->isChecked() ? -1 : 0;
        // An unconfigured device keeps no address: 12 typed with Configured clear is stored as
        // 100. Record and list change together, so 12 is at once free for another slot.
        if (d.Configured != 0) {
            d.Address = a;
            DevicesAddress[n] = a;
        } else {
            d.Address = 100;
            DevicesAddress[n] = 100;
        }
        d.Enabled = EnabledCheck->isChecked() ? -1 : 0;
        Core::ChooseLogging(d, AutoLogCheck->isChecked());
        d.Location = LocationCombo->currentText().toStdString();
    }
    // Devices already holds the new values at this point. On failure the fields changed above are
    // put back one by one, so a field newly edited by this method must be added to both the update
    // and this list.
    if (!Global::SaveNetworkToDB()) {
        // Told by the save; the devices stay as stored, and so does the row shown.
        DeviceRecord& d = Devices[n];
        d.Password = stored.Password;
        d.Configured = stored.Configured;
        d.Address = stored.Address;
        d.Enabled = stored.Enabled;
        d.LogRequest = stored.LogRequest;
        d.LogStoppedByFailure = stored.LogStoppedByFailure;
        d.Location = stored.Location;
        DevicesAddress[n] = storedAddress;
        LoadNetworkGrid();
        DisplayRow(n);
        return;
    }
    LoadNetworkGrid();
    // Moves on to the next slot so that devices can be entered in sequence: after 5 comes 6, and
    // 31 stays at 31. If the update gave this slot an address, the next one is now unlocked.
    EditedDeviceNo = static_cast<int16_t>(std::min(MaxDevices, n + 1));
    DisplayRow(EditedDeviceNo);
}

void NetworkSettingForm::EmptyCmd_Click() {
    const std::string t = LocationCombo->currentText().toStdString();
    if (Global::ShowTextMessage(Txt::LocationDevicesDeleted, MessageStyle::ExclamationYesNoDefaultNo, Txt::Confirm) !=
        MessageAnswer::Yes)
        return;
    EnabledCheck->setChecked(false);
    ConfigCheck->setChecked(false);
    AutoLogCheck->setChecked(false);
    // The rows are deleted first and the table is then emptied and loaded again, so the grid shows
    // what the database holds after the deletion.
    Global::DeleteLocationNetwork(t);
    Core::ResetDeviceTable();
    Global::LoadNetworkFromDB(t);
    LoadNetworkGrid();
    EditedDeviceNo = 1;
    DisplayRow(1);
    // Frees every address for the duplicate check, which would otherwise go on refusing addresses
    // of the deleted devices.
    for (int n = 1; n <= MaxDevices; ++n) DevicesAddress[n] = 100;
}

void NetworkSettingForm::AddCmd_Click() {
    // Lives on the stack, as exec returns only when the dialog has closed. It opens 500 twips
    // right of and below the screen's centre, and a fixed 1024 by 768 area stands in when there is
    // no primary screen.
    LocationsSettingForm form(this);
    const QRect screen = QApplication::primaryScreen() ? QApplication::primaryScreen()->geometry() : QRect(0, 0, 1024, 768);
    form.move(screen.width() / 2 - form.width() / 2 + Platform::TwipsToPixels(500),
              screen.height() / 2 - form.height() / 2 + Platform::TwipsToPixels(500));
    form.exec();
}

// ---------------------------------------------------------------- closing

void NetworkSettingForm::CmdClose_Click() { reject(); }

void NetworkSettingForm::FormUnload() {
    // Set before anything else, so that done and the destructor do not run these steps a second
    // time and eventFilter stops checking fields as the dialog goes away.
    unloaded_ = true;
    try {
        OutlineControl* outline = Registry::NetworkOutline();
        if (outline) {
            // With no row selected the first one is taken, so SelectLocation gets a real row; an
            // empty tree still passes its negative index.
            if (outline->ListIndex() < 0 && outline->ListCount() > 0) outline->SetListIndex(0);
            Global::SelectLocation(static_cast<int16_t>(outline->ListIndex()), -1);
        }
    } catch (const std::exception&) {
        Trace::GaveUp("following the network dialog's selection in the tree");
        // a tree that cannot follow keeps its selection; the dialog closes anyway.
    }
    // These steps stand outside the try block, so they run even when the tree could not follow.
    DeviceLinks.InitAll();
    if (Links().EnableDeviceMenu) Links().EnableDeviceMenu();
    NetworkDialogOpen = 0;
    if (loadedForm == this) loadedForm = nullptr;
}

// Qt's accept and reject both end here, so Close, Escape and the title bar's close button share
// this one path. The closing steps run before the base class hides the dialog and ends exec.
void NetworkSettingForm::done(int result) {
    if (!unloaded_) FormUnload();
    QDialog::done(result);
}

void NetworkSettingForm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        Global::ShowHelpTopic(HelpContext);
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter is consumed in either case. With the update button disabled it does nothing, and
        // it never reaches QDialog's own handling of the default button.
        if (CmdUpdate->isEnabled()) CmdUpdate_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool NetworkSettingForm::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == AddressText || watched == PasswordText) && !inFieldCheck_) {
        auto* edit = static_cast<QLineEdit*>(watched);
        if (event->type() == QEvent::FocusIn) edit->selectAll();
        if (event->type() == QEvent::FocusOut && !unloaded_ && edit->isEnabled()) {
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            // Opening a popup, such as the field's context menu, or switching to another window is
            // not leaving the field, so no message appears then. A disabled field is skipped above
            // for the same reason: it may lose the focus just because its slot was locked.
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
                if (watched == AddressText)
                    AddressText_LostFocus();
                else
                    PasswordText_LostFocus();
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Empties both callbacks. SmallScreen then measures the primary screen again, and FormUnload skips
// the menu call.
KV_REGISTER_WIRING_RESET([] { networkSettingLinks = {}; });
