/*
 * Runs a settings editor from per-family tables: each command-table entry has its controls and a
 * work table row with the instrument's value, the edited value and a changed flag. Values read
 * flow through ShowChangedSettings and ShowEntry into updateParam, which fills the row and the
 * controls unless the operator's edit is held back. Edits flow the other way: eventFilter turns
 * focus changes into the GotFocus and LostFocus handlers, which check the value, then record it in
 * the row or put back OldValue. The controls must exist before they are tagged, and EnableByTags
 * works from those tags.
 */
#include "families/common/editor/EntryTableEditor.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/ChangeMarks.h"
#include "engine/Core.h"
#include "engine/EngineState.h"
#include "engine/LifeState.h"
#include "engine/SerialClass.h"
#include "families/common/editor/EditorPageRows.h"
#include "families/common/editor/EditorPages.h"
#include "families/common/editor/EntryControlRules.h"
#include "families/common/editor/FieldRules.h"
#include "platform/MessageBox.h"
#include "platform/QtText.h"
#include "registry/DeviceRecord.h"
#include "registry/DeviceWindow.h"
#include "registry/ModelCatalogue.h"
#include "services/FormatMessage.h"
#include "services/IniFiles.h"
#include "services/LanguageTexts.h"
#include "services/Messages.h"

namespace CK = EntryEditor::ControlKind;

namespace {

// A list item's text: its fixed text, its language text, or the fixed text
// followed by the language text.
std::string ItemText(const EntryEditor::ListItem& item) {
    if (!item.fixed) return LanguageTexts(item.text);
    // A text number of 0 means no language text follows the fixed text. Without a fixed text the
    // number is looked up whatever it is.
    return item.text ? item.fixed + LanguageTexts(item.text) : std::string(item.fixed);
}

// An identification label of the editor's pages; one they lack is a
// programming error.
QLabel& Present(QLabel* label) {
    if (!label) throw std::logic_error("the pages lack an identification label");
    return *label;
}

}  // namespace

// Only the entry range of the work table and the tables are set here. The row's static columns and
// the controls' tags come from InitWorkTable and InitControlTags, which have to be called
// separately.
EntryTableEditor::EntryTableEditor(int deviceNo, const std::string& family, int helpContext,
                                   const EntryEditor::EditorTables& tables, QWidget* parent)
    : EntryFieldsEditor(deviceNo, family, helpContext, parent),
      WorkTable(tables.firstEntry, tables.lastEntry),
      Tables(tables) {}

// The default branch answers for the SMS column, so an Array value that is no alarm column also
// ends up there. A new column needs its own case here, and Element reaches it through its own
// default.
ControlArray<QCheckBox>& EntryTableEditor::AlarmColumn(Array column) {
    switch (column) {
    case Array::AlarmRelayCheck: return AlarmRelayCheck;
    case Array::Cur22Check: return Cur22Check;
    case Array::Cur3_6Check: return Cur3_6Check;
    case Array::HoldCheck: return HoldCheck;
    case Array::CleanCheck: return CleanCheck;
    default: return SMSCheck;
    }
}

// Shares the switch of the other overload, so both agree on the columns. The cast takes nothing
// away from the caller, who still gets a const array.
const ControlArray<QCheckBox>& EntryTableEditor::AlarmColumn(Array column) const {
    return const_cast<EntryTableEditor*>(this)->AlarmColumn(column);
}

// The result may be null when an entry has no control in that array, so callers test it or look
// the control up through Control, which throws instead.
QWidget* EntryTableEditor::Element(Array array, int entry) const {
    switch (array) {
    case Array::Combo: return EntryControls::At(Combo, entry);
    case Array::Text: return EntryControls::At(Text, entry);
    case Array::Mask: return EntryControls::At(Mask, entry);
    case Array::Check: return EntryControls::At(Check, entry);
    case Array::CtrlLabel: return EntryControls::At(CtrlLabel, entry);
    case Array::UnitLabel: return EntryControls::At(UnitLabel, entry);
    case Array::StaticUnitLabel: return EntryControls::At(StaticUnitLabel, entry);
    case Array::Frames: return EntryControls::At(Frames, entry);
    default: return EntryControls::At(AlarmColumn(array), entry);
    }
}

// The entry's own label names it first. Only when there is no label, or its text is empty once
// accelerator mark, blanks and colon are gone, does the base class build the caption.
std::string EntryTableEditor::SettingCaption(int entry) const {
    if (const QLabel* label = EntryControls::At(CtrlLabel, entry)) {
        const std::string caption = PlainCaption(label->text());
        if (!caption.empty()) return caption;
    }
    return EntryFieldsEditor::SettingCaption(entry);
}

// The alarm columns are left out of this list, so what is done to an entry's elements, as in
// SetFieldEnabled, does not touch its alarm check boxes.
std::vector<QWidget*> EntryTableEditor::ElementsOf(int entry) const {
    std::vector<QWidget*> out;
    for (Array a : {Array::Combo, Array::Text, Array::Mask, Array::Check, Array::CtrlLabel, Array::UnitLabel,
                    Array::StaticUnitLabel, Array::Frames})
        if (QWidget* w = Element(a, entry)) out.push_back(w);
    return out;
}

// Finds a control by name or by array and entry, and throws std::out_of_range with the wanted name
// or place in the message if there is none. Callers can use the result without a null test.
QWidget* EntryTableEditor::Control(const EntryEditor::ControlRef& ref) const {
    QWidget* w = nullptr;
    std::string what;
    switch (ref.kind) {
    case EntryEditor::ControlRef::Kind::Named: {
        const auto it = named_.find(ref.name);
        if (it != named_.end()) w = it->second;
        what = ref.name;
        break;
    }
    case EntryEditor::ControlRef::Kind::Element:
        w = Element(ref.array, ref.index);
        what = std::string(EntryEditor::ArrayName(ref.array)) + " " + std::to_string(ref.index);
        break;
    }
    if (!w) throw std::out_of_range("the settings editor has no control " + what);
    return w;
}

// Throws both when the name is unknown (in Control) and when the control found is not a QLabel, so
// the result is never null.
QLabel* EntryTableEditor::NamedLabel(const char* name) const {
    auto* l = qobject_cast<QLabel*>(Control(EntryEditor::Named(name)));
    if (!l) throw std::out_of_range(std::string("the settings editor's ") + name + " is no label");
    return l;
}

// ---------------------------------------------------------------- layout (work table, tags, captions, lists)

void EntryTableEditor::InitWorkTable() { WorkTable.InitStaticColumns(Tables.items); }

// Without a tag function in the tables an element is tagged with its plain entry number: entry 42
// gets "42".
std::string EntryTableEditor::ElementTag(Array array, int entry) const {
    return Tables.elementTag ? Tables.elementTag(array, entry) : std::to_string(entry);
}

// The answer has to be the same wherever a list is read, set or searched, so getComboValue,
// setComboValue and ListText all ask here. Without a function in the tables it is false for every
// entry.
bool EntryTableEditor::ListByItemData(int entry) const { return Tables.listByItemData && Tables.listByItemData(entry); }

std::vector<EntryEditor::FocusItem> EntryTableEditor::PageFocusOrder(int page) const {
    return Tables.focusOrder ? Tables.focusOrder(page) : std::vector<EntryEditor::FocusItem>{};
}

// Array elements that do not exist are passed over, but a missing named control throws. The named
// tags are written last, so they win where a named control is also an array element.
void EntryTableEditor::InitControlTags(const std::vector<std::pair<std::string, std::string>>& namedTags) {
    for (const auto& [array, entries] : Tables.arrays)
        for (int e : entries)
            if (QWidget* w = Element(array, e)) EntryControls::SetTagText(w, ElementTag(array, e));
    for (const auto& [name, tag] : namedTags) EntryControls::SetTagText(Control(EntryEditor::Named(name.c_str())), tag);
}

// The SMS column and the SMS row are separate things: the first two statements handle the column's
// boxes and its heading, the last in the list of headings.
void EntryTableEditor::ShowSMSControls(bool shown) {
    for (auto& [row, box] : SMSCheck) box->setVisible(shown);
    NamedLabel(EntryEditor::AlarmColumnHeadings.back())->setVisible(shown);
    // An smsRow of 0 means the editor has no row of its own for SMS, so only the column is shown
    // or hidden.
    if (!Tables.smsRow) return;
    CtrlLabel.at(Tables.smsRow)->setVisible(shown);
    for (Array column : EntryEditor::AlarmColumns) AlarmColumn(column).at(Tables.smsRow)->setVisible(shown);
}

// Enables each tagged control by whether the instrument offers what its tag names, and empties the
// controls and rows of entries it does not offer. It reads Requested from the command table, so it
// must run after that is filled and the tags are set.
void EntryTableEditor::EnableByTags() {
    for (QWidget* w : findChildren<QWidget*>()) {
        // The tab strip and the push buttons stay usable whatever their tags say.
        if (!EntryControls::HasTag(w) || w == SSTabDevice || qobject_cast<QPushButton*>(w)) continue;
        const EntryControlRules::TagMeaning tag = EntryControlRules::ReadTag(EntryControls::TagText(w));
        // An entry number outside 0 to MaxCommandEntry counts as not requested, which also keeps
        // the lookup inside the command table.
        const bool enabled = EntryControlRules::TagEnabled(tag, [this](int e) {
            return e >= 0 && e <= MaxCommandEntry && CommandTable[DeviceNo][e].Requested != 0;
        });
        w->setEnabled(enabled);
        // Tags of another kind only decide whether the control is enabled. They name no single
        // entry, so there is no row to update and nothing is cleared.
        if (tag.kind != EntryControlRules::TagMeaning::Kind::Entry) continue;
        const int n = tag.entry;
        // The row's flags use -1 for true and 0 for false, here and for Changed.
        if (WorkTable.HasRow(n)) WorkTable.Row(n).Enabled = enabled ? -1 : 0;
        if (enabled) continue;
        // A disabled list shows no item, a check box no mark and a number field no text. Fields in
        // masks_ keep their text.
        if (auto* box = qobject_cast<QComboBox*>(w)) box->setCurrentIndex(-1);
        else if (auto* check = qobject_cast<QCheckBox*>(w)) check->setChecked(false);
        else if (auto* edit = qobject_cast<QLineEdit*>(w); edit && !masks_.count(edit)) edit->clear();
        // After the clearing (whose clicks recompute the row): an entry the
        // instrument no longer offers holds nothing and has nothing to send.
        if (WorkTable.HasRow(n)) {
            EntryEditor::WorkRow& row = WorkTable.Row(n);
            row.ControllerValue = row.EditedValue = 0;
            row.Changed = 0;
            sent_.erase(n);
        }
    }
}

// While quiet_ is not 0, Check_Click and AlarmCheck_Click return at once, so changes made by the
// program are not recorded as the operator's. It is a counter rather than a flag so that a nested
// call does not end the outer one's quiet.
void EntryTableEditor::Quietly(const std::function<void()>& change) {
    ++quiet_;
    change();
    --quiet_;
}

// Leaves the list with no item chosen. Whoever fills it has to choose the item again, as
// RefillList does.
void EntryTableEditor::FillList(QComboBox* box, const std::vector<EntryEditor::ListItem>& items) {
    Quietly([&] {
        box->clear();
        for (const EntryEditor::ListItem& item : items)
            EntryControls::AddItem(box, ItemText(item), item.value);
        box->setCurrentIndex(-1);
    });
}

// Replaces a list's items while keeping its position, not its value: position 2 stays position 2
// even if another item stands there now. If the new list has only two items, 2 is not below the
// count and no item is chosen. afterFill runs before the position or value is put back, so it sees
// the new items with nothing chosen yet.
void EntryTableEditor::RefillList(int entry, const std::vector<EntryEditor::ListItem>& items,
                                   const std::function<void()>& afterFill) {
    QComboBox* box = Combo.at(entry);
    const int position = box->currentIndex();
    // Has to be read before FillList, which clears the box and with it the value shown without an
    // item.
    const std::optional<int> shownWithoutItem = EntryControls::ShownValueWithoutItem(box);
    FillList(box, items);
    if (afterFill) afterFill();
    // A stored value the old list had no item for is shown again as the new
    // list shows it (as its item, or as its number).
    if (shownWithoutItem) {
        Quietly([&] { setComboValue(entry, *shownWithoutItem); });
    } else if (position < box->count()) {
        box->setCurrentIndex(position);
    }
}

// Changes only whether the field can be used. Unlike EnableByTags it keeps the control's content
// and the row's values, so a pending change survives a disabling here.
void EntryTableEditor::SetFieldEnabled(int entry, bool enabled) {
    for (QWidget* w : ElementsOf(entry)) w->setEnabled(enabled);
    if (WorkTable.HasRow(entry)) WorkTable.Row(entry).Enabled = enabled ? -1 : 0;
}

// An entry without a list gives -1.
int EntryTableEditor::getComboValue(int entry) const {
    const QComboBox* box = EntryControls::At(Combo, entry);
    return box ? EntryControls::ComboValue(box, ListByItemData(entry)) : -1;
}

void EntryTableEditor::setComboValue(int entry, int value) {
    if (QComboBox* box = EntryControls::At(Combo, entry)) EntryControls::SetComboValue(box, value, ListByItemData(entry));
}

// The text the list has for a value, whether or not that item is chosen. There is none if the
// entry has no list or the list has no item for the value.
std::optional<std::string> EntryTableEditor::ListText(int entry, int value) const {
    const QComboBox* box = EntryControls::At(Combo, entry);
    if (!box) return std::nullopt;
    const auto position = EntryControlRules::ListPosition(EntryControls::ItemValues(box), value, ListByItemData(entry));
    if (!position || *position < 0) return std::nullopt;
    return S(box->itemText(*position));
}

// The static unit label goes first when an entry has both kinds.
std::optional<std::string> EntryTableEditor::UnitText(int entry) const {
    if (const QLabel* l = EntryControls::At(StaticUnitLabel, entry)) return S(l->text());
    if (const QLabel* l = EntryControls::At(UnitLabel, entry)) return S(l->text());
    return std::nullopt;
}

// Packs the row's six check boxes into one code, the counterpart of the decoding in updateParam. A
// box the row lacks counts as not checked.
int EntryTableEditor::RelayActionCode(int entry) const {
    const auto on = [&](Array column) {
        const QCheckBox* box = EntryControls::At(AlarmColumn(column), entry);
        return box && box->isChecked();
    };
    EntryEditor::RelayActions a;
    a.alarmRelay = on(Array::AlarmRelayCheck);
    a.cur22 = on(Array::Cur22Check);
    a.cur3_6 = on(Array::Cur3_6Check);
    a.hold = on(Array::HoldCheck);
    a.cleaning = on(Array::CleanCheck);
    a.sms = on(Array::SMSCheck);
    return EntryEditor::RelayActionCode(a);
}

// ---------------------------------------------------------------- tab order

std::vector<EntryEditor::FocusItem> EntryTableEditor::AfterButtons(int page) const {
    return Tables.afterButtons ? Tables.afterButtons(page) : std::vector<EntryEditor::FocusItem>{};
}

// Gives only the fields ranked before the buttons. Those behind them come from AfterButtons, and
// AdjustTabIndex joins the two.
std::vector<QWidget*> EntryTableEditor::PageFields(int page) const {
    std::vector<QWidget*> fields;
    for (const EntryEditor::FocusItem& item : PageFocusOrder(page)) fields.push_back(Element(item.array, item.entry));
    return fields;
}

void EntryTableEditor::AdjustTabIndex() {
    // IsActive follows the window's activation in event, so a call while the dialog is not the
    // active window leaves the order as it was.
    if (!IsActive) return;
    const int page = SSTabDevice->currentIndex();
    // The tab strip gives -1 when it has no current page.
    if (page < 0 || page >= SSTabDevice->count()) return;
    std::vector<QWidget*> order{SSTabDevice};
    for (QWidget* w : PageFields(page)) order.push_back(w);
    for (int b : EntryEditor::ButtonFocusOrder) order.push_back(CmdInstrumentID[static_cast<size_t>(b)]);
    for (const EntryEditor::FocusItem& item : AfterButtons(page)) order.push_back(Element(item.array, item.entry));
    EntryControls::ApplyFocusOrder(order);
}

// Tab on Help, button 4, goes to the first enabled field ranked after the buttons. If there is
// none, or the step is backwards, the base class moves the focus.
bool EntryTableEditor::focusNextPrevChild(bool next) {
    // The fields placed after the buttons come after Help.
    if (next && focusWidget() == CmdInstrumentID[4]) {
        for (const EntryEditor::FocusItem& item : AfterButtons(SSTabDevice->currentIndex()))
            if (QWidget* w = Element(item.array, item.entry); w && w->isEnabled()) {
                w->setFocus(Qt::TabFocusReason);
                return true;
            }
    }
    return EntryFieldsEditor::focusNextPrevChild(next);
}

// IsActive is set before the base class handles the event, so anything that handling triggers,
// such as AdjustTabIndex, already sees the new state.
bool EntryTableEditor::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) IsActive = true;
    if (e->type() == QEvent::WindowDeactivate) IsActive = false;
    return EntryFieldsEditor::event(e);
}

// ---------------------------------------------------------------- showing the instrument's values

void EntryTableEditor::ListShown(int, double) {}
void EntryTableEditor::BeforeShowing(int) {}

// Writes both numbers whichever entry was asked for. An entry number of 0 in the tables means the
// editor does not show that number and needs no label for it.
void EntryTableEditor::ShowIdentification(int) {
    const auto shown = [this](QLabel* label, int entry, const char* pattern) {
        if (entry) Present(label).setText(Q(FieldRules::FormatPattern(CommandTable[DeviceNo][entry].Value.ToDouble(), pattern)));
    };
    shown(LabelFactoryID, Tables.factoryIdEntry, "0000");
    shown(LabelInstrID, Tables.instrumentIdEntry, "##00");
}

// Writes only what has just been read: type, model and firmware when group 6 changed, the serial
// number when its own group changed and the entry holds a valid value.
void EntryTableEditor::ShowIdentificationGroups(int identificationEntry, int serialEntry, int serialGroup) {
    const int d = DeviceNo;
    if (Core::IsGroupChanged(d, 6)) {
        std::string type = Global::GetModelName(Devices[static_cast<size_t>(d)].DeviceType);
        // Drops the leading blanks. A name of blanks alone becomes empty, because the search then
        // gives npos and the whole text is erased.
        type.erase(0, type.find_first_not_of(' '));
        Present(LabelType).setText(Q(type));
        // The identification may arrive after the window opened.
        if (const auto firmware = EntryEditor::FirmwareText(CommandTable[d][identificationEntry].Value.ToText()))
            FirmwareText = *firmware;
        Present(LabelModel).setText(Q(ModelVariant));
        Present(LabelFirmware).setText(Q(FirmwareText));
    }
    if (Core::IsGroupChanged(d, serialGroup) && CommandTable[d][serialEntry].Valid != 0)
        Present(LabelSerialNoID)
            .setText(Q(FieldRules::FormatPattern(CommandTable[d][serialEntry].Value.ToDouble(), "0000000")));
}

// Writes the instrument's value into the row and the control, whatever was edited there. It does
// not settle Changed itself; ShowEntry clears it afterwards and decides beforehand whether the
// value may be shown at all.
void EntryTableEditor::updateParam(int entry) {
    const CommandEntry& ce = CommandTable[DeviceNo][entry];
    EntryEditor::WorkRow& row = WorkTable.Row(entry);
    row.Enabled = ce.Requested != 0 ? -1 : 0;
    const double v = ce.Value.ToDouble();
    // Both values are set before the control is written, so a click handler run by setChecked
    // compares with the new instrument value and not with the old one.
    row.ControllerValue = row.EditedValue = v;
    switch (row.ControlKind) {
    case CK::CheckBox: Check.at(entry)->setChecked(std::lround(v) != 0); break;
    case CK::TextBox: {
        const std::string pattern = NumberFormat(entry);
        Text.at(entry)->setText(Q(FieldRules::FormatPattern(v, pattern)));
        break;
    }
    case CK::List:
        setComboValue(entry, static_cast<int>(v));
        ListShown(entry, v);
        break;
    case CK::Identification: ShowIdentification(entry); break;
    case CK::Time:
        Mask.at(entry)->setText(Q(FieldRules::FormatPattern(v, EntryEditor::Listed(Tables.longTimes, entry) ? "00:00:00" : "00:00")));
        break;
    case CK::AlarmAction: {
        const EntryEditor::RelayActions a = EntryEditor::DecodeRelayActionCode(static_cast<int>(std::lround(v)));
        // The order of these six has to match EntryEditor::AlarmColumns, since both are walked
        // with the same index.
        const bool values[6] = {a.alarmRelay, a.cur22, a.cur3_6, a.hold, a.cleaning, a.sms};
        for (size_t c = 0; c < 6; ++c) AlarmColumn(EntryEditor::AlarmColumns[c]).at(entry)->setChecked(values[c]);
        break;
    }
    default: break;
    }
}

// Shows a value read, unless the operator is in the field or has an edit that was not sent. An
// edit in sent_ no longer holds the value back: the instrument's answer replaces it, and the entry
// leaves sent_.
void EntryTableEditor::ShowEntry(int entry) {
    EntryEditor::WorkRow& row = WorkTable.Row(entry);
    const bool heldBack = row.Changed != 0 && !sent_.count(entry);
    if (entry == EditingEntry() || heldBack) {
        row.Enabled = CommandTable[DeviceNo][entry].Requested != 0 ? -1 : 0;
        row.ControllerValue = CommandTable[DeviceNo][entry].Value.ToDouble();
        // The held edit is compared with the new instrument value. With 5 edited, a read of 7
        // keeps the row changed, while a read of 5 ends the change because nothing is left to
        // send.
        row.Changed = row.EditedValue != row.ControllerValue ? -1 : 0;
        return;
    }
    updateParam(entry);
    row.Changed = 0;
    sent_.erase(entry);
}

// Gives 0 when the operator is in no field of this editor, so 0 must not be used as the entry of
// an editable field.
int EntryTableEditor::EditingEntry() const {
    const auto field = entryOf_.find(FieldBeingEdited());
    return field == entryOf_.end() ? 0 : field->second;
}

// Adds the row's own flag to the base class's mark, so a change counts as pending as soon as
// leaving the field has recorded it.
bool EntryTableEditor::EditPending(int entry) const {
    return Marked(entry) || (WorkTable.HasRow(entry) && WorkTable.Row(entry).Changed != 0);
}

// Does nothing until settings group 3 has changed, then shows just the entries that changed, in
// rising order. BeforeShowing runs ahead of each one so a family can prepare its control, for
// example refill a list, before the value is put in.
void EntryTableEditor::ShowChangedSettings() {
    if (!Core::IsGroupChanged(DeviceNo, 3)) return;
    for (int e = WorkTable.FirstEntry(); e <= WorkTable.LastEntry(); ++e) {
        if (!Core::IsEntryChanged(DeviceNo, e)) continue;
        BeforeShowing(e);
        ShowEntry(e);
    }
}

// ---------------------------------------------------------------- field editing

bool EntryTableEditor::AcceptedWithoutDeviceWindow(int, std::string&) const { return true; }
void EntryTableEditor::CheckClicked(int, QCheckBox*) {}
void EntryTableEditor::ComboClicked(int) {}

// The first rule that applies to the entry decides alone: consistency, then the date, then the
// field comparisons. With a dayEntry of 50 the date rule covers 50, 51 and 52; a dayEntry of 0
// switches it off.
bool EntryTableEditor::TextRefused(int e, double value) {
    if (EntryEditor::Listed(Tables.consistencyTexts, e)) return ConsistencyRefuses(e, value);
    if (Tables.dayEntry && e >= Tables.dayEntry && e <= Tables.dayEntry + 2) return DateRefused(e, value, Tables.dayEntry);
    if (!Tables.fieldComparisons) return false;
    const double mode = Tables.measureModeEntry ? CommandTable[DeviceNo][Tables.measureModeEntry].Value.ToDouble() : 0;
    return RelayChecks::CheckFieldLimits(WorkTable, *Tables.fieldComparisons, e, value, mode, Tables.nameText);
}

bool EntryTableEditor::ListRefused(int e) {
    // The relay rules run before the consistency check and do not refuse by themselves; only the
    // consistency check sends the list back to its earlier position.
    if (IsRelayList(e) && RelayRulesApply()) RelayFunctionRules(e);
    if (EntryEditor::Listed(Tables.consistencyLists, e) && ConsistencyRefuses(e, getComboValue(e))) {
        RestoreListPosition(e);
        return true;
    }
    return false;
}

// Leaving one relay list records all the relay lists the instrument offers, since the relay rules
// deal with them together. With a firstRelayEntry of 20 these are the requested ones of 20 to 24.
std::vector<int> EntryTableEditor::ListsRecordedWith(int e) const {
    if (!IsRelayList(e)) return {e};
    std::vector<int> lists;
    for (int r = Tables.firstRelayEntry; r <= Tables.firstRelayEntry + 4; ++r)
        if (CommandTable[DeviceNo][r].Requested != 0) lists.push_back(r);
    return lists;
}

// An open device window judges the value; otherwise the family's own check does. The text is taken
// by value because that check gets it by reference, so a change made to it does not reach the
// caller.
bool EntryTableEditor::ValueAccepted(int entry, std::string value) const {
    const DeviceRecord& d = Devices[static_cast<size_t>(DeviceNo)];
    if (d.DeviceWindowOpen != 0 && d.DeviceWindow) return d.DeviceWindow->valid(entry, value, DeviceNo, false);
    return AcceptedWithoutDeviceWindow(entry, value);
}

// OldValue is one store for all fields and holds what the last entered field showed. This works
// because Qt sends the focus-out of the old field before the focus-in of the next. If it holds a
// list position, the text stays.
void EntryTableEditor::RefuseValue(QLineEdit* field) {
    if (const std::string* old = std::get_if<std::string>(&OldValue)) field->setText(Q(*old));
}

// The text in the field as the operator enters it, to go back to on a refusal.
void EntryTableEditor::EditGotFocus(QLineEdit* field, int) {
    OldValue = S(field->text());
    // From here ShowEntry leaves the field's text alone, until the matching LostFocus handler
    // calls EditingEnds.
    EditingStarts(field);
    field->selectAll();
}

// Puts the new value into the row for the time of the check, so that refuses can read a complete
// set of values from the work table. A refusal brings the previous value back; an accepted value
// stays in the row, and the caller still has to set Changed.
bool EntryTableEditor::RefusedWithValue(int entry, double newValue, const std::function<bool()>& refuses) {
    EntryEditor::WorkRow& row = WorkTable.Row(entry);
    const double previous = row.EditedValue;
    row.EditedValue = newValue;
    if (!refuses()) return false;
    row.EditedValue = previous;
    return true;
}

bool EntryTableEditor::DateRefused(int entry, double newValue, int day) {
    const auto value = [this](int e) { return static_cast<int>(WorkTable.Row(e).EditedValue); };
    if (value(day + 1) == 0 || value(day + 2) == 0) return true;
    // The date is judged as a whole, with the new value standing in for its own part and the other
    // two taken from their rows.
    return RefusedWithValue(entry, newValue, [&] { return !EntryEditor::DayFits(value(day), value(day + 1), value(day + 2)); });
}

void EntryTableEditor::Text_GotFocus(int entry) { EditGotFocus(Text.at(entry), entry); }

// Checks the typed number in steps, each of which may put the earlier text back: it must be a
// number, be accepted as an instrument value, and pass the rules between fields. The row is
// recorded only at the end.
void EntryTableEditor::Text_LostFocus(int e) {
    if (EditingEntry() == e) EditingEnds();
    QLineEdit* t = Text.at(e);
    const auto number = FieldRules::ToNumber(Global::ToLocaleDecimal(S(t->text())));
    if (!number) return RefuseValue(t);
    ParsedValue = *number;
    // A value out of its range goes back to the field's earlier one without a
    // message, as a text that is no number does.
    if (!ValueAccepted(e, NumberText(CommandTable[DeviceNo][e].Scale * ParsedValue))) return RefuseValue(t);
    const std::string pattern = NumberFormat(e);
    t->setText(Q(FieldRules::FormatPattern(ParsedValue, pattern)));
    // Reads the number back from the formatted text, so that the value checked and recorded is the
    // one shown and not digits the pattern dropped. If the text cannot be read, the typed number
    // stands.
    ParsedValue = FieldRules::ToNumber(S(t->text())).value_or(ParsedValue);
    if (TextRefused(e, ParsedValue)) return RefuseValue(t);
    EntryEditor::WorkRow& row = WorkTable.Row(e);
    row.EditedValue = ParsedValue;
    // Compares with the instrument's value, not with the last edit: if the instrument holds 7,
    // typing 8 marks the row and typing 7 again clears it.
    row.Changed = ParsedValue != row.ControllerValue ? -1 : 0;
}

void EntryTableEditor::Mask_GotFocus(int entry) { EditGotFocus(Mask.at(entry), entry); }

void EntryTableEditor::Mask_LostFocus(int e) {
    if (EditingEntry() == e) EditingEnds();
    QLineEdit* m = Mask.at(e);
    const auto hhmm = FieldRules::TimeFieldValue(S(m->text()));
    if (!hhmm) return RefuseValue(m);
    if (!ValueAccepted(e, *hhmm)) return RefuseValue(m);
    // Leaving a time as it was entered records nothing, so merely passing through the field does
    // not touch the row.
    if (const std::string* old = std::get_if<std::string>(&OldValue); old && *old == S(m->text())) return;
    EntryEditor::WorkRow& row = WorkTable.Row(e);
    row.EditedValue = std::stod(*hhmm);
    row.Changed = row.EditedValue != row.ControllerValue ? -1 : 0;
}

void EntryTableEditor::Check_Click(int e) {
    if (quiet_) return;
    QCheckBox* box = Check.at(e);
    // The hook comes before the box is read, so a family may still correct the box and the
    // corrected state is recorded.
    CheckClicked(e, box);
    EntryEditor::WorkRow& row = WorkTable.Row(e);
    row.EditedValue = box->isChecked() ? 1 : 0;
    row.Changed = row.EditedValue != row.ControllerValue ? -1 : 0;
}

void EntryTableEditor::AlarmCheck_Click(Array column, int r) {
    if (quiet_) return;
    QCheckBox* box = AlarmColumn(column).at(r);
    // The two fault currents exclude each other; one row always holds.
    if (column == Array::Cur22Check && box->isChecked()) Cur3_6Check.at(r)->setChecked(false);
    if (column == Array::Cur3_6Check && box->isChecked()) Cur22Check.at(r)->setChecked(false);
    if (column == Array::HoldCheck && r == Tables.holdAlwaysRow && !box->isChecked()) box->setChecked(true);
    EntryEditor::WorkRow& row = WorkTable.Row(r);
    // The code is taken from all the boxes after the corrections above, so it holds the final
    // state even though one click may have changed two boxes.
    row.EditedValue = RelayActionCode(r);
    row.Changed = row.EditedValue != row.ControllerValue ? -1 : 0;
}

// Stores the position, not the value, for RestoreListPosition to go back to.
void EntryTableEditor::Combo_GotFocus(int entry) {
    OldValue = Combo.at(entry)->currentIndex();
    EditingStarts(Combo.at(entry));
}

// Choosing an item records nothing here; the value enters the row when the list is left, in
// Combo_LostFocus.
void EntryTableEditor::Combo_Click(int e) { ComboClicked(e); }

void EntryTableEditor::RestoreListPosition(int entry) {
    if (const int* old = std::get_if<int>(&OldValue)) Combo.at(entry)->setCurrentIndex(*old);
}

void EntryTableEditor::RecordComboValue(int entry) {
    EntryEditor::WorkRow& row = WorkTable.Row(entry);
    const int v = getComboValue(entry);
    row.Changed = v != row.ControllerValue ? -1 : 0;
    row.EditedValue = v;
}

void EntryTableEditor::Combo_LostFocus(int e) {
    if (EditingEntry() == e) EditingEnds();
    // On a refusal the list is already back at its earlier position, so the row is left as it was.
    if (ListRefused(e)) return;
    for (int r : ListsRecordedWith(e)) RecordComboValue(r);
}

// ---------------------------------------------------------------- focus

bool EntryTableEditor::eventFilter(QObject* watched, QEvent* event) {
    auto* w = qobject_cast<QWidget*>(watched);
    const bool focus = event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut;
    const auto field = entryOf_.find(watched);
    // Only focus changes and mouse presses on controls registered in entryOf_ are handled;
    // everything else passes straight on.
    if (!w || field == entryOf_.end() || !(focus || event->type() == QEvent::MouseButtonPress))
        return QDialog::eventFilter(watched, event);
    const int entry = field->second;
    if (event->type() == QEvent::MouseButtonPress) {
        // Set on a mouse press and on gaining the focus, both of which come before the click
        // itself. Nothing here resets it.
        if (qobject_cast<QCheckBox*>(w)) CheckClickedByUser = true;
        return QDialog::eventFilter(watched, event);
    }
    // The dialog losing or regaining the activation (a message box, a list's
    // pop-up) is not the operator leaving or entering a field.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return QDialog::eventFilter(watched, event);
    const bool in = event->type() == QEvent::FocusIn;
    // The order of these tests matters: time fields are QLineEdits too, so masks_ has to be asked
    // before the general line edit case.
    if (qobject_cast<QCheckBox*>(w)) {
        if (in) CheckClickedByUser = true;
    } else if (qobject_cast<QComboBox*>(w)) {
        in ? Combo_GotFocus(entry) : Combo_LostFocus(entry);
    } else if (masks_.count(w)) {
        in ? Mask_GotFocus(entry) : Mask_LostFocus(entry);
    } else if (qobject_cast<QLineEdit*>(w)) {
        in ? Text_GotFocus(entry) : Text_LostFocus(entry);
    }
    // The event is passed on, not consumed, so the control still handles it after the handlers
    // above have run. The call names QDialog and so goes past any filter of the classes in
    // between.
    return QDialog::eventFilter(watched, event);
}

