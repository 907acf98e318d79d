/*
 * Drives one device's settings window. Opening builds the controls, fills the lists for the model,
 * enables what the device has, and only then asks for data. Values travel from the device's row of
 * CommandTable into boxes keyed by entry number. A field is checked when it loses focus and marked
 * if it changed, and saving gathers what every save control shows before the table is written. Two
 * things are shared along the way: the range ECCode holds for the device, which must be set before
 * a range box is filled or checked, and the enabled states, which loading, the relay check and
 * saving all read.
 */
#include "families/ec/SetECForm.h"
#include "families/common/editor/InvalidSettingBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cstdio>
#include <stdexcept>

#include "engine/Core.h"
#include "engine/EngineState.h"
#include "families/basic/BasicSettings.h"
#include "families/basic/BasicSettingsReport.h"
#include "families/common/editor/EditorPages.h"
#include "families/ec/ECCode.h"
#include "families/ec/ECEditorRules.h"
#include "families/ec/ECSettingsReport.h"
#include "platform/MessageBox.h"
#include "platform/QtText.h"
#include "registry/DeviceRecord.h"
#include "registry/ModelCatalogue.h"
#include "registry/NetConfig.h"
#include "registry/NetworkTree.h"
#include "services/LanguageText.h"
#include "services/LanguageTexts.h"

namespace {

// The language texts the code below writes.
namespace Txt {
constexpr int WindowTitle = 183;     // "Device Settings"
constexpr int NotCalibrated = 720;   // "Not calibrated"
// "The measuring range has changed: enter the analog output values, the relay
// setpoints, ... again in the new range.", and the same without analog output.
constexpr int RangeChangedWithOutput = 758;
constexpr int RangeChanged = 759;
// "The settings report could not be made: a setting holds a value that cannot be written."
constexpr int ReportNotMade = 7781;
}  // namespace Txt

// The number is checked first, and && stops there, so Devices is never indexed with a number
// outside 1 to MaxDevices.
bool WindowOpen(int device) {
    return device >= 1 && device <= MaxDevices && Devices[device].DeviceWindowOpen && Devices[device].DeviceWindow;
}

// Entries such as 51 and 54 give false, so InitFloatTextBox leaves their unit labels alone. The
// label of 51, for one, is filed under key 0 and not 51.
bool RangeBox(int entry) {
    for (int e : SetECForm::RangeBoxes)
        if (e == entry) return true;
    return false;
}

}  // namespace

// The order matters: every step after BuildPages uses controls through plain pointers or map::at,
// and the relay flags are taken from the enabled states the two set-up passes leave behind.
SetECForm::SetECForm(int deviceNo, QWidget* parent) : SettingsEditorBase(deviceNo, "Conductivity", 17, parent, false) {
    setObjectName("SetECForm");
    // A report the engine cannot print is told in texts 1502 to 1504.
    ReportTexts = Reports::EngineTexts1502;
    BuildPages();
    // 20 and 25 degrees Celsius, whatever unit the program shows temperatures in.
    const QString celsius = Q(Registry::TemperatureUnitText(0));
    // The position carries the meaning: index 0 is 20 degrees and index 1 is 25, and LoadValues
    // selects by these positions.
    RefTempCombo->addItem("20" + celsius);
    RefTempCombo->addItem("25" + celsius);
    // 25 degrees stays selected until a valid 20 or 25 is loaded.
    RefTempCombo->setCurrentIndex(1);
    InitModelSettings();
    SetControlsToEnable();
    LoadFormStrings();
    // No Set checks the relays with the flags of an editor opened before.
    RecordRelayControls();
    // Read again when the instrument says its settings changed, a read was
    // asked for, or a setting the model has was never read; else the editor
    // shows what the command table holds.
    for (int e = ECCode::FirstSettingEntry; e <= ECCode::LastSettingEntry; ++e)
        if (CommandTable[DeviceNo][e].State != 0 && CommandTable[DeviceNo][e].Valid == 0) {
            // The flag belongs to the whole device, so the first present but unread entry settles
            // it and the search can end.
            Devices[DeviceNo].RefreshRequest = -1;
            break;
        }
    // Stands after the loop so that RefreshRequest already has its final value when the request is
    // made.
    Core::RequestAllDeviceData(DeviceNo);
    FinishOpening();
}

// ---------------------------------------------------------------- building (pages: ECEditorPages.cpp)

void SetECForm::WatchAndTrackPresence() {
    // Every checked field reports its focus changes, clicks and keys here.
    std::vector<QWidget*> watched{RangeCombo,     RefTempCombo,  ComboAnalogOutput,     ComboRelay[0],
                                  ComboRelay[1],  MaskEdBoxAlarm, MaskEdBoxDate,        MaskEdBoxTime,
                                  CleaningDateMaskEdBox, CleaningTimeMaskEdBox, CheckCtrlEnabled};
    // Taking the boxes from the maps means that a float or integer box added to a page is watched
    // without being listed here.
    for (const auto& [e, box] : FloatTextBox) watched.push_back(box);
    for (const auto& [e, box] : IntegerTextBox) watched.push_back(box);
    WatchFields(watched);

    // The controls whose Enabled state follows the presence of a setting, in
    // the order the enabling pass sets them.
    const auto box = [this](int e) -> QWidget* { return FloatTextBox.at(e); };
    // Most unit labels share the number of their entry, but keys 0, 1 and 2 belong to the boxes of
    // entries 51, 70 and 69.
    const auto unit = [this](int e) -> QWidget* { return LabelUnits.at(e); };
    presence_ = {
        {48, {CheckCtrlEnabled}},
        {49, {RangeCombo, RangeFrame}},
        {50, {RefTempCombo, RefTempLabel}},
        {51, {TempCoefFrame, box(51), unit(0)}},
        {52, {InputSelectionFrame, InputSelectionOption[0], InputSelectionOption[1]}},
        {53, {TempConpensFrame, TempCompensationOption[0], TempCompensationOption[1]}},
        {54, {FrameTDSFactor, box(54)}},
        {70, {MaxONRelayFrame, IntegerTextBox.at(70), unit(1)}},
        {69, {PropControlFrame, IntegerTextBox.at(69), unit(2)}},
        {71, {MaskEdBoxAlarm, AlarmMaskLabel}},
    };
    // The frame and the mode list follow the relay's mode entry, while each line inside follows
    // its own entry. For the second relay, 61 switches the frame and 62 the setpoint's label, box
    // and unit.
    for (int r = 0; r < 2; ++r) {
        const RelayEntries& e = Relays[r];
        presence_.push_back({e.mode, {RelayFrame[r], ComboRelay[r]}});
        const std::pair<int, QLabel*> lines[] = {{e.setpoint, RSetPointLabel[r]},
                                                 {e.hysteresis, RHysteresysLabel[r]},
                                                 {e.deviation, RDeviationLabel[r]},
                                                 {e.resetTime, RResetTimeLabel[r]},
                                                 {e.rateTime, RRateTimeLabel[r]}};
        for (const auto& [entry, label] : lines) presence_.push_back({entry, {label, box(entry), unit(entry)}});
    }
    // A date and its time hang on one entry: 75 also switches the time box saved under 78, and 80
    // the one saved under 83. FrameMeasureRange is listed under both 73 and 74; the pass runs in
    // order, so 74 decides its final state.
    const std::vector<std::pair<int, std::vector<QWidget*>>> rest = {
        {67, {MaxAlarmFrame, box(67), unit(67)}},
        {68, {MinAlarmFrame, box(68), unit(68)}},
        {72, {FrameAnalogOutput, ComboAnalogOutput}},
        {73, {FrameMeasureRange, MinAnalogLabel, box(73), unit(73)}},
        {74, {FrameMeasureRange, MaxAnalogLabel, box(74), unit(74)}},
        {75, {FrameDateTime, DateLabel, MaskEdBoxDate, TimeLabel, MaskEdBoxTime}},
        {80, {InitCleaningFrame, InitCleaningDateLabel, CleaningDateMaskEdBox, InitCleaningTimeLabel,
              CleaningTimeMaskEdBox}},
        {79, {CleaningTimerFrame, IntegerTextBox.at(79)}},
        {84, {CleaningONFrame, IntegerTextBox.at(84)}},
    };
    presence_.insert(presence_.end(), rest.begin(), rest.end());
}

void SetECForm::LoadFormStrings() {
    setWindowTitle(LanguageText(Txt::WindowTitle));
    LoadCaptions();
}

// ---------------------------------------------------------------- model set-up

void SetECForm::InitModelSettings() {
    using namespace ECEditorRules;
    // The model's row picks everything here: the relay modes, the analog output items, the ranges
    // and the groups to disable. The disabling is provisional, because SetControlsToEnable later
    // sets the same controls from the command table.
    const DeviceRecord& d = Devices[DeviceNo];
    const int row = ECCode::ChooseSetUp(d.DeviceType, d.DeviceModel);
    const EditorSetUp* setUp = EditorSetUpOf(row);
    if (!setUp) return;  // no set-up: the lists stay empty
    std::vector<std::string> relayModes;
    // The leading blank becomes part of the item text, so it also reaches the report, which takes
    // its list texts from these items.
    for (int t : RelayModeTexts(row)) relayModes.push_back(" " + LanguageTexts(t));
    for (QComboBox* relay : ComboRelay) EditorPages::SetItems(relay, relayModes, 0);
    // A model without analog output items gets an empty list here, not the list of another model.
    EditorPages::SetItems(ComboAnalogOutput, setUp->analogItems ? AnalogOutputItems() : std::vector<std::string>{},
                          SelectedAnalogItem);
    const auto ranges = RangeItems(setUp->tdsRanges);
    // Item i stands for the stored range i + 1; LoadValues subtracts 1 from entry 49 to find the
    // item.
    EditorPages::SetItems(RangeCombo, {ranges.begin(), ranges.end()}, SelectedRangeItem);

    const auto disable = [](std::initializer_list<QWidget*> controls) {
        for (QWidget* w : controls) w->setEnabled(false);
    };
    // `disabled` is a set of bits, so the three groups are tested independently and a model may
    // lack several of them.
    if (setUp->disabled & TdsFactorGroup) disable({FloatTextBox.at(54), FrameTDSFactor});
    if (setUp->disabled & AnalogOutputGroup) {
        disable({FrameAnalogOutput, ComboAnalogOutput, MinAnalogLabel, MaxAnalogLabel, FrameMeasureRange,
                 FloatTextBox.at(73), LabelUnits.at(73), FloatTextBox.at(74), LabelUnits.at(74)});
        LabelAnalogOutputCapability->setVisible(true);
    }
    // Of each relay's lines only deviation, reset time and rate time belong to this group.
    // Setpoint and hysteresis (56, 57, 62, 63) are left as they are.
    if (setUp->disabled & TuningGroup) {
        disable({PropControlFrame, LabelUnits.at(2), IntegerTextBox.at(69)});
        for (int r = 0; r < 2; ++r) disable({RDeviationLabel[r], RResetTimeLabel[r], RRateTimeLabel[r]});
        for (int e : {58, 59, 60, 64, 65, 66}) disable({FloatTextBox.at(e), LabelUnits.at(e)});
    }
}

// Enables a control when its entry's State is not 0 and disables it otherwise, whatever it was
// before. It therefore has the last word over the groups disabled by InitModelSettings and has to
// run after it.
void SetECForm::SetControlsToEnable() {
    const auto present = [this](int entry) { return CommandTable[DeviceNo][entry].State != 0; };
    for (const auto& [entry, controls] : presence_)
        for (QWidget* w : controls) w->setEnabled(present(entry));
    // The capability label is the counterpart of the analog output controls: it shows exactly when
    // entry 72 is absent.
    LabelAnalogOutputCapability->setVisible(!present(72));
}

// RelayCheckValues is one global shared by all editors, so it holds the state of whichever editor
// wrote last. That is why LoadValues records it again on each load. The flags are -1 for enabled
// and 0 for disabled, and isEnabled also gives false for a control inside a disabled frame.
void SetECForm::RecordRelayControls() {
    Checking::RelayCheckValuesType& v = Checking::RelayCheckValues;
    const auto flag = [](const QWidget* w) -> int16_t { return w->isEnabled() ? -1 : 0; };
    v.R1ModeEnabled = flag(ComboRelay[0]);
    v.R2ModeEnabled = flag(ComboRelay[1]);
    v.R1SetPointEnabled = flag(FloatTextBox.at(56));
    v.R1HysteresisEnabled = flag(FloatTextBox.at(57));
    v.R1DeviationEnabled = flag(FloatTextBox.at(58));
    v.R2SetPointEnabled = flag(FloatTextBox.at(62));
    v.R2HysteresisEnabled = flag(FloatTextBox.at(63));
    v.R2DeviationEnabled = flag(FloatTextBox.at(64));
}

// ---------------------------------------------------------------- ranges

void SetECForm::ApplyRange() {
    // A range chosen and not yet sent stays in force over what the table holds.
    if (Marked(49) && ECCode::ChangeRange(DeviceNo, RangeCombo->currentIndex())) return;
    // Reached when no range choice is waiting to be sent, or when ECCode did not accept the one
    // shown.
    ECCode::AdjustSettingsParams(DeviceNo);
}

// Asked anew on each call and not kept, so a box formatted straight after a range change already
// gets the new range's form.
std::string SetECForm::RangeFormat() const { return ECCode::SettingsRangeOf(DeviceNo).format; }

void SetECForm::ShowRangeUnits() {
    const QString unit = Q(ECCode::SettingsRangeOf(DeviceNo).unit);
    for (int e : RangeBoxes) LabelUnits.at(e)->setText(unit);
}

// Makes the chosen range current first, even if the choice turns out to be the old one, and then
// compares it with the item recorded when the list was entered. Without a recorded item, or with
// the same one, nothing is marked and no box is cleared.
void SetECForm::RangeChanged() {
    if (ECCode::ChangeRange(DeviceNo, RangeCombo->currentIndex())) ShowRangeUnits();
    const auto before = FocusIndex(RangeCombo);
    if (!before || *before == RangeCombo->currentIndex()) return;
    Mark(49);
    // The values of the former range mean nothing in the new one: each is
    // entered again (and marked then).
    for (int e : RangeBoxes) FloatTextBox.at(e)->clear();
    // Whether the high end is enabled tells if the device has an analog output to enter again, and
    // so selects the message and the page.
    QLineEdit* high = FloatTextBox.at(74);
    if (high->isEnabled()) {
        Platform::MsgBox(LanguageTexts(Txt::RangeChangedWithOutput), Platform::MbOkOnly);
        SSTabDevice->setCurrentIndex(2);
        // The high end comes before the low end because EntryOrderGuard turns the operator away
        // from box 73 while its partner holds no number.
        high->setFocus();
    } else {
        Platform::MsgBox(LanguageTexts(Txt::RangeChanged), Platform::MbOkOnly);
        // Without analog output, the boxes left to fill are the relay setpoints and alarms, on the
        // page with index 5.
        SSTabDevice->setCurrentIndex(5);
    }
}

// ---------------------------------------------------------------- loading

void SetECForm::InitFloatTextBox(int index, bool overEdits) {
    if (!ValidEntry(index)) return;
    // The unit is set before the test for unsent edits, so the label follows the current range
    // even beside a box whose text is kept.
    if (RangeBox(index)) LabelUnits.at(index)->setText(Q(ECCode::SettingsRangeOf(DeviceNo).unit));
    // Unless overEdits is set, an edit not yet sent is left in the box and not overwritten by the
    // table's value.
    if (!Unsent(index, overEdits)) return;
    const std::string pattern = ECEditorRules::PatternOf(index, RangeFormat());
    FloatTextBox.at(index)->setText(Q(FieldRules::FormatPattern(Number(index), pattern)));
}

// Unlike the float boxes, these show the stored value as it stands, with no pattern and no unit to
// update.
void SetECForm::InitIntegerTextBox(int index, bool overEdits) {
    if (ValidEntry(index) && Unsent(index, overEdits))
        IntegerTextBox.at(index)->setText(Q(CommandTable[DeviceNo][index].Value.ToText()));
}

void SetECForm::LoadValues(bool overEdits) {
    // These two steps come first: the relay check needs the flags of this editor, and the float
    // boxes below take their format and unit from the range ApplyRange puts in force.
    RecordRelayControls();
    ApplyRange();
    const DeviceRecord& d = Devices[DeviceNo];
    const auto shows = [&](int entry) { return ValidEntry(entry) && Unsent(entry, overEdits); };
    const auto enabled = [&](int entry) { return FloatTextBox.at(entry)->isEnabled(); };

    LabelType->setText(Q(Global::GetModelName(d.DeviceType)).trimmed());
    const std::string ident = CommandTable[DeviceNo][25].Value.ToText();
    // The length test protects the substr calls, and a shorter text leaves both labels as they
    // were. With "ABCDE12345" the model shows "123" and the firmware "4.5".
    if (ident.size() >= 10) {
        LabelModel->setText(Q(ident.substr(5, 3)));
        LabelFirmware->setText(Q(ident.substr(8, 1) + "." + ident.substr(9, 1)));
    }
    if (ValidEntry(46)) LabelFactoryID->setText(Q(FieldRules::FormatPattern(Number(46), "0000")));
    LabelInstrID->setText(Q(FieldRules::FormatPattern(Number(47), "##00")));
    if (shows(48)) CheckCtrlEnabled->setChecked(Number(48) == 1);
    if (shows(49)) {
        // A stored 3 selects item 2. A stored 0 gives -1 and a stored 2.5 gives 1.5, and both
        // leave the list without a choice. The bounds are tested before the cast to int, so the
        // cast only sees small numbers.
        const double position = Number(49) - 1;
        // A range the list lacks leaves it with no item chosen.
        RangeCombo->setCurrentIndex(position >= 0 && position < RangeCombo->count() && position == int(position)
                                        ? static_cast<int>(position)
                                        : -1);
    }
    // Any other temperature has no item, and the list then keeps its present choice.
    if (shows(50) && (Number(50) == 20 || Number(50) == 25)) RefTempCombo->setCurrentIndex(Number(50) == 20 ? 0 : 1);
    InitFloatTextBox(51, overEdits);
    const auto option = [&](int entry, std::array<QRadioButton*, 2>& pair) {
        if (!shows(entry)) return;
        const double v = Number(entry);
        // A value without its option leaves both clear.
        for (int i = 0; i < 2; ++i) {
            // Qt does not let the checked button of an auto-exclusive group be cleared by
            // setChecked(false), so exclusivity is lifted while the state is set. A value of 1
            // clears the first button and checks the second; a value of 2 clears both.
            pair[i]->setAutoExclusive(false);
            pair[i]->setChecked(v == i);
            pair[i]->setAutoExclusive(true);
        }
    };
    option(52, InputSelectionOption);
    option(53, TempCompensationOption);
    // A disabled box is not filled, so a factor the model does not use does not appear as if it
    // were in force.
    if (enabled(54)) InitFloatTextBox(54, overEdits);
    if (shows(71)) MaskEdBoxAlarm->setText(Q(FieldRules::FormatPattern(Number(71), "00:00")));
    for (int e : {69, 70})
        if (IntegerTextBox.at(e)->isEnabled()) InitIntegerTextBox(e, overEdits);
    ShowListItem(ComboAnalogOutput, overEdits);
    for (int e : {73, 74})
        if (enabled(e)) InitFloatTextBox(e, overEdits);
    ShowDate(MaskEdBoxDate, overEdits);
    ShowTime(MaskEdBoxTime, overEdits);
    InitIntegerTextBox(79, overEdits);
    ShowDate(CleaningDateMaskEdBox, overEdits);
    ShowTime(CleaningTimeMaskEdBox, overEdits);
    InitIntegerTextBox(84, overEdits);
    // Calibration values are only displayed, so no unsent edit has to be respected and overEdits
    // is not passed on.
    LoadCalibration();
    for (QComboBox* relay : ComboRelay) ShowListItem(relay, overEdits);
    // Covers both relays' number boxes and the two alarms. 61 is left out because it is the second
    // relay's mode, shown in a list and not in a box.
    for (int e : {56, 57, 58, 59, 60, 62, 63, 64, 65, 66, 67, 68})
        if (enabled(e)) InitFloatTextBox(e, overEdits);
}

// Entry 12 decides: 1 shows the three stored values, any other number shows the text for no
// calibration and two dashes. While entry 12 has no valid value the labels stay unchanged.
void SetECForm::LoadCalibration() {
    if (!ValidEntry(12)) return;
    const auto& table = CommandTable[DeviceNo];
    if (Number(12) != 1) {
        LabelCalibration.at(13)->setText(LanguageText(Txt::NotCalibrated));
        LabelCalibration.at(14)->setText("-");
        LabelCalibration.at(15)->setText("-");
        return;
    }
    // Each value is judged alone, so one invalid entry shows a dash without hiding the other.
    for (int e : {13, 14}) LabelCalibration.at(e)->setText(ValidEntry(e) ? Q(table[e].Value.ToText()) : "-");
    // Stored in thousandths: 1050 is shown as 1.050.
    LabelCalibration.at(15)->setText(ValidEntry(15) ? Q(FieldRules::FormatPattern(Number(15) / 1000, "0.000")) : "-");
}

// ---------------------------------------------------------------- field checks

bool SetECForm::IsFloatBox(const QWidget* w) const {
    // A matching tag is not enough. The box filed under it must be this very widget, or another
    // control carrying the same number would be taken for a float box.
    const auto it = FloatTextBox.find(Tag(w));
    return it != FloatTextBox.end() && it->second == w;
}

bool SetECForm::IsIntegerBox(const QWidget* w) const {
    const auto it = IntegerTextBox.find(Tag(w));
    return it != IntegerTextBox.end() && it->second == w;
}

// The time and date fields are recognised by identity. A field that fits no case, such as the
// check box, gets the default rule.
SettingsEditorBase::FieldRule SetECForm::FieldOf(const QWidget* field) const {
    if (field == MaskEdBoxAlarm || field == MaskEdBoxTime || field == CleaningTimeMaskEdBox) return {FieldKind::Time};
    if (field == MaskEdBoxDate || field == CleaningDateMaskEdBox) return {FieldKind::Date};
    if (qobject_cast<const QComboBox*>(field)) return {FieldKind::List};
    if (IsFloatBox(field)) return {FieldKind::Scaled};
    if (IsIntegerBox(field)) return {FieldKind::Plain};
    return {};
}

void SetECForm::FieldFocusOut(QWidget* field) {
    // These fields have their own checks below; all the others are left to the shared editor.
    const bool own = field == RangeCombo || field == CheckCtrlEnabled || IsFloatBox(field) || IsIntegerBox(field);
    if (!own) return SettingsEditorBase::FieldFocusOut(field);
    if (FieldBeingEdited() == field) EditingEnds();
    // Showing a refusal moves the focus by itself. Stopping here keeps that from starting another
    // check while the first is still being told.
    if (Refusing()) return;
    if (field == RangeCombo) return RangeChanged();
    if (field == CheckCtrlEnabled) {
        // -1 means the box was never entered, so there is no earlier state to compare with.
        // Switching it on and off again during one visit leaves it unmarked.
        if (checkAtFocus_ >= 0 && (CheckCtrlEnabled->isChecked() ? 1 : 0) != checkAtFocus_) Mark(48);
        return;
    }
    if (!field->isEnabled()) return;
    if (IsFloatBox(field))
        ValidateFloatTextBox(Tag(field));
    else
        ValidateIntegerTextBox(Tag(field));
}

namespace {

// The order is fixed by the aggregate: maximum alarm, minimum alarm, then the low and the high end
// of the analog output.
ECEditorRules::PairTexts PairsOf(const std::map<int, QLineEdit*>& boxes) {
    return {S(boxes.at(67)->text()), S(boxes.at(68)->text()), S(boxes.at(73)->text()), S(boxes.at(74)->text())};
}

// A device number outside the table yields scale 0 and is not used as an index.
int ScaleOf(int device, int entry) {
    return device >= 1 && device <= MaxDevices ? CommandTable[device][entry].Scale : 0;
}
}  // namespace

// Works in stages: the typed text is turned into a number, the device window checks it alone, and
// then it is compared with its partner box. A failure at any stage brings back the text recorded
// on entry; only a value that passes all of them and differs from that text is marked.
void SetECForm::ValidateFloatTextBox(int index) {
    QLineEdit* box = FloatTextBox.at(index);
    const auto kept = FocusText(box);
    if (!kept) return;  // never entered: nothing typed
    const auto restore = [&] { box->setText(Q(*kept)); };
    const int dev = Registry::SelectedDevice;
    const auto entry = ECEditorRules::FloatEntryOf(index, S(box->text()), RangeFormat(), ScaleOf(dev, index));
    if (!entry) return restore();
    // The box shows the number in its form whatever the check says next.
    box->setText(Q(entry->shown));
    // With the device window closed there is nothing to check against, so the text stays but is
    // not marked.
    if (!WindowOpen(dev)) return;
    char asked[64];
    // %.10g writes up to ten significant digits without trailing zeros, so 12.5 is passed as
    // "12.5".
    std::snprintf(asked, sizeof asked, "%.10g", entry->asked);
    std::string value = asked;
    if (!Devices[dev].DeviceWindow->valid(index, value, dev, false)) return restore();
    // The pairs are read from the boxes, not the table, so the partner counts as shown even if it
    // has not been sent.
    if (const auto refusal = ECEditorRules::PairRefusal(index, PairsOf(FloatTextBox))) {
        TellRefusal([&] {
            // The old text is put back before the message appears, so the refused value is already
            // gone while the operator reads it.
            restore();
            SSTabDevice->setCurrentIndex(refusal->page);
            Platform::MsgBox(LanguageTexts(refusal->text), Platform::MbOkOnly);
            box->setFocus();
            box->selectAll();
        });
        return;
    }
    // The comparison uses the formatted text. With a two-decimal pattern, typing 5 over "5.00"
    // gives "5.00" again and marks nothing.
    if (S(box->text()) != *kept) Mark(index);
}

// Follows the same path as the float check, but has no partner to compare with and does not
// reformat the box, so what is compared at the end is the text as typed.
void SetECForm::ValidateIntegerTextBox(int index) {
    QLineEdit* box = IntegerTextBox.at(index);
    const auto kept = FocusText(box);
    if (!kept) return;
    const int dev = Registry::SelectedDevice;
    const auto asked = ECEditorRules::IntegerAsked(S(box->text()), ScaleOf(dev, index));
    if (!asked) return box->setText(Q(*kept));
    if (!WindowOpen(dev)) return;
    std::string value = *asked;
    if (!Devices[dev].DeviceWindow->valid(index, value, dev, false)) return box->setText(Q(*kept));
    if (S(box->text()) != *kept) Mark(index);
}

// Called from eventFilter before the box receives the click or key. The true it returns makes the
// filter swallow that event, so the box is not edited.
bool SetECForm::EntryOrderGuard(int index) {
    const auto guard = ECEditorRules::EntryOrderGuard(index, PairsOf(FloatTextBox));
    if (!guard) return false;
    Platform::MsgBox(LanguageTexts(guard->text), Platform::MbOkOnly);
    QLineEdit* box = FloatTextBox.at(index);
    // Text is recorded only for a box that was entered; a click from elsewhere may find none, and
    // the box is then left alone.
    if (const auto kept = FocusText(box)) box->setText(Q(*kept));
    QLineEdit* first = FloatTextBox.at(guard->focus);
    first->selectAll();
    first->setFocus();
    return true;
}

bool SetECForm::eventFilter(QObject* watched, QEvent* event) {
    auto* w = qobject_cast<QWidget*>(watched);
    // map::at throws for a missing key, so boxes 68 and 73 must both exist before any watched
    // widget can deliver an event here.
    if (w && (w == FloatTextBox.at(68) || w == FloatTextBox.at(73))) {
        const bool click = event->type() == QEvent::MouseButtonPress;
        // A key that moves to the next field leaves the box alone.
        const bool key = event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() != Qt::Key_Tab &&
                         static_cast<QKeyEvent*>(event)->key() != Qt::Key_Backtab;
        if ((click || key) && EntryOrderGuard(Tag(w))) return true;
    }
    // Focus arrives before the click toggles the box, so this captures the state from before the
    // operator's change. FieldFocusOut compares against it.
    if (w == CheckCtrlEnabled && event->type() == QEvent::FocusIn) checkAtFocus_ = CheckCtrlEnabled->isChecked() ? 1 : 0;
    return SettingsEditorBase::eventFilter(watched, event);
}

// `page` is the tab index. Identification (0) and last calibration (4) have nothing to edit and
// fall to the empty default.
std::vector<QWidget*> SetECForm::PageFields(int page) const {
    switch (page) {
    case 1:
        return {RangeCombo,        FloatTextBox.at(51),       FloatTextBox.at(54),       IntegerTextBox.at(70),
                IntegerTextBox.at(69), InputSelectionOption[0], InputSelectionOption[1], TempCompensationOption[0],
                TempCompensationOption[1], MaskEdBoxAlarm,        RefTempCombo,              CheckCtrlEnabled};
    case 2: return {ComboAnalogOutput, FloatTextBox.at(74), FloatTextBox.at(73)};
    case 3:
        return {MaskEdBoxDate,         MaskEdBoxTime,        CleaningDateMaskEdBox,
                CleaningTimeMaskEdBox, IntegerTextBox.at(79), IntegerTextBox.at(84)};
    case 5: {
        std::vector<QWidget*> fields{ComboRelay[0]};
        // Two loops are needed because 61 is a mode list and has no float box; asking FloatTextBox
        // for it would throw. The second loop runs on to 68 to take in the alarms.
        for (int e = 56; e <= 60; ++e) fields.push_back(FloatTextBox.at(e));
        fields.push_back(ComboRelay[1]);
        for (int e = 62; e <= 68; ++e) fields.push_back(FloatTextBox.at(e));
        return fields;
    }
    default: return {};
    }
}

// ---------------------------------------------------------------- saving

std::map<int, QWidget*> SetECForm::SaveControls() const {
    // Each pair of radio buttons is represented by its first button, from which SaveInformation
    // works out the choice. The float and integer boxes are added from their maps below.
    std::map<int, QWidget*> controls{{48, CheckCtrlEnabled},
                                     {49, RangeCombo},
                                     {50, RefTempCombo},
                                     {52, InputSelectionOption[0]},
                                     {53, TempCompensationOption[0]},
                                     {Relays[0].mode, ComboRelay[0]},
                                     {Relays[1].mode, ComboRelay[1]},
                                     {71, MaskEdBoxAlarm},
                                     {72, ComboAnalogOutput},
                                     {75, MaskEdBoxDate},
                                     {78, MaskEdBoxTime},
                                     {80, CleaningDateMaskEdBox},
                                     {83, CleaningTimeMaskEdBox}};
    for (const auto& [e, box] : FloatTextBox) controls[e] = box;
    for (const auto& [e, box] : IntegerTextBox) controls[e] = box;
    return controls;
}

// Nothing is stored until everything has passed: the controls are copied into plain values,
// CollectSettings checks them, then the relays are checked, and only then does the table change. A
// false return leaves the table's values as they were.
bool SetECForm::SaveInformation() {
    const std::map<int, QWidget*> controls = SaveControls();
    std::map<int, ECEditorRules::Shown> shown;
    for (const auto& [key, w] : controls) {
        ECEditorRules::Shown s;
        // A control showing an out-of-range value is passed on as not enabled, just like one the
        // device lacks.
        s.enabled = w->isEnabled() && !ShownOutOfRange(w);
        if (auto* e = qobject_cast<QLineEdit*>(w)) s.text = S(e->text());
        if (auto* b = qobject_cast<QComboBox*>(w)) s.listIndex = b->currentIndex();
        if (auto* c = qobject_cast<QCheckBox*>(w)) s.checked = c->isChecked();
        // Only the first button of a pair is looked at: checked gives index 0, otherwise 1.
        if (auto* o = qobject_cast<QRadioButton*>(w)) s.listIndex = o->isChecked() ? 0 : 1;
        shown[key] = s;
    }
    const ECEditorRules::SaveOutcome out = ECEditorRules::CollectSettings(shown);
    if (!out.ok) {
        // The outcome says whether the page changes before or after the message. Either way it is
        // in front before the control gets the focus.
        if (!out.pageAfterMessage) SSTabDevice->setCurrentIndex(out.page);
        EditorMessages::TellInvalidSetting(out.text);
        if (out.pageAfterMessage) SSTabDevice->setCurrentIndex(out.page);
        controls.at(out.control)->setFocus();
        return false;
    }
    // The relays are checked against the alarms as the boxes show them; the
    // command table changes only once both checks passed.
    if (!Checking::CheckECRelaysConfiguration(DeviceNo)) return false;
    for (const auto& [entry, value] : out.stores) CommandTable[DeviceNo][entry].Value = Variant(value);
    return true;
}

// Gives the relay check what is on screen, so edits not yet stored are judged too. Texts are
// handed over unconverted, an empty box as an empty string.
Checking::RelayTexts SetECForm::RelayControlTexts() const {
    Checking::RelayTexts t;
    const auto text = [this](int e) { return S(FloatTextBox.at(e)->text()); };
    t.r1ListIndex = ComboRelay[0]->currentIndex();
    t.r2ListIndex = ComboRelay[1]->currentIndex();
    t.r1SetPoint = text(56);
    t.r1Hysteresis = text(57);
    t.r1Deviation = text(58);
    t.r2SetPoint = text(62);
    t.r2Hysteresis = text(63);
    t.r2Deviation = text(64);
    t.maxAlarm = text(67);
    t.minAlarm = text(68);
    return t;
}

// ---------------------------------------------------------------- report

bool SetECForm::PutECSettings(int deviceNo) {
    if (deviceNo < 1 || deviceNo > MaxDevices) return false;
    // The cast gives null both when the device has no window and when its window does not supply
    // setting items, so one test covers both.
    const auto* items = dynamic_cast<const Basic::SettingItems*>(Devices[deviceNo].DeviceWindow.get());
    if (!items) return false;
    using EditorPages::ItemTexts;
    Basic::ListOptions lists;
    lists.relay1 = ItemTexts(ComboRelay[0]);
    lists.relay2 = ItemTexts(ComboRelay[1]);
    lists.analogOutput = ItemTexts(ComboAnalogOutput);
    lists.range = ItemTexts(RangeCombo);
    // Has to come before the report is written, because it puts the range's pattern and unit into
    // the lists the report reads.
    ECSettingsReport::SetRangeOfReport(deviceNo, lists);
    return ECSettingsReport::PutECSettings(deviceNo, *items, lists);
}

// Turns the false of PutECSettings into an exception, as its caller gets no return value to test.
void SetECForm::FillSettingsReport() {
    if (!PutECSettings(DeviceNo)) throw std::runtime_error(LanguageTexts(Txt::ReportNotMade));
}
