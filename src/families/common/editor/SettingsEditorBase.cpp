/*
 * Checks the editor's fields as the operator moves between them, and writes their values to the
 * command table and sends them on Set. eventFilter turns focus events into FieldFocusIn, which
 * keeps the field's value, and FieldFocusOut, which either puts that value back or marks the
 * field's entries as changed. CmdSet first leaves the field being edited, then lets the family's
 * SaveInformation store, and sends only when that succeeded. While refusing_ is above zero both
 * focus steps do nothing, because the focus moves come from the refusal and not from the operator.
 */
#include "families/common/editor/SettingsEditorBase.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTabWidget>

#include <cmath>
#include <cstdio>

#include "engine/Core.h"
#include "engine/EngineState.h"
#include "engine/LifeState.h"
#include "platform/MessageBox.h"
#include "platform/QtText.h"
#include "registry/DeviceRecord.h"
#include "registry/NetworkTree.h"
#include "services/IniFiles.h"
#include "services/LanguageTexts.h"
#include "services/Messages.h"

void SettingsEditorBase::WatchFields(const std::vector<QWidget*>& fields) {
    for (QWidget* w : fields) w->installEventFilter(this);
}

int SettingsEditorBase::EntriesOfField(const QWidget* field) const {
    return FieldOf(field).kind == FieldKind::Date ? 3 : 1;
}

// ---------------------------------------------------------------- saving

bool SettingsEditorBase::CheckBeforeStore() { return true; }

bool SettingsEditorBase::StoreFields(const std::vector<SaveField>& fields) {
    std::vector<FieldRules::ControlKind> kinds;
    std::vector<FieldRules::ControlContent> contents;
    for (const SaveField& f : fields) {
        FieldRules::ControlContent c;
        // A control shown as out of range is handed over as disabled, like one the operator cannot
        // edit.
        c.enabled = f.control->isEnabled() && !ShownOutOfRange(f.control);
        c.tag = S(f.control->property("Tag").toString());
        if (auto* e = qobject_cast<QLineEdit*>(f.control)) c.text = S(e->text());
        if (auto* b = qobject_cast<QComboBox*>(f.control)) c.listIndex = b->currentIndex();
        if (auto* x = qobject_cast<QCheckBox*>(f.control)) c.checked = x->isChecked();
        kinds.push_back(f.kind);
        contents.push_back(c);
    }
    // kinds and contents hold one item per field in the order of fields, so failedStep can index
    // straight back into fields.
    const FieldRules::SaveOutcome out = FieldRules::CollectValues(kinds, contents);
    if (!out.ok) {
        const SaveField& refused = fields[static_cast<size_t>(out.failedStep)];
        // The page comes to the front before the control gets the focus, since a control on a
        // hidden page cannot take it.
        SSTabDevice->setCurrentIndex(refused.page);
        Platform::MsgBox(LanguageTexts(refused.messageText) + "\r" + LanguageTexts(723),
                         Platform::MbCritical | Platform::MbOkOnly, LanguageTexts(667));
        refused.control->setFocus();
        return false;
    }
    // The cross checks read the dialog's fields; the command table is changed
    // only once every check has passed.
    if (!CheckBeforeStore()) return false;
    for (const auto& [entry, value] : out.stores) CommandTable[DeviceNo][entry].Value = Variant(value);
    return true;
}

// ---------------------------------------------------------------- field checks

int SettingsEditorBase::PartnerRefusal(const QLineEdit*, int&) const { return 0; }

// A count and not a flag: a refusal told inside another one leaves the checks off until the outer
// one has ended.
void SettingsEditorBase::TellRefusal(const std::function<void()>& tell) {
    ++refusing_;
    tell();
    --refusing_;
}
bool SettingsEditorBase::CheckWaits(const QLineEdit*) const { return false; }

void SettingsEditorBase::FieldFocusIn(QWidget* field) {
    if (refusing_) return;
    RememberValue(field);
    if (auto* e = qobject_cast<QLineEdit*>(field)) e->selectAll();
}

void SettingsEditorBase::LeaveFieldBeingEdited() {
    QWidget* field = FieldBeingEdited();
    if (!field) return;
    // The edit is ended before the check, as it is for a field really left.
    EditingEnds();
    FieldFocusOut(field);
    // The field may keep the focus, so its accepted text becomes the new value to go back to. With
    // 5 on entry and 7 accepted here, a later refused text restores 7 and not 5.
    RememberValue(field);
}

void SettingsEditorBase::FieldFocusOut(QWidget* field) {
    if (FieldBeingEdited() == field) EditingEnds();
    if (refusing_) return;
    const FieldRule rule = FieldOf(field);
    if (rule.kind == FieldKind::None || !field->isEnabled()) return;
    const auto focus = FocusValue.find(field);
    if (focus == FocusValue.end()) return;  // never entered: nothing was typed
    // Empty for a list, whose kept value is the index and not a text.
    const std::string kept = std::holds_alternative<std::string>(focus->second) ? std::get<std::string>(focus->second) : "";
    const int tag = Tag(field);

    // A list holds no free text to refuse; the entry is marked only when the index differs from
    // the one on entry.
    if (rule.kind == FieldKind::List) {
        if (!std::holds_alternative<int>(focus->second)) return;
        if (static_cast<QComboBox*>(field)->currentIndex() != std::get<int>(focus->second)) Mark(tag);
        return;
    }
    auto* edit = static_cast<QLineEdit*>(field);
    const auto restore = [&] { edit->setText(Q(kept)); };
    if (rule.kind == FieldKind::Date) {
        if (!FieldRules::DateAccepted(S(edit->text()))) {
            restore();
            return;
        }
        // A date covers three consecutive entries from its tag on: tag 12 marks 12, 13 and 14,
        // whichever part was changed.
        if (S(edit->text()) != kept)
            for (int k = 0; k < 3; ++k) Mark(tag + k);
        return;
    }
    // The device window checks the value as it would an answer, without storing it.
    const int dev = Registry::SelectedDevice;
    // The range of dev is tested first, so that Devices is never indexed with a number outside 1
    // to MaxDevices.
    const bool windowOpen = dev >= 1 && dev <= MaxDevices && Devices[dev].DeviceWindowOpen && Devices[dev].DeviceWindow;
    if (rule.kind == FieldKind::Time) {
        CheckedEntry = tag;
        const auto v = FieldRules::TimeFieldValue(S(edit->text()));
        if (!v) return restore();
        if (!windowOpen) return;
        std::string value = *v;
        if (!Devices[dev].DeviceWindow->valid(CheckedEntry, value, dev, false)) return restore();
        if (S(edit->text()) != kept) Mark(tag);
        return;
    }

    // Numeric fields.
    if (CheckWaits(edit)) return;
    CheckedEntry = tag;
    if (rule.kind == FieldKind::Scaled) {
        std::string t = S(edit->text());
        // Done before the text is read as a number and searched for a ".", so both see the
        // regional form.
        edit->setText(Q(Global::ToLocaleDecimal(t)));
    }
    const auto number = FieldRules::ToNumber(S(edit->text()));
    if (!number) return restore();
    // The field's previous text comes back, selected, with the message; the
    // field keeps the focus. One refusal at a time.
    const auto refuse = [&](int text, int page) {
        restore();
        ++refusing_;
        // Page 0 is the first page and is brought to the front; -1 leaves the page in front as it
        // is.
        if (page >= 0) SSTabDevice->setCurrentIndex(page);
        Platform::MsgBox(LanguageTexts(text), Platform::MbOkOnly);
        edit->setFocus();
        edit->selectAll();
        --refusing_;
    };
    if (rule.pointRefusal && S(edit->text()).find('.') != std::string::npos) return refuse(rule.pointRefusal, -1);
    double value = *number;
    if (rule.kind == FieldKind::Truncated) {
        // Cuts towards zero, so 7.9 becomes 7 and -7.9 becomes -7. The field shows the cut number,
        // and the checks below use it too.
        value = std::trunc(value);
        edit->setText(Q(FieldRules::GeneralForm(value)));
    }
    if (rule.kind == FieldKind::Scaled) {
        // The field keeps the number as the operator reads it, while the device window checks the
        // scaled one: 7.25 with a Scale of 100 shows 7.25 and is checked as 725.
        edit->setText(Q(FieldRules::GeneralForm(value)));
        if (dev >= 1 && dev <= MaxDevices && CheckedEntry > 0 && CheckedEntry <= MaxCommandEntry)
            value *= CommandTable[dev][CheckedEntry].Scale;
    }
    // Without the device window there is nothing to check against: the text stays in the field,
    // but its entry is not marked here.
    if (!windowOpen) return;
    char buf[64];
    // Ten significant digits drop the rounding noise of the multiplication: 0.07 times 100 is
    // 7.000000000000001 as a double and is checked as 7.
    std::snprintf(buf, sizeof buf, "%.10g", value);
    std::string pValue = buf;
    if (!Devices[dev].DeviceWindow->valid(CheckedEntry, pValue, dev, false)) return restore();

    int page = 0;
    // The field shows its own last valid value before the message, so that no
    // other field's check sees the refused one.
    if (const int refusal = PartnerRefusal(edit, page)) return refuse(refusal, page);
    const std::string own = S(edit->text());
    // Formats the number the field shows, not the scaled value. The comparison with the kept text
    // comes after this, so typing 7 over 7.00 marks nothing when the pattern gives two decimals.
    if (rule.pattern) edit->setText(Q(FieldRules::FormatPattern(*FieldRules::ToNumber(own), rule.pattern)));
    if (S(edit->text()) != kept) Mark(tag);
}

bool SettingsEditorBase::eventFilter(QObject* watched, QEvent* event) {
    auto* w = qobject_cast<QWidget*>(watched);
    if (w && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // The dialog losing or regaining the activation (a message box, another
        // program) is not the operator leaving or entering a field; only a first
        // entry keeps the field's value.
        const bool activation = reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
        if (event->type() == QEvent::FocusIn && (!activation || !Entered(w))) {
            EditingStarts(w);
            FieldFocusIn(w);
        }
        if (event->type() == QEvent::FocusOut && !activation) {
            if (FieldBeingEdited() == w) EditingEnds();
            FieldFocusOut(w);
        }
    }
    // Typing again in a field whose edit Set, Request or Refresh ended.
    if (w && !FieldBeingEdited() && event->type() == QEvent::KeyPress && w->hasFocus() &&
        (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w)))
        EditingStarts(w);
    // The focus and key events are only observed above; the base class still gets each one and
    // decides whether it goes on to the field.
    return EntryFieldsEditor::eventFilter(watched, event);
}

// ---------------------------------------------------------------- commands

void SettingsEditorBase::CmdSet() {
    // Given from its key with the operator still in a field: the field is left.
    LeaveFieldBeingEdited();
    if (!SaveInformation()) {
        Global::ShowInvalidValueMessage();
        return;
    }
    CmdInstrumentID[0]->setEnabled(false);
    if (!Core::HasChangedSettings(DeviceNo)) {
        SettingsTransferPending = 0;
        return;
    }
    // The changed settings go out before the read back is requested, so the read follows the new
    // values, and they are discarded only after both.
    Core::SendChangedSettings(DeviceNo);
    if (ReadBackAfterSet()) {
        BeforeReadBack();
        Core::RequestAllSettings(DeviceNo, true);
    }
    Core::DiscardChangedSettings(DeviceNo);
    SettingsTransferPending = -1;
}

