/*
 * Fills the shared table-driven settings editor for one device and keeps its controls in step with
 * the measure mode, model variant and input type. The constructor builds the controls, then the
 * work table, lists and formats. When values arrive, LoadValues shows the changed ones, and
 * mode-dependent units, lists and formats are renewed before the mode itself is shown. The command
 * table holds what the instrument reported and the work table what is being edited, so the
 * handlers compare the two to decide on notices. Calibration data is display only and follows its
 * own path.
 */
#include "families/k671/SetPH671Form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

#include <stdexcept>

#include "engine/ChangeMarks.h"
#include "engine/Core.h"
#include "engine/EngineState.h"
#include "engine/LifeState.h"
#include "engine/SerialClass.h"
#include "families/common/editor/FieldRules.h"
#include "families/k671/Answers671.h"
#include "families/k671/SetupCodes671.h"
#include "families/k671/SettingsWorkTable671.h"
#include "families/k671/pH671Code.h"
#include "platform/MessageBox.h"
#include "platform/QtText.h"
#include "registry/DeviceRecord.h"
#include "registry/ModelCatalogue.h"
#include "services/FormatMessage.h"
#include "services/LanguageTexts.h"

using SetPH671Rules::Array;
namespace R = SetPH671Rules;
namespace Entry = pH671Code::Entry;

namespace {

// The language texts the code below writes.
namespace Txt {
constexpr int MeasureModeNotice = 4090;  // "The measure mode is sent alone."
constexpr int InputSwitchedOff = 4209;   // "The instrument will no longer raise its input alarm."
constexpr int ReportFailed = 3774;       // "The settings report could not be made (%v)."
constexpr int WindowTitle = 3500;        // "Controller Settings"
constexpr int NoCalibration = 3560;      // "No calibration data"
}  // namespace Txt

}  // namespace

// ---------------------------------------------------------------- opening

SetPH671Form::SetPH671Form(int deviceNo, QWidget* parent)
    : EntryTableEditor(deviceNo, "PH671", R::HelpContext, R::Tables(), parent) {
    setObjectName("SetPH671Form");
    IsActive = false;
    FirstSettingsReadPending = -1;
    BuildControls();
    // These labels are looked up by name, so BuildControls has to come first.
    LabelCalibDateTime = NamedLabel("LabelCalibDateTime");
    LabelCalibOffset = NamedLabel("LabelCalibOffset");
    OffsetUnitLabel = NamedLabel("OffsetUnitLabel");
    Slope1UnitLabel = NamedLabel("Slope1UnitLabel");
    Slope2UnitLabel = NamedLabel("Slope2UnitLabel");
    LabelCalibBuffer = {NamedLabel("LabelCalibBuffer_0"), NamedLabel("LabelCalibBuffer_1"),
                        NamedLabel("LabelCalibBuffer_2")};
    LabelCalibSlope = {NamedLabel("LabelCalibSlope_0"), NamedLabel("LabelCalibSlope_1")};
    InitSMSControls(DeviceNo, R::SMSColumnShown(Devices[static_cast<size_t>(DeviceNo)].DeviceModel));
    // Marked so that values already held are shown on opening. Without the mark on group 2, for
    // example, LoadValues would pass over calibration data read earlier.
    for (int group : {3, 4, 2, 6}) Core::MarkGroupChanged(DeviceNo, group);
    InitWorkTable();
    InitControlTags();
    InitNumberFormats();
    LoadFormStrings();
    Config();
    InitModelSettings();
    LoadCaptions();
    // Nothing is edited yet, whatever the filling of the controls clicked.
    for (int e = R::FirstEntry; e <= R::LastEntry; ++e) WorkTable.Row(e).Changed = 0;
    FinishOpening();
}

// ---------------------------------------------------------------- layout (tags, lists, formats, captions)

void SetPH671Form::InitSMSControls(int, bool shown) { ShowSMSControls(shown); }


void SetPH671Form::InitControlTags() {
    // The rule is evaluated against this device's command table, so the tags reflect which entries
    // are requested from it.
    EntryTableEditor::InitControlTags(R::NamedTags([this](int e) { return CommandTable[DeviceNo][e].Requested != 0; }));
}

void SetPH671Form::InitNumberFormats() { NumberFormats = R::InitNumberFormats(); }

void SetPH671Form::Config() { EnableByTags(); }

// A list the variant leaves empty while the instrument has the entry is filled
// with the entry's own option texts, so that no setting is sent without a value.
void SetPH671Form::FillFromSetupCodes(int entry) {
    QComboBox* box = EntryControls::At(Combo, entry);
    // A list that already has items is kept, and an entry whose State is 0 is left empty. This
    // makes the method harmless to call after each FillList.
    if (!box || box->count() > 0 || CommandTable[DeviceNo][entry].State == 0) return;
    const pH671Code::SetupCode671* code = pH671Code::SetupCodeOf(entry);
    if (!code) return;
    std::vector<R::ListItem> items;
    // Each option is numbered by its position, starting at 0. The texts are borrowed pointers into
    // the setup code's strings, not copies.
    for (size_t i = 0; i < code->options.size(); ++i) items.push_back({0, static_cast<int>(i), code->options[i].c_str()});
    FillList(box, items);
}

void SetPH671Form::InitModelSettings() {
    const DeviceRecord& d = Devices[static_cast<size_t>(DeviceNo)];
    ModelVariant = d.DeviceModel;
    // When no firmware text can be drawn from the model entry, FirmwareText keeps its previous
    // value.
    if (const auto firmware = R::FirmwareText(CommandTable[DeviceNo][Entry::Model].Value.ToText()))
        FirmwareText = *firmware;
    // The variant's own list goes in first, and the setup codes step in only if that left the box
    // empty. Reversing the two calls would defeat the fallback.
    for (int e : R::VariantListEntries()) {
        FillList(Combo.at(e), R::VariantList(e, ModelVariant));
        FillFromSetupCodes(e);
    }
    ClearAbsentRelayRoles();
}

// Brings everything that depends on the measure mode up to date: unit captions, enabled fields,
// the mode list of the second output and the number formats. It runs both from SettingsLoaded and
// from BeforeShowing.
void SetPH671Form::InitInstrument(int measureMode) {
    const std::string unit = CommandTable[DeviceNo][Entry::MeasureUnit].Value.ToText();
    for (auto& [e, label] : UnitLabel) label->setText(Q(unit));
    Config();
    // The fallback is passed along as a callback because refilling may leave this list empty too.
    RefillList(R::OutputTwoModeEntry, R::OutputTwoModeList(measureMode),
               [this] { FillFromSetupCodes(R::OutputTwoModeEntry); });
    R::ApplyMeasureModeFormats(NumberFormats, measureMode);
}

void SetPH671Form::LoadFormStrings() {
    setWindowTitle(Q(LanguageTexts(Txt::WindowTitle)));
    for (int e : R::FixedListEntries()) FillList(Combo.at(e), R::FixedList(e));
    Quietly([this] { HoldCheck.at(R::HoldAlwaysRow)->setChecked(true); });
}

std::string SetPH671Form::NumberFormat(int entry) const { return R::FormatOf(NumberFormats, entry); }

void SetPH671Form::EnableInputSettingsControls(bool digital) {
    // Does nothing until the record marks the settings window open.
    if (Devices[static_cast<size_t>(DeviceNo)].SettingsWindowOpen == 0) return;
    for (const R::InputControl& c : R::InputControls()) {
        // With a digital input, controls flagged whenDigital are enabled and the others disabled;
        // with an analog one it is the reverse. Where needsOwnRequest is set, the entry must also
        // be requested, so a matching input type alone is not enough.
        bool on = c.whenDigital ? digital : !digital;
        if (c.needsOwnRequest) on = on && CommandTable[DeviceNo][c.entry].Requested != 0;
        SetFieldEnabled(c.entry, on);
    }
}

// ---------------------------------------------------------------- showing the instrument's values

void SetPH671Form::ListShown(int entry, double v) {
    // F11 can be edited only while G01 is 0. ComboClicked applies the same rule when the operator
    // changes the list.
    if (entry == Entry::G01) SetFieldEnabled(Entry::F11, v == 0);
    if (entry == Entry::I00) {
        for (QWidget* w : {static_cast<QWidget*>(Text.at(99)), static_cast<QWidget*>(CtrlLabel.at(99))})
            w->setEnabled(v == 1);
        // The work table row must agree with the widgets, so its flag changes together with them:
        // -1 for enabled, 0 for disabled.
        WorkTable.Row(99).Enabled = v == 1 ? -1 : 0;
    }
}

void SetPH671Form::BeforeShowing(int entry) {
    // Done before the mode is shown, so that units and formats already belong to the new mode when
    // the values are written.
    if (entry == Entry::G00) InitInstrument(static_cast<int>(CommandTable[DeviceNo][entry].Value.ToDouble()));
}

void SetPH671Form::ShowCalibration() {
    const auto& t = CommandTable[DeviceNo];
    const auto valid = [&](int e) { return t[e].Valid != 0; };
    const auto text = [&](int e) { return Q(t[e].Value.ToText()); };
    // Only the value 1 in entry 12 counts as calibration data present. A missing value falls back
    // to -1 and leads to the "no calibration" display.
    if (t[12].Value.ToDouble(-1) == 1) {
        // Date and time share one label, so it is written only when both are valid. An invalid
        // item keeps the text its label had.
        if (valid(13) && valid(14)) LabelCalibDateTime->setText(text(13) + "   " + text(14));
        for (int i = 0; i < 3; ++i)
            if (valid(18 + i)) LabelCalibBuffer[static_cast<size_t>(i)]->setText(text(18 + i));
        const std::pair<QLabel*, QLabel*> values[3] = {
            {LabelCalibOffset, OffsetUnitLabel}, {LabelCalibSlope[0], Slope1UnitLabel}, {LabelCalibSlope[1], Slope2UnitLabel}};
        // Entries 15, 16 and 17 are the offset and the two slopes, in the order of `values`. For i
        // = 1, entry 16 goes to the first slope label.
        for (int i = 0; i < 3; ++i)
            if (valid(15 + i)) {
                values[i].first->setText(text(15 + i));
                // The text "N" stands without a unit, so the unit label is hidden for it.
                values[i].second->setVisible(text(15 + i) != "N");
            }
        return;
    }
    // All calibration labels are emptied and their units hidden, so no figures from an earlier
    // calibration remain beside this notice.
    LabelCalibDateTime->setText(Q(LanguageTexts(Txt::NoCalibration)));
    for (QLabel* l : LabelCalibBuffer) l->clear();
    LabelCalibOffset->clear();
    for (QLabel* l : LabelCalibSlope) l->clear();
    for (QLabel* l : {OffsetUnitLabel, Slope1UnitLabel, Slope2UnitLabel}) l->hide();
}

void SetPH671Form::LoadValues(bool) {
    // Cleared before the values are written, so a tick changed by the program is not taken for the
    // operator's and CheckClicked shows no notice.
    CheckClickedByUser = false;
    const int d = DeviceNo;
    ShowChangedSettings();
    // Entry 12 must be valid as well as its group changed, otherwise an unanswered request would
    // be shown as missing calibration.
    if (Core::IsGroupChanged(d, 2) && CommandTable[d][12].Valid != 0) ShowCalibration();
    ShowIdentificationGroups(Entry::Model, Entry::SerialNumber);
}

bool SetPH671Form::SettingsLoaded(int measureMode) {
    // These cached functions are what RelayFunctionsToRestore later puts back. The limit of 32
    // matches the firmware from which the relay rules run.
    if (pH671Code::FirmwareOf(DeviceNo) >= 32) pH671Code::CacheRelayFunctions(DeviceNo);
    InitInstrument(measureMode);
    return true;
}

void SetPH671Form::FirstReadComplete() {
    // If I00 has no value the fallback -1 is not 1, so the input is treated as analog.
    EnableInputSettingsControls(CommandTable[DeviceNo][Entry::I00].Value.ToDouble(-1) == 1);
}

// ---------------------------------------------------------------- field editing

// No device window to ask: the entry's own limits decide.
bool SetPH671Form::AcceptedWithoutDeviceWindow(int entry, std::string& value) const {
    // Valid needs a variable for this argument, but its result is not used here.
    bool firstMode = false;
    return pH671Code::Valid(entry, value, DeviceNo, false, firstMode);
}

void SetPH671Form::CheckClicked(int e, QCheckBox* box) {
    // Shown only when the operator unticks the box while the instrument itself reports 1.
    // Unticking after an unsent tick gives no notice, because the command table still holds the
    // old value.
    if (e == Entry::I04 && CheckClickedByUser && CommandTable[DeviceNo][e].Value.ToDouble() == 1 && !box->isChecked())
        Platform::MsgBox(Set671::FormatMessage(LanguageTexts(Txt::InputSwitchedOff)), Platform::MbExclamation);
}

void SetPH671Form::ComboClicked(int e) {
    const int value = getComboValue(e);
    // A negative value means nothing is selected. Returning to the mode the controller already has
    // gives no notice, since nothing would change: with a controller value of 0, choosing 1 shows
    // it and choosing 0 again does not.
    if (e == Entry::G00 && value >= 0 && value != WorkTable.Row(e).ControllerValue)
        Platform::MsgBox(Set671::FormatMessage(LanguageTexts(Txt::MeasureModeNotice)));
    if (e == Entry::G01) SetFieldEnabled(Entry::F11, value == 0);
    if (e == Entry::I00) EnableInputSettingsControls(value == 1);
    // Runs after the field enabling above and only for relay lists, on firmware where the relay
    // rules apply.
    if (IsRelayList(e) && RelayRulesApply()) SetRelayRole(e);
}

bool SetPH671Form::RelayRulesApply() const { return Set671::RelayFunctionRulesApply(DeviceNo); }

// ---------------------------------------------------------------- report

void SetPH671Form::PutPHSettings(int deviceNo) {
    // A failure comes back as text and is turned into an exception here, so callers of
    // FillSettingsReport must be ready to catch it.
    if (const auto failure = Set671::PutPHSettings(deviceNo, *this))
        throw std::runtime_error(Set671::FormatMessage(LanguageTexts(Txt::ReportFailed), {*failure}));
}

void SetPH671Form::FillSettingsReport() { PutPHSettings(DeviceNo); }

int16_t SetPH671Form::ControlKind(int entry) const { return WorkTable.Row(entry).ControlKind; }

std::optional<std::string> SetPH671Form::OptionText(int entry, int value) const { return ListText(entry, value); }

std::optional<std::string> SetPH671Form::UnitCaption(int entry) const { return UnitText(entry); }

std::string SetPH671Form::CalibrationUnit(int entry) const {
    // Any entry other than 15 or 16 gets the second slope's unit. The label's text is returned
    // even while the label is hidden.
    const QLabel* l = entry == 15 ? OffsetUnitLabel : entry == 16 ? Slope1UnitLabel : Slope2UnitLabel;
    return S(l->text());
}
