/*
 * Moves values between the command table of the current device and the tagged fields of an editor,
 * and runs its Request, Refresh and Save buttons. A field's Tag names its table entry, and entry
 * state 2 marks an edit that loading must not overwrite unless told to. ShowValues calls
 * LoadValues, then lays the out-of-range text over the fields concerned; the Show helpers each
 * decide whether their field may be written. FocusValue remembers what a field showed, for
 * comparison when the operator leaves it.
 */
#include "families/common/editor/EntryFieldsEditor.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalBlocker>

#include <cmath>

#include "engine/Core.h"
#include "engine/Dispatch.h"
#include "engine/EngineState.h"
#include "engine/LifeState.h"
#include "families/common/editor/FieldRules.h"
#include "logs/SettingsExport.h"
#include "platform/QtText.h"
#include "registry/DeviceRecord.h"
#include "registry/NetworkTree.h"
#include "services/UiUtilities.h"

void EntryFieldsEditor::AddCommands(QBoxLayout* layout, const std::array<int, 7>& texts) {
    // This call has to come first because the connections below use the buttons it makes. The
    // position in the caption list is the button's index: Set 0, Request 1, Refresh 5, Save 6.
    SettingsEditorFrame::AddCommands(layout, {"&Set", "&Request", "&Print", "&Cancel", "&Help", "R&efresh", "&Save"},
                                     texts);
    connect(CmdInstrumentID[0], &QPushButton::clicked, this, &EntryFieldsEditor::CmdSet);
    connect(CmdInstrumentID[1], &QPushButton::clicked, this, &EntryFieldsEditor::CmdRequest);
    connect(CmdInstrumentID[5], &QPushButton::clicked, this, &EntryFieldsEditor::CmdRefresh);
    connect(CmdInstrumentID[6], &QPushButton::clicked, this, &EntryFieldsEditor::CmdSave);
}

std::string EntryFieldsEditor::PlainCaption(QString t) {
    t.remove(QLatin1Char('&'));
    // Trimming before the loop uncovers a colon followed by spaces, and trimming after it drops a
    // space that stood before the colon: "&Range : " becomes "Range".
    t = t.trimmed();
    while (t.endsWith(QLatin1Char(':'))) t.chop(1);
    return S(t.trimmed());
}

// Finds the first field whose entries include the given one and names it by its form label and
// nearest titled frame, as "Frame: Label". Either part stands alone when the other is missing, and
// the result is empty when no field covers the entry.
std::string EntryFieldsEditor::SettingCaption(int entry) const {
    const auto plain = &EntryFieldsEditor::PlainCaption;
    const QList<QFormLayout*> forms = findChildren<QFormLayout*>();
    for (QWidget* field : findChildren<QWidget*>()) {
        const int tag = Tag(field);
        if (tag <= 0) continue;
        // A field may cover several entries from its Tag on: with Tag 10 and three entries it
        // answers for 10, 11 and 12.
        if (entry < tag || entry >= tag + EntriesOfField(field)) continue;
        std::string label, frame;
        // The label of its row (the row may hold the field inside a widget of its own).
        for (QWidget* at = field; at && at != this && label.empty(); at = at->parentWidget())
            for (QFormLayout* form : forms)
                if (auto* l = qobject_cast<QLabel*>(form->labelForField(at))) label = plain(l->text());
        // The search goes outwards and stops at the first frame with a title, so untitled frames
        // used just for layout are passed over.
        for (QWidget* at = field->parentWidget(); at && at != this; at = at->parentWidget())
            if (auto* g = qobject_cast<QGroupBox*>(at); g && !g->title().isEmpty()) {
                frame = plain(g->title());
                break;
            }
        if (frame.empty()) return label;
        return label.empty() ? frame : frame + ": " + label;
    }
    return {};
}

// ---------------------------------------------------------------- tags and marks

int EntryFieldsEditor::Tag(const QWidget* w) {
    bool ok = false;
    const int n = w->property("Tag").toString().toInt(&ok);
    return ok ? n : 0;
}

void EntryFieldsEditor::SetTag(QWidget* w, int entry) { w->setProperty("Tag", QString::number(entry)); }

bool EntryFieldsEditor::Marked(int entry) const {
    // The range is tested before the table is indexed, so an untagged field, with entry 0, is
    // simply not marked.
    return entry > 0 && entry <= MaxCommandEntry && CommandTable[DeviceNo][entry].State == 2;
}

void EntryFieldsEditor::Mark(int entry) {
    if (entry > 0 && entry <= MaxCommandEntry) CommandTable[DeviceNo][entry].State = 2;
}

bool EntryFieldsEditor::EditPending(int entry) const { return Marked(entry); }

bool EntryFieldsEditor::ShownOutOfRange(const QWidget* field) const {
    const int e = Tag(field);
    // A pending edit takes precedence, so that the operator's own input is not replaced by the
    // out-of-range text.
    return e > 0 && e <= MaxCommandEntry && Core::ReadOutOfRange(DeviceNo, e) && !EditPending(e);
}

void EntryFieldsEditor::ShowValues(bool overEdits) {
    {
        // The fields the loading writes are not checked; whatever ends it, a
        // throw too, the fields the operator leaves are checked again.
        loading_ = true;
        const auto loaded = qScopeGuard([this] { loading_ = false; });
        LoadValues(overEdits);
    }
    // A field whose edit ended while the operator stayed in it (Set, Request
    // or Refresh from their keys) is left later against what it shows now.
    if (QWidget* f = focusWidget(); f && f != editing_ && FocusValue.count(f)) RememberValue(f);
    // Runs after the loading because that may write the same fields. The field with the focus is
    // skipped so that its text does not change under the operator, and a field with an input mask
    // keeps its content because the mask would not take free text.
    for (QWidget* field : findChildren<QWidget*>()) {
        if (!ShownOutOfRange(field) || field->hasFocus()) continue;
        if (auto* box = qobject_cast<QLineEdit*>(field); box && box->inputMask().isEmpty()) {
            box->setText(Q(OutOfRangeText));
        } else if (auto* list = qobject_cast<QComboBox*>(field)) {
            // Showing is not choosing: the list's reactions stay quiet.
            const QSignalBlocker quiet(list);
            list->setPlaceholderText(Q(OutOfRangeText));
            list->setCurrentIndex(-1);
        }
    }
}

bool EntryFieldsEditor::ValidEntry(int entry) const {
    return entry > 0 && entry <= MaxCommandEntry && CommandTable[DeviceNo][entry].Valid != 0;
}

// Does not check the entry itself: the callers here first make sure through ValidEntry, directly
// or by way of Wanted, that it is in range and holds a value.
double EntryFieldsEditor::Number(int entry) const { return CommandTable[DeviceNo][entry].Value.ToDouble(); }

// Tells whether loading may write the entry's field: with overEdits it may; otherwise the entry
// must be neither marked nor the one being edited at the moment. The second test covers typing
// that has not set a mark yet.
bool EntryFieldsEditor::Unsent(int entry, bool overEdits) const {
    return overEdits || (!Marked(entry) && !(editing_ && Tag(editing_) == entry));
}

bool EntryFieldsEditor::Wanted(const QWidget* field, bool overEdits) const {
    const int e = Tag(field);
    // A disabled field is not loaded. ShowDate and ShowTime do not go through this test, so they
    // also fill a disabled field.
    return field->isEnabled() && ValidEntry(e) && Unsent(e, overEdits);
}

// ---------------------------------------------------------------- loading helpers

void EntryFieldsEditor::ShowNumber(QLineEdit* field, const char* pattern, bool overEdits) {
    if (Wanted(field, overEdits)) field->setText(Q(FieldRules::FormatPattern(Number(Tag(field)), pattern)));
}

void EntryFieldsEditor::ShowListItem(QComboBox* field, bool overEdits) {
    if (!Wanted(field, overEdits)) return;
    const double v = Number(Tag(field));
    // The value has to be a whole position in the list: with three items, 2 selects the last one,
    // while 2.5 and 3 fall through to the placeholder.
    if (v >= 0 && v < field->count() && v == std::floor(v)) {
        field->setCurrentIndex(static_cast<int>(v));
        return;
    }
    // A value the list lacks shows as its number, with no item chosen; Set
    // then asks the operator to choose an item.
    field->setPlaceholderText(Q(FieldRules::GeneralForm(v)));
    field->setCurrentIndex(-1);
}

void EntryFieldsEditor::ShowDate(QLineEdit* field, bool overEdits) {
    const int day = Tag(field);
    // Day, month and year are three consecutive entries and are shown together or not at all. The
    // edit test looks at the day entry alone, so an edit of the date has to be marked there. The
    // values 5, 3 and 2024 show as 05/03/2024.
    if (day && ValidEntry(day) && ValidEntry(day + 1) && ValidEntry(day + 2) && Unsent(day, overEdits))
        field->setText(Q(FieldRules::FormatPattern(Number(day), "00") + "/" +
                         FieldRules::FormatPattern(Number(day + 1), "00") + "/" +
                         FieldRules::FormatPattern(Number(day + 2), "0000")));
}

void EntryFieldsEditor::ShowTime(QLineEdit* field, bool overEdits) {
    const int time = Tag(field);
    if (!time || !ValidEntry(time) || !Unsent(time, overEdits)) return;
    // The text 0930 and the number 930 both show as 09:30.
    const Variant& value = CommandTable[DeviceNo][time].Value;
    std::string t = value.ToText();
    // Padding to four digits gives the cut below two digits for the hour; a value that does not
    // convert to a number keeps its own text.
    if (const auto n = value.ToNumber()) t = FieldRules::FormatPattern(*n, "0000");
    // A shorter text cannot be split into hours and minutes, so the field keeps what it shows.
    if (t.size() >= 4) field->setText(Q(t.substr(0, 2) + ":" + t.substr(2, 2)));
}

// With one entry a field, the range SettingCaption tests shrinks to the Tag itself; a field that
// spans more entries, such as a date, needs a larger count.
int EntryFieldsEditor::EntriesOfField(const QWidget*) const { return 1; }
std::vector<QWidget*> EntryFieldsEditor::PageFieldsAfterButtons(int) const { return {}; }
void EntryFieldsEditor::BeforeReadBack() {}

std::optional<int> EntryFieldsEditor::FocusIndex(const QWidget* field) const {
    const auto it = FocusValue.find(field);
    // The type is tested as well as the presence, since text fields store a string in the same
    // map; asking for the index of a text field gives nothing instead of throwing.
    if (it != FocusValue.end() && std::holds_alternative<int>(it->second)) return std::get<int>(it->second);
    return std::nullopt;
}

std::optional<std::string> EntryFieldsEditor::FocusText(const QWidget* field) const {
    const auto it = FocusValue.find(field);
    if (it != FocusValue.end() && std::holds_alternative<std::string>(it->second)) return std::get<std::string>(it->second);
    return std::nullopt;
}

// Stores the text of a line edit or the index of a list, -1 included when nothing is chosen. Other
// widgets leave no record, so FocusIndex and FocusText return nothing for them.
void EntryFieldsEditor::RememberValue(QWidget* field) {
    if (auto* e = qobject_cast<QLineEdit*>(field)) FocusValue[field] = S(e->text());
    else if (auto* b = qobject_cast<QComboBox*>(field)) FocusValue[field] = b->currentIndex();
}

// ---------------------------------------------------------------- commands

void EntryFieldsEditor::CmdRequest() {
    // The open edit is ended and the changed settings are discarded before the settings are
    // requested, so that the request does not start with edits still waiting. BeforeReadBack is
    // the last step at which an editor can prepare for the values.
    EditingEnds();
    Core::DiscardChangedSettings(DeviceNo);
    BeforeReadBack();
    Core::RequestAllSettings(DeviceNo, true);
    SettingsTransferPending = -1;
    CmdInstrumentID[0]->setEnabled(false);
}

// Refresh shows the command table's values again, over the operator's edits.
void EntryFieldsEditor::CmdRefresh() {
    // The open edit ends first, so that ShowValues no longer treats its field as being edited and
    // can remember the value it now shows.
    EditingEnds();
    ShowValues(true);
}

void EntryFieldsEditor::CmdSave() {
    // The object needs a name to live until the function returns; an unnamed temporary would be
    // destroyed before the saving starts.
    Global::BusyPointer busy;
    Reports::SaveSettingsToFile(Registry::SelectedTreeDevice());
}

// ---------------------------------------------------------------- tab order

void EntryFieldsEditor::AdjustTabIndex() {
    std::vector<QWidget*> order{SSTabDevice};
    const std::vector<QWidget*> fields = PageFields(SSTabDevice->currentIndex());
    order.insert(order.end(), fields.begin(), fields.end());
    const std::vector<QWidget*> buttons = ButtonsInTabOrder();
    order.insert(order.end(), buttons.begin(), buttons.end());
    const std::vector<QWidget*> after = PageFieldsAfterButtons(SSTabDevice->currentIndex());
    order.insert(order.end(), after.begin(), after.end());
    // Each pair continues from the widget placed just before, so the links must be made from front
    // to back. Unlike ApplyFocusOrder, this loop does not bridge a null, so the lists should hold
    // none.
    for (size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

