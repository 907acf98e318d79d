/*
 * Drives the settings editor window of a QMA analyzer, with the command table of the open device
 * as the store between window and analyzer. The constructor builds the controls, fills the lists
 * for the model and firmware, disables what the analyzer has no row for, and asks for all device
 * data. LoadValues then writes the read values into the boxes, and FieldFocusOut checks a box when
 * it is left and marks its rows as changed. SaveInformation takes the boxes back into the command
 * table. The printed and the saved report are both built from that table through
 * QMASettingsReport. A control is tied to its table row by one entry number, which ControlOf turns
 * into the widget.
 */
#include "families/qma/SetQMAForm.h"
#include "families/common/editor/InvalidSettingBox.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>

#include "engine/Core.h"
#include "engine/EngineState.h"
#include "engine/HexHelpers.h"
#include "families/common/editor/EditorPageRows.h"
#include "families/common/editor/EditorPages.h"
#include "families/common/editor/FieldRules.h"
#include "families/qma/QMA2XX/QMABitTexts.h"
#include "families/qma/QMA2XX/QMAResetAndFirmware.h"
#include "families/qma/QMAEditorCatalogue.h"
#include "families/qma/QMAEditorRules.h"
#include "families/qma/QMAEditorTexts.h"
#include "platform/MessageBox.h"
#include "platform/QtText.h"
#include "registry/DeviceRecord.h"
#include "registry/ModelCatalogue.h"
#include "registry/NetConfig.h"
#include "services/LanguageText.h"
#include "services/LanguageTexts.h"
#include "services/Messages.h"

namespace Cat = QMAEditorCatalogue;
namespace Rules = QMAEditorRules;
namespace Txt = QMAEditorTexts;

// The order of the calls matters. group_ and subType_ choose the list texts, so they are set
// before InitModelSettings; BuildControls must come before the steps that fill, enable or caption
// the controls; and SetControlsToEnable settles which boxes are enabled before values are loaded,
// since much of the loading skips disabled boxes.
SetQMAForm::SetQMAForm(int deviceNo, QWidget* parent)
    : SettingsEditorBase(deviceNo, "QMA", 121, parent, false) {
    setObjectName("SetQMAForm");
    ReportTexts = Reports::EngineTexts1502;
    const DeviceRecord& d = Devices[DeviceNo];
    group_ = QMA2XX::GroupOf(d.DeviceType);
    subType_ = QMA2XX::SubTypeNumber(d.DevSubType);
    BuildControls();
    InitModelSettings();
    SetControlsToEnable();
    LoadFormStrings();
    // The analyzer's settings changed at its keypad: the flag goes back to 0
    // and everything is read again.
    const CommandEntry& changed = CommandTable[DeviceNo][11];
    if (changed.Valid != 0 && changed.Value.ToDouble() == 1) {
        Devices[DeviceNo].RefreshRequest = -1;
        QMA2XX::ResetSettingsChangedFlag(DeviceNo);
    }
    // The request is made whether or not the changed flag was set, so a normal opening asks for
    // the data as well.
    Core::RequestAllDeviceData(DeviceNo);
    LoadInformation();
    FinishOpening();
    // These labels are hidden whatever the model. SetLabel.at throws if entry 84 has no label, so
    // that label has to exist by now.
    for (QWidget* w : std::initializer_list<QWidget*>{pHCalPointLabel, LabelCalibration[5], CalibrPointLabel,
                                                      LanguageLabel, SetLabel.at(84)})
        w->hide();
    SSTabDevice->setCurrentIndex(1);
}

// Gives null for an unknown name. The callers here use the result at once, so a frame name in the
// catalogue must match a frame that was built.
QGroupBox* SetQMAForm::Frame(const std::string& name) const {
    const auto it = Frames.find(name);
    return it == Frames.end() ? nullptr : it->second;
}

// Looks through the lists, then the float boxes, then the integer boxes, then the three single
// boxes. A date or time box answers for its first row alone: 58 finds the date box, while 59 and
// 60, which it also shows, find nothing. Callers must be ready for null.
QWidget* SetQMAForm::ControlOf(int entry) const {
    if (const auto it = Combo.find(entry); it != Combo.end()) return it->second;
    if (const auto it = FloatTextBox.find(entry); it != FloatTextBox.end()) return it->second;
    if (const auto it = IntegerTextBox.find(entry); it != IntegerTextBox.end()) return it->second;
    if (entry == 58) return MaskEdBoxDate;
    if (entry == 56) return MaskEdBoxTime;
    if (entry == 69) return ExpMaskEdBox;
    return nullptr;
}

// Needs group_ and the built frames, so it runs after both are in place.
void SetQMAForm::LoadFormStrings() {
    setWindowTitle(LanguageText(Txt::WindowTitle));
    LoadCaptions();
    // The second analog output belongs to the QMA 29 alone.
    Frame(Cat::FrameNames::Analog2)->setVisible(group_ == QMA2XX::ModelGroup::QMA29);
}

// ---------------------------------------------------------------- model set-up

void SetQMAForm::InitModelSettings() {
    const DeviceRecord& d = Devices[DeviceNo];
    const QMA2XX::FirmwareClass firmware = QMA2XX::ClassifyFirmware(d.Version, d.VersionClass);
    for (auto& [entry, box] : Combo) {
        std::vector<std::string> items;
        // An item with a fixed text is shown as it stands; the others are looked up in the user's
        // language.
        for (const Cat::Item& item : Cat::OptionList(entry, group_, subType_, firmware))
            items.push_back(item.fixed ? item.fixed : LanguageTexts(item.text));
        // The first selection is held to the last item, because a model or firmware may have a
        // shorter list. A first selection of 3 in a list of two items becomes 1, and an empty list
        // gives -1, which is no selection.
        EditorPages::SetItems(box, items, std::min(Cat::FirstSelection(entry), static_cast<int>(items.size()) - 1));
    }
}

void SetQMAForm::SetControlsToEnable() {
    auto& table = CommandTable[DeviceNo];
    // A row the analyzer lacks has State 0. The test reads the table at each call, so a row
    // cleared further down counts as missing from then on.
    const auto present = [&](int row) { return table[row].State != 0; };
    const auto own = [&](int row) {
        if (QWidget* c = ControlOf(row)) c->setEnabled(present(row));
        if (const auto l = SetLabel.find(row); l != SetLabel.end()) l->second->setEnabled(present(row));
    };
    // One row decides for a whole frame. When that row is missing, the unit labels named in the
    // rule are disabled one by one; those without a label are passed over.
    for (const Cat::FrameRule& r : Cat::FrameRules()) {
        const bool on = present(r.row);
        Frame(r.frame)->setEnabled(on);
        if (!on)
            for (int u : r.unitLabels)
                if (const auto l = LabelUnits.find(u); l != LabelUnits.end()) l->second->setEnabled(false);
    }
    // Rows from 135 up are left out here because the firmware gate below may still clear their
    // State. Rows 135 to 138 are enabled or disabled after it, so that they follow the cleared
    // value.
    for (const Cat::Field& f : Cat::Fields())
        if (Cat::FollowsOwnRow(f.entry) && f.entry < 135) own(f.entry);
    // The maximum on-times and their statuses need the firmware that has them;
    // the rows the gate clears are neither read nor sent from now on.
    const DeviceRecord& d = Devices[DeviceNo];
    for (int row : Cat::FirmwareGateRows(d.Version, d.VersionClass)) {
        table[row].State = 0;
        table[row].Requested = 0;
    }
    for (int row : {136, 138, 135, 137}) own(row);
}

// ---------------------------------------------------------------- loading

void SetQMAForm::ShowList(int entry, bool needEnabled, bool overEdits) {
    // Selects the item whose position is the stored value. A value that is no number, or that lies
    // outside the list, leaves the selection as it was: with three items, 2 selects the last and 3
    // changes nothing. With needEnabled, a disabled list is left alone too.
    QComboBox* box = Combo.at(entry);
    if (!ValidEntry(entry) || (needEnabled && !box->isEnabled()) || !Unsent(entry, overEdits)) return;
    const auto v = CommandTable[DeviceNo][entry].Value.ToNumber();
    if (!v) return;
    const double index = std::nearbyint(*v);  // a half goes to the even neighbour
    if (index >= 0 && index < box->count()) box->setCurrentIndex(static_cast<int>(index));
}

// The number of decimals depends on the row and the sub type, through LoadFormat. A box keeps its
// text when the row is not valid, when its edit is to be kept, or when the value is no number.
void SetQMAForm::InitFloatTextBox(int row, bool overEdits) {
    if (!ValidEntry(row) || !Unsent(row, overEdits)) return;
    QLineEdit* box = FloatTextBox.at(row);
    const auto v = CommandTable[DeviceNo][row].Value.ToNumber();
    if (!v) return;
    box->setText(Q(FieldRules::FormatPattern(*v, Rules::LoadFormat(row, subType_))));
    // These five rows get their unit with the value, so the label is not touched while nothing has
    // been read.
    if (row == 47 || row == 49 || row == 51 || row == 54 || row == 55) LabelUnits.at(row)->setText("mg/L");
}

// Shows the stored text unformatted, unlike the float boxes.
void SetQMAForm::InitIntegerTextBox(int row, bool overEdits) {
    if (!ValidEntry(row) || !Unsent(row, overEdits)) return;
    IntegerTextBox.at(row)->setText(Q(CommandTable[DeviceNo][row].Value.ToText()));
}

// Changes the four unit labels and no numbers. The caller converts the boxes itself, and has to do
// both for number and unit to agree.
void SetQMAForm::ShowUnits(bool fahrenheit) {
    for (int row : {125, 127, 129, 130})
        LabelUnits.at(row)->setText(Q(Registry::TemperatureUnitText(fahrenheit ? 1 : 0)));
}

// Writes the values of the command table into the controls. Where one box shows several rows, all
// of them must be valid before it is written, so that no date is put together from read and unread
// parts. overEdits is handed down to the Unsent test, which decides whether an edited box may be
// overwritten.
void SetQMAForm::LoadValues(bool overEdits) {
    const auto& table = CommandTable[DeviceNo];
    const DeviceRecord& d = Devices[DeviceNo];
    const auto valid = [&](std::initializer_list<int> rows) {
        for (int r : rows)
            if (!ValidEntry(r)) return false;
        return true;
    };
    const auto number = [&](int row) { return table[row].Value.ToDouble(); };
    const auto F = [&](int row) {
        if (FloatTextBox.at(row)->isEnabled()) InitFloatTextBox(row, overEdits);
    };
    const auto I = [&](int row) {
        if (IntegerTextBox.at(row)->isEnabled()) InitIntegerTextBox(row, overEdits);
    };
    const auto L = [&](std::initializer_list<int> rows, bool needEnabled) {
        for (int r : rows) ShowList(r, needEnabled, overEdits);
    };

    // Identification.
    const std::string name = Global::GetModelName(d.DeviceType);
    // Strips the leading blanks. For a name of blanks alone the search gives npos, and the minimum
    // turns that into the length, so substr returns an empty text instead of throwing.
    LabelType->setText(Q(name.substr(std::min(name.find_first_not_of(' '), name.size())) + d.DevSubType));
    const std::string ident = table[25].Value.ToText();
    // Entry 25 holds the identification as fields parted by NUL characters. Below ten characters
    // it is taken as not read and the labels stay as they are. Model and firmware come from the
    // device record, hardware and serial number from the text itself.
    if (ident.size() >= 10) {
        LabelModel->setText(Q(d.DeviceModel));
        LabelFirmware->setText(Q(d.Version));
        LabelHardware->setText(Q(Global::GetNulSeparatedField(ident, 3)));
        LabelSerialNo->setText(Q(Global::GetNulSeparatedField(ident, 4)));
    }
    // The analyzer's date and time.
    if (valid({58, 59, 60}) && Unsent(58, overEdits))
        MaskEdBoxDate->setText(Q(Rules::DayMonthYear(number(60), number(59), number(58), "0000")));
    // Hour and minute are padded to two digits, so 9 and 5 show as "09:05". The edit test asks for
    // row 56 alone because both rows share one box.
    if (valid({56, 57}) && Unsent(56, overEdits))
        MaskEdBoxTime->setText(Q(FieldRules::FormatPattern(std::nearbyint(number(56)), "00") + ":" +
                                 FieldRules::FormatPattern(std::nearbyint(number(57)), "00")));
    L({53, 92, 140, 141}, true);
    L({76, 77, 78, 99, 79, 80, 81, 82, 83}, false);

    // The halogen's calibration and its warning.
    if (valid({87, 88, 89})) LabelCalibration[0]->setText(Q(Rules::DayMonthYear(number(89), number(88), number(87), "00")));
    if (valid({90})) LabelCalibration[1]->setText(Q(FieldRules::FormatPattern(number(90), "0.000")));
    // Cleared first, so that an earlier warning disappears once its bit is no longer set.
    LabelCalibration[2]->clear();
    const bool warnings = valid({9});
    if (warnings && Rules::WarningBit(table[9].Value.ToText(), 1))
        LabelCalibration[2]->setText(Q(LanguageTexts(Txt::CalibrationDue) + "!"));

    F(54), F(55), F(49);
    L({50}, false);
    F(51);
    L({52, 131}, false);
    F(47);
    L({48}, false);
    F(100);
    L({101}, true);
    I(46);
    if (valid({85})) UsedDosesLabel->setText(Q(table[85].Value.ToText()));
    if (valid({86})) DosesLeftLabel->setText(Q(table[86].Value.ToText()));

    // The halogen's maximum dosing time.
    I(135);
    // When the status was not read, firmware class "1.2x" gets the second item; other classes keep
    // the selection made at opening.
    if (Combo.at(136)->isEnabled() && valid({136})) L({136}, false);
    else if (d.VersionClass == "1.2x") Combo.at(136)->setCurrentIndex(1);
    // Requested is 0 for the rows the firmware gate cleared in SetControlsToEnable. Such a setting
    // is hidden altogether, not just disabled.
    if (table[135].Requested == 0)
        for (QWidget* w : std::initializer_list<QWidget*>{Combo.at(136), IntegerTextBox.at(135), LabelUnits.at(135),
                                                          SetLabel.at(136), SetLabel.at(135)})
            w->hide();

    // pH.
    if (valid({115, 116, 117}))
        LabelCalibration[4]->setText(Q(Rules::DayMonthYear(number(117), number(116), number(115), "00")));
    // The pH warning has no label of its own and replaces the calibration date, so it must come
    // after the date is written.
    if (warnings && Rules::WarningBit(table[9].Value.ToText(), 11))
        LabelCalibration[4]->setText(Q(LanguageTexts(Txt::CalibrationDue) + "!"));
    F(113), F(112), F(108);
    L({109}, true);
    F(110);
    L({111, 132, 102, 103}, true);
    F(105);
    I(104);
    if (valid({106}) && Unsent(106, overEdits)) FloatTextBox.at(106)->setText(Q(Rules::DeltaText(number(106))));
    F(107);
    I(137);
    if (Combo.at(138)->isEnabled()) {
        if (valid({138})) L({138}, false);
        else if (d.VersionClass == "1.2x") Combo.at(138)->setCurrentIndex(1);
    }
    // The pH on-time is hidden by the firmware version itself, whereas the halogen one above goes
    // by its Requested flag.
    if (QMA2XX::VersionBelow11a(d.Version))
        for (QWidget* w : std::initializer_list<QWidget*>{Combo.at(138), IntegerTextBox.at(137), LabelUnits.at(137),
                                                          SetLabel.at(138), SetLabel.at(137)})
            w->hide();

    // Temperature, shown in the unit the list shows (an unsent change of the
    // unit keeps its converted boxes).
    if (Combo.at(124)->isEnabled() && valid({124})) {
        // The unit list is set first because its selection decides how the four temperatures are
        // shown. If the user's unsent choice is kept, the boxes follow that choice and not the
        // unit stored in the table.
        L({124}, true);
        const int unit = Combo.at(124)->currentIndex();
        if (unit == 0) {
            for (int row : {125, 127, 130, 129}) F(row);
            ShowUnits(false);
        } else if (unit == 1) {
            // The table holds Celsius, so the values are converted for display only: a stored 25
            // shows as 77.0.
            for (int row : {125, 127, 129, 130})
                if (valid({row}) && Unsent(row, overEdits))
                    FloatTextBox.at(row)->setText(Q(FieldRules::FormatPattern(Rules::ToFahrenheit(number(row)), "##0.0")));
            ShowUnits(true);
        }
    }
    L({126, 128, 134}, true);
    I(118);
    L({119}, true);
    I(120);
    L({121, 133}, true);
    I(123), I(122);

    // GSM.
    L({62, 64}, false);
    for (int row : {65, 67})
        if (valid({row}) && Unsent(row, overEdits)) IntegerTextBox.at(row)->setText(Q(table[row].Value.ToText()));
    L({66, 68}, false);
    for (int row : {72, 73, 74}) InitIntegerTextBox(row, overEdits);
    L({75}, false);
    // The expiry box stands for rows 69 to 71. Its edit test asks for the first row, the one
    // ControlOf knows the box by.
    if (valid({69, 70, 71}) && Unsent(69, overEdits))
        ExpMaskEdBox->setText(Q(Rules::DayMonthYear(number(71), number(70), number(69), "0000")));
    L({93}, false);
    L({94, 95, 96}, true);
    L({97, 98}, false);
}

// ---------------------------------------------------------------- field checks

SettingsEditorBase::FieldRule SetQMAForm::FieldOf(const QWidget* field) const {
    // The date and time boxes are told by their pointers before any tag is looked at. For the
    // others a matching tag is not enough: the control found under it must be this very widget.
    // Anything else gets the default rule.
    if (field == MaskEdBoxDate || field == ExpMaskEdBox) return {FieldKind::Date};
    if (field == MaskEdBoxTime) return {FieldKind::Time};
    const int tag = Tag(field);
    if (Combo.count(tag) && Combo.at(tag) == field) return {FieldKind::List};
    if (FloatTextBox.count(tag) && FloatTextBox.at(tag) == field) return {FieldKind::Scaled};
    if (IntegerTextBox.count(tag) && IntegerTextBox.at(tag) == field) return {FieldKind::Plain};
    return {};
}

void SetQMAForm::FieldFocusOut(QWidget* field) {
    // Filling the boxes or showing a refusal can move the focus too. Without this guard such a
    // move would be checked as if the user had left the field, and one refusal could set off
    // another.
    if (Refusing() || loading_ || !field->isEnabled()) return;
    const int row = Tag(field);
    // Puts the old value back before the message appears, both inside TellRefusal, so that the
    // focus lost to the message box is not checked again.
    const auto refuse = [&](const std::function<void()>& restore) {
        TellRefusal([&] {
            restore();
            Global::ShowInvalidValueMessage();
        });
    };

    if (auto* box = qobject_cast<QComboBox*>(field)) {
        const auto remembered = FocusIndex(field);
        if (!remembered) return;
        // Whether a choice is allowed depends on range and quantity together, so the selections of
        // both outputs are gathered whichever list was left.
        Rules::Outputs at;
        at.range1 = Combo.at(53)->currentIndex();
        at.quantity1 = Combo.at(92)->currentIndex();
        at.range2 = Combo.at(140)->currentIndex();
        at.quantity2 = Combo.at(141)->currentIndex();
        if (Rules::AnalogOutputRefused(group_, row, at)) {
            refuse([&] { box->setCurrentIndex(*remembered); });
            return;
        }
        // Leaving a list without a new choice marks nothing, so the row is not treated as changed.
        if (box->currentIndex() == *remembered) return;
        // A change of unit rewrites the texts of the four temperature boxes, not the table. Just
        // the unit's row is marked, since the temperatures themselves are the same. An empty
        // selection (-1) converts nothing.
        if (row == 124 && (box->currentIndex() == 0 || box->currentIndex() == 1)) {
            const bool toF = box->currentIndex() == 1;
            for (int t : {125, 127, 129, 130}) {
                QLineEdit* e = FloatTextBox.at(t);
                e->setText(Q(Rules::SwitchUnitText(S(e->text()), toF)));
            }
            ShowUnits(toF);
        }
        Mark(row);
        return;
    }

    auto* edit = qobject_cast<QLineEdit*>(field);
    if (!edit) return;
    const auto remembered = FocusText(field);
    if (!remembered) return;
    const std::string text = S(edit->text());
    // Some settings come as a low and a high limit that must stay in order. This fetches the text
    // now in the other box, sent or not, so the check compares what the user sees. It is empty
    // when the row has no partner or the partner is not a text box.
    const auto partnerText = [&]() -> std::string {
        const auto pair = Rules::OrderPairOf(row);
        if (!pair) return {};
        const int other = pair->high == row ? pair->low : pair->high;
        QWidget* w = ControlOf(other);
        auto* e = qobject_cast<QLineEdit*>(w);
        return e ? S(e->text()) : std::string();
    };
    Rules::Leave leave;
    if (edit == MaskEdBoxDate || edit == ExpMaskEdBox) {
        leave = Rules::LeaveDate(text, *remembered);
    } else if (edit == MaskEdBoxTime) {
        leave = Rules::LeaveTime(text, *remembered);
    } else if (FloatTextBox.count(row) && FloatTextBox.at(row) == edit) {
        // The check is told when the boxes show Fahrenheit, because the typed number is then not
        // in the unit of the table.
        leave = Rules::LeaveFloat(DeviceNo, row, text, *remembered, partnerText(), Combo.at(124)->currentIndex() == 1);
    } else {
        leave = Rules::LeaveInteger(DeviceNo, row, text, *remembered, partnerText());
    }
    // Refused puts the old text back with a message, Restored does so silently, and Kept goes on
    // with the text the check returned, which may be written differently from what was typed.
    switch (leave.verdict) {
    case Rules::Verdict::Refused: refuse([&] { edit->setText(Q(*remembered)); }); return;
    case Rules::Verdict::Restored: edit->setText(Q(*remembered)); return;
    case Rules::Verdict::Kept: break;
    }
    edit->setText(Q(leave.shown));
    if (!leave.mark) return;
    // A box that stands for several rows marks each of them, so that a new date does not go out
    // with just one of its parts. An empty list means the box has its own row alone.
    const std::vector<int> rows = Cat::BoxEntries(row);
    if (rows.empty()) Mark(row);
    for (int r : rows) Mark(r);
}

// ---------------------------------------------------------------- saving and commands

bool SetQMAForm::SaveInformation() {
    // Takes a snapshot of the controls first, so that CollectValues can judge them without
    // touching a widget. ControlOf must find a control for each catalogue field, because the
    // result is used at once.
    std::map<int, Rules::Shown> shown;
    for (const Cat::Field& f : Cat::Fields()) {
        QWidget* c = ControlOf(f.entry);
        Rules::Shown s;
        // A box showing a value out of range is passed on as if disabled.
        s.enabled = c->isEnabled() && !ShownOutOfRange(c);
        if (auto* e = qobject_cast<QLineEdit*>(c)) s.text = S(e->text());
        if (auto* b = qobject_cast<QComboBox*>(c)) s.listIndex = b->currentIndex();
        shown[f.entry] = s;
    }
    // The unit goes along because the temperature boxes may hold Fahrenheit while the table keeps
    // Celsius. The last argument tells whether the analyzer is a QMA 29, the group that has the
    // second analog output.
    const Rules::SaveOutcome out =
        Rules::CollectValues(shown, Combo.at(124)->currentIndex() == 1, group_ == QMA2XX::ModelGroup::QMA29);
    // What was taken over before a refusal stays; nothing is undone.
    for (const auto& [entry, value] : out.stores) CommandTable[DeviceNo][entry].Value = value;
    const auto box = [](int text) { EditorMessages::TellInvalidSetting(text); };
    // The focus the save moves from box to box leaves no field: nothing is
    // checked on the way.
    TellRefusal([&] {
        // Emptied boxes are reported one after another, even when the save succeeds. The tab is
        // changed before the message so that the user can see which box is meant, and the focus is
        // set once the message is closed.
        for (const Rules::EmptyBox& empty : out.emptied) {
            SSTabDevice->setCurrentIndex(empty.tab);
            box(Txt::EmptySettingBox);
            if (QWidget* c = ControlOf(empty.key)) c->setFocus();
        }
        // A Fahrenheit temperature that is no number ends the save without a
        // word of its own; Set then says the value is not valid.
        if (out.ok || out.refusal == Rules::Refusal::Temperature) return;
        SSTabDevice->setCurrentIndex(out.tab);
        switch (out.refusal) {
        case Rules::Refusal::Date: box(Txt::DateNotValid); break;
        case Rules::Refusal::Time: box(Txt::TimeNotValid); break;
        case Rules::Refusal::Delta: Global::ShowInvalidValueMessage(); break;
        case Rules::Refusal::Temperature:
        case Rules::Refusal::None: break;
        }
        if (QWidget* c = ControlOf(out.failedKey)) c->setFocus();
    });
    return out.ok;
}

// Resets the flag that the constructor tests in entry 11.
void SetQMAForm::BeforeReadBack() { QMA2XX::ResetSettingsChangedFlag(DeviceNo); }

// The delta is the text now selected in list 48, so an unsent choice there appears in the report,
// while the other values come from the table.
QMASettingsReport::Result SetQMAForm::PutQMASettings(int deviceNo) {
    return QMASettingsReport::PutQMASettings(deviceNo, S(Combo.at(48)->currentText()));
}

// Reports a failure by throwing, so the caller has to catch it. ReportRefused covers the same two
// failures with a message box instead.
void SetQMAForm::FillSettingsReport() {
    switch (PutQMASettings(DeviceNo)) {
    case QMASettingsReport::Result::Written: return;
    case QMASettingsReport::Result::NoDeviceWindow:
        throw std::runtime_error(LanguageTexts(Txt::ReportNeedsDeviceWindow));
    case QMASettingsReport::Result::Failed: throw std::runtime_error(LanguageTexts(Txt::ReportNotMade));
    }
}

// Finds out whether the report can be made by making it. True means the user has been told the
// reason and the caller should stop.
bool SetQMAForm::ReportRefused() {
    const QMASettingsReport::Result r = PutQMASettings(DeviceNo);
    if (r == QMASettingsReport::Result::Written) return false;
    Platform::MsgBox(LanguageTexts(r == QMASettingsReport::Result::NoDeviceWindow ? Txt::ReportNeedsDeviceWindow
                                                                                  : Txt::ReportNotMade),
                     Platform::MbCritical | Platform::MbOkOnly, LanguageTexts(Txt::SettingsReport));
    return true;
}

// The check comes first so that the base class does not start printing without a report.
void SetQMAForm::CmdPrint() {
    if (ReportRefused()) return;
    SettingsEditorBase::CmdPrint();
}

void SetQMAForm::CmdSave() {
    if (ReportRefused()) return;
    SettingsEditorBase::CmdSave();
}

// ---------------------------------------------------------------- tab order

namespace {

// The stops of a tab before the buttons, or after them.
std::vector<QWidget*> Stops(const SetQMAForm& form, int page, bool afterButtons) {
    std::vector<QWidget*> fields;
    // Entry 0 in the tab order is no field but the place of the buttons. For an order of 53, 92,
    // 0, 76 the call with afterButtons false returns the controls of 53 and 92, and the call with
    // true returns that of 76. Entries without a control are skipped.
    bool after = false;
    for (const Cat::Stop& s : Cat::TabOrder(page)) {
        if (s.entry == 0) {
            after = true;
            continue;
        }
        if (after == afterButtons)
            if (QWidget* c = form.ControlOf(s.entry)) fields.push_back(c);
    }
    return fields;
}
}  // namespace

std::vector<QWidget*> SetQMAForm::PageFields(int page) const { return Stops(*this, page, false); }

// The alarm statuses, the maximum on-times and the second analog output's
// lists: reached with the mouse.
std::vector<QWidget*> SetQMAForm::PageFieldsAfterButtons(int page) const { return Stops(*this, page, true); }
