/*
 * Gives the settings dialogs of all families their shared behaviour: showing the command table's
 * values, noticing edits, checking them and sending them. A field's "Tag" property ties it to a
 * command table entry, and State 2 marks that entry as edited, which keeps later loads from
 * overwriting it. Entering a field records its content in FocusValue; leaving it checks the new
 * content, then either restores the old one or marks the entry. CmdSet stores the fields, sends
 * the marked entries and drops the marks. AddCommands must run before FinishOpening, which uses
 * the buttons and the status bar.
 */
#include "families/common/SettingsEditorBase.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTabWidget>

#include <cmath>
#include <cstdio>

#include "engine/Core.h"
#include "engine/Dispatch.h"
#include "engine/EngineState.h"
#include "engine/LifeState.h"
#include "logs/ReportPrinting.h"
#include "logs/SettingsExport.h"
#include "platform/MessageBox.h"
#include "platform/ScreenPlacement.h"
#include "registry/DeviceRecord.h"
#include "registry/FamilyDescriptor.h"
#include "registry/ModelCatalogue.h"
#include "registry/NetConfig.h"
#include "registry/NetworkTree.h"
#include "services/Help.h"
#include "services/IniFiles.h"
#include "services/LanguageTexts.h"
#include "services/Messages.h"
#include "services/UiUtilities.h"

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }
}  // namespace

// Enters the dialog in the device's record, so the device number must be valid: at() throws
// otherwise. With requestOnOpen false the dialog opens without asking the device for its data.
SettingsEditorBase::SettingsEditorBase(int deviceNo, const std::string& family, int helpContext, QWidget* parent,
                                       bool requestOnOpen)
    : QDialog(parent), HelpContextID(helpContext), family_(family) {
    DeviceNo = deviceNo;
    setModal(true);
    setWindowIcon(QApplication::windowIcon());
    DeviceRecord& d = Devices.at(static_cast<size_t>(DeviceNo));
    d.SettingsWindow = this;
    d.SettingsWindowOpen = -1;
    d.GroupChanged3 = -1;
    registered_ = true;
    if (!requestOnOpen) return;
    d.RefreshRequest = -1;
    Core::RequestAllDeviceData(DeviceNo);
}

// Covers a dialog destroyed without being closed; registered_ turns a second call into a no-op.
SettingsEditorBase::~SettingsEditorBase() { Unregister(); }

void SettingsEditorBase::Unregister() {
    if (!registered_) return;
    registered_ = false;
    DeviceRecord& d = Devices[static_cast<size_t>(DeviceNo)];
    d.SettingsWindowOpen = 0;
    // Only this dialog's own entry is cleared; a pointer to another window stays.
    if (d.SettingsWindow == this) d.SettingsWindow = nullptr;
    // A transfer still marked as pending is forgotten with the dialog that started it.
    SettingsTransferPending = 0;
}

void SettingsEditorBase::closeEvent(QCloseEvent* event) {
    Unregister();
    QDialog::closeEvent(event);
}

// The index is the command's identity throughout the class: 0 Set, 1 Request, 2 Print, 3 Cancel, 4
// Help, 5 Refresh, 6 Save. Reordering the captions would break the connections, the tab order and
// the enabling by number.
void SettingsEditorBase::AddCommands(QBoxLayout* layout) {
    auto* buttons = new QHBoxLayout;
    const char* captions[] = {"&Set", "&Request", "&Print", "&Cancel", "&Help", "R&efresh", "&Save"};
    for (int i = 0; i < 7; ++i) {
        CmdInstrumentID[i] = new QPushButton(captions[i], this);
        CmdInstrumentID[i]->setObjectName(QString("CmdInstrumentID_%1").arg(i));
        buttons->addWidget(CmdInstrumentID[i]);
    }
    connect(CmdInstrumentID[0], &QPushButton::clicked, this, &SettingsEditorBase::CmdSet);
    connect(CmdInstrumentID[1], &QPushButton::clicked, this, &SettingsEditorBase::CmdRequest);
    connect(CmdInstrumentID[2], &QPushButton::clicked, this, &SettingsEditorBase::CmdPrint);
    connect(CmdInstrumentID[3], &QPushButton::clicked, this, &QDialog::close);
    connect(CmdInstrumentID[4], &QPushButton::clicked, this, &SettingsEditorBase::CmdHelp);
    connect(CmdInstrumentID[5], &QPushButton::clicked, this, &SettingsEditorBase::CmdRefresh);
    connect(CmdInstrumentID[6], &QPushButton::clicked, this, &SettingsEditorBase::CmdSave);
    // The tab widget has to exist before this call; otherwise a page change would not rebuild the
    // tab order.
    if (SSTabDevice) connect(SSTabDevice, &QTabWidget::currentChanged, this, [this] { AdjustTabIndex(); });
    layout->addLayout(buttons);
    StatusBarSSPanel = new StatusPanel(this);
    layout->addWidget(StatusBarSSPanel);
}

// Edits are noticed through eventFilter, so a field missing from this list has no remembered value
// and is neither checked nor marked on leaving.
void SettingsEditorBase::WatchFields(const std::vector<QWidget*>& fields) {
    for (QWidget* w : fields) w->installEventFilter(this);
}

void SettingsEditorBase::FinishOpening() {
    StatusBarSSPanel->Show("   " + LanguageTexts(1700), StatusColour::Red);
    // A fifth down and a quarter across the screen, where the editor fits there.
    const QRect area = Platform::ScreenArea(QPoint());
    // On a screen area of 1920 by 1080 starting at 0, 0 the position asked for is 480, 216.
    Platform::PlaceOnScreen(*this, QPoint(area.left() + area.width() / 4, area.top() + area.height() / 5));
    // Offline only Cancel and Help remain usable.
    if (!WorkOnline)
        for (int i : {0, 1, 2, 5, 6}) CmdInstrumentID[i]->setEnabled(false);
}

void SettingsEditorBase::SetStatus(const std::string& caption, int foreColour) {
    StatusBarSSPanel->Show(caption, foreColour);
}

void SettingsEditorBase::EnableSet(bool enabled) { CmdInstrumentID[0]->setEnabled(enabled); }

// Builds the name of a setting from the dialog itself: the form label of the field tagged with the
// entry, preceded by the title of the nearest titled group box, as in "Alarm: Low limit". Without
// a field for the entry the result is empty.
std::string SettingsEditorBase::SettingCaption(int entry) const {
    // Removes the mnemonic sign, outer blanks and trailing colons, so "&Low limit:" becomes "Low
    // limit".
    const auto plain = [](QString t) {
        t.remove(QLatin1Char('&'));
        t = t.trimmed();
        while (t.endsWith(QLatin1Char(':'))) t.chop(1);
        return S(t.trimmed());
    };
    const QList<QFormLayout*> forms = findChildren<QFormLayout*>();
    for (QWidget* field : findChildren<QWidget*>()) {
        const int tag = Tag(field);
        if (tag <= 0) continue;
        const bool date = FieldOf(field).kind == FieldKind::Date;
        // A date field carries only its first entry as tag but stands for three: tag 10 also
        // answers for 11 and 12.
        if (tag != entry && !(date && entry > tag && entry <= tag + 2)) continue;
        std::string label, frame;
        // The label of its row (the row may hold the field inside a widget of its own).
        for (QWidget* at = field; at && at != this && label.empty(); at = at->parentWidget())
            for (QFormLayout* form : forms)
                if (auto* l = qobject_cast<QLabel*>(form->labelForField(at))) label = plain(l->text());
        // Walking outwards from the field, the innermost group box with a title wins; untitled
        // ones are passed over.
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

int SettingsEditorBase::Tag(const QWidget* w) {
    // A missing or non-numeric property gives 0, which stands for no entry; the range checks
    // elsewhere reject it.
    bool ok = false;
    const int n = w->property("Tag").toString().toInt(&ok);
    return ok ? n : 0;
}

void SettingsEditorBase::SetTag(QWidget* w, int entry) { w->setProperty("Tag", QString::number(entry)); }

// State 2 is the mark of an edit not yet sent. An entry outside 1 to MaxCommandEntry is never
// marked.
bool SettingsEditorBase::Marked(int entry) const {
    return entry > 0 && entry <= MaxCommandEntry && CommandTable[DeviceNo][entry].State == 2;
}

void SettingsEditorBase::Mark(int entry) {
    // The same bounds as in Marked, so leaving a field without a tag changes nothing in the table.
    if (entry > 0 && entry <= MaxCommandEntry) CommandTable[DeviceNo][entry].State = 2;
}

bool SettingsEditorBase::EditPending(int entry) const { return Marked(entry); }

// Once the operator has edited the entry, the field shows that edit and no longer counts as out of
// range.
bool SettingsEditorBase::ShownOutOfRange(const QWidget* field) const {
    const int e = Tag(field);
    return e > 0 && e <= MaxCommandEntry && Core::ReadOutOfRange(DeviceNo, e) && !EditPending(e);
}

void SettingsEditorBase::ShowValues(bool overEdits) {
    // Values go in first, so the out-of-range text below replaces whatever the load put there.
    LoadValues(overEdits);
    // A field whose edit ended while the operator stayed in it (Set, Request
    // or Refresh from their keys) is left later against what it shows now.
    if (QWidget* f = focusWidget(); f && f != editing_ && FocusValue.count(f)) RememberValue(f);
    for (QWidget* field : findChildren<QWidget*>()) {
        // The field with the focus is left alone, so its text does not change under the operator.
        if (!ShownOutOfRange(field) || field->hasFocus()) continue;
        // A box with an input mask is skipped because the mask would filter the text set into it.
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

bool SettingsEditorBase::ValidEntry(int entry) const {
    return entry > 0 && entry <= MaxCommandEntry && CommandTable[DeviceNo][entry].Valid != 0;
}

// Makes no bounds check of its own; the loading helpers call ValidEntry before it.
double SettingsEditorBase::Number(int entry) const { return CommandTable[DeviceNo][entry].Value.ToDouble(); }

bool SettingsEditorBase::Unsent(int entry, bool overEdits) const {
    // The field being edited needs its own test, since its entry is marked only when the field is
    // left. Without it, arriving values would overwrite half-typed input.
    return overEdits || (!Marked(entry) && !(editing_ && Tag(editing_) == entry));
}

bool SettingsEditorBase::Wanted(const QWidget* field, bool overEdits) const {
    const int e = Tag(field);
    // Disabled fields are not loaded, even when edits may be overwritten.
    return field->isEnabled() && ValidEntry(e) && Unsent(e, overEdits);
}

// ---------------------------------------------------------------- loading helpers

void SettingsEditorBase::ShowNumber(QLineEdit* field, const char* pattern, bool overEdits) {
    if (Wanted(field, overEdits)) field->setText(Q(FieldRules::FormatPattern(Number(Tag(field)), pattern)));
}

void SettingsEditorBase::ShowListItem(QComboBox* field, bool overEdits) {
    if (!Wanted(field, overEdits)) return;
    const double v = Number(Tag(field));
    // The value is used as the list index, so it must be whole and below the count: with three
    // items 2 selects the last one, while 3 and 1.5 take the path below.
    if (v >= 0 && v < field->count() && v == std::floor(v)) {
        field->setCurrentIndex(static_cast<int>(v));
        return;
    }
    // A value the list lacks shows as its number, with no item chosen; Set
    // then asks the operator to choose an item.
    field->setPlaceholderText(Q(FieldRules::GeneralForm(v)));
    field->setCurrentIndex(-1);
}

void SettingsEditorBase::ShowDate(QLineEdit* field, bool overEdits) {
    // Three consecutive entries hold the date: 5, 3 and 2024 show as 05/03/2024. Looking at the
    // first entry's mark is enough, because FieldFocusOut marks all three together.
    const int day = Tag(field);
    if (day && ValidEntry(day) && ValidEntry(day + 1) && ValidEntry(day + 2) && Unsent(day, overEdits))
        field->setText(Q(FieldRules::FormatPattern(Number(day), "00") + "/" +
                         FieldRules::FormatPattern(Number(day + 1), "00") + "/" +
                         FieldRules::FormatPattern(Number(day + 2), "0000")));
}

void SettingsEditorBase::ShowTime(QLineEdit* field, bool overEdits) {
    const int time = Tag(field);
    if (!time || !ValidEntry(time) || !Unsent(time, overEdits)) return;
    // The text 0930 and the number 930 both show as 09:30.
    const Variant& value = CommandTable[DeviceNo][time].Value;
    // Text that is no number is used as it stands, and with fewer than four characters the field
    // stays as it was.
    std::string t = value.ToText();
    if (const auto n = value.ToNumber()) t = FieldRules::FormatPattern(*n, "0000");
    if (t.size() >= 4) field->setText(Q(t.substr(0, 2) + ":" + t.substr(2, 2)));
}

// ---------------------------------------------------------------- saving

bool SettingsEditorBase::CheckBeforeStore() { return true; }

// Stores either every collected value or none. The first refused field brings its page to the
// front, shows its message and gets the focus.
bool SettingsEditorBase::SaveInformation() {
    const std::vector<SaveField> fields = SaveFields();
    std::vector<FieldRules::ControlKind> kinds;
    std::vector<FieldRules::ControlContent> contents;
    for (const SaveField& f : fields) {
        FieldRules::ControlContent c;
        // A field showing the out-of-range text is passed on as disabled, so that text is not read
        // as a setting.
        c.enabled = f.control->isEnabled() && !ShownOutOfRange(f.control);
        c.tag = S(f.control->property("Tag").toString());
        if (auto* e = qobject_cast<QLineEdit*>(f.control)) c.text = S(e->text());
        if (auto* b = qobject_cast<QComboBox*>(f.control)) c.listIndex = b->currentIndex();
        if (auto* x = qobject_cast<QCheckBox*>(f.control)) c.checked = x->isChecked();
        // Kinds and contents must stay in step with fields, because failedStep is used as an index
        // into fields.
        kinds.push_back(f.kind);
        contents.push_back(c);
    }
    const FieldRules::SaveOutcome out = FieldRules::CollectValues(kinds, contents);
    if (!out.ok) {
        const SaveField& refused = fields[static_cast<size_t>(out.failedStep)];
        // The page is switched before setFocus, since a field on a hidden page could not take the
        // keyboard.
        SSTabDevice->setCurrentIndex(refused.page);
        Platform::MsgBox(LanguageTexts(refused.messageText) + "\r" + LanguageTexts(723),
                         Platform::MbCritical | Platform::MbOkOnly, LanguageTexts(667));
        refused.control->setFocus();
        return false;
    }
    // The cross checks read the dialog's fields; the command table is changed
    // only once every check has passed.
    if (!CheckBeforeStore()) return false;
    // Only Value changes here. Which entries count as edited still depends on the marks set when
    // fields were left.
    for (const auto& [entry, value] : out.stores) CommandTable[DeviceNo][entry].Value = Variant(value);
    return true;
}

// ---------------------------------------------------------------- field checks

int SettingsEditorBase::PartnerRefusal(const QLineEdit*, int&) const { return 0; }
// Called by CmdSet and CmdRequest just before they ask for all settings; does nothing here.
void SettingsEditorBase::BeforeReadBack() {}
// The fields named for a page come after the command buttons in the tab order; none here.
std::vector<QWidget*> SettingsEditorBase::PageFieldsAfterButtons(int) const { return {}; }

// The list index at the time the field was entered; nothing for a field never entered or one whose
// remembered value is text.
std::optional<int> SettingsEditorBase::FocusIndex(const QWidget* field) const {
    const auto it = FocusValue.find(field);
    if (it != FocusValue.end() && std::holds_alternative<int>(it->second)) return std::get<int>(it->second);
    return std::nullopt;
}

// While refusing_ is above zero, FieldFocusIn and FieldFocusOut return at once, so a message shown
// by tell does not set off a second check as it takes the focus. A counter lets such calls nest.
void SettingsEditorBase::TellRefusal(const std::function<void()>& tell) {
    ++refusing_;
    tell();
    --refusing_;
}
// Answering true makes FieldFocusOut skip the numeric check and leave the text as typed.
bool SettingsEditorBase::CheckWaits(const QLineEdit*) const { return false; }

// Keeps text for line edits and the index for lists. Other widgets get no entry, so FieldFocusOut
// ends early for them.
void SettingsEditorBase::RememberValue(QWidget* field) {
    if (auto* e = qobject_cast<QLineEdit*>(field)) FocusValue[field] = S(e->text());
    else if (auto* b = qobject_cast<QComboBox*>(field)) FocusValue[field] = b->currentIndex();
}

void SettingsEditorBase::FieldFocusIn(QWidget* field) {
    // The focus returning after a refusal must not replace the remembered valid content.
    if (refusing_) return;
    RememberValue(field);
    if (auto* e = qobject_cast<QLineEdit*>(field)) e->selectAll();
}

// Runs the leaving check while the focus stays in the field, for a command given by key.
// Remembering the outcome afterwards makes the real focus-out compare with the checked content and
// not with the older one.
void SettingsEditorBase::LeaveFieldBeingEdited() {
    // Copied first, because the edit is ended before the field is used again.
    QWidget* field = editing_;
    if (!field) return;
    EditingEnds();
    FieldFocusOut(field);
    RememberValue(field);
}

std::optional<std::string> SettingsEditorBase::FocusText(const QWidget* field) const {
    const auto it = FocusValue.find(field);
    if (it != FocusValue.end() && std::holds_alternative<std::string>(it->second)) return std::get<std::string>(it->second);
    return std::nullopt;
}

// Decides what becomes of an edit. Content that fails a check goes back to what the field held on
// entry; content that passes marks its entry only if it differs from that.
void SettingsEditorBase::FieldFocusOut(QWidget* field) {
    if (editing_ == field) EditingEnds();
    if (refusing_) return;
    const FieldRule rule = FieldOf(field);
    if (rule.kind == FieldKind::None || !field->isEnabled()) return;
    const auto focus = FocusValue.find(field);
    if (focus == FocusValue.end()) return;  // never entered: nothing was typed
    const std::string kept = std::holds_alternative<std::string>(focus->second) ? std::get<std::string>(focus->second) : "";
    const int tag = Tag(field);

    if (rule.kind == FieldKind::List) {
        if (!std::holds_alternative<int>(focus->second)) return;
        // A list offers only valid choices, so a changed index is marked without further checks.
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
        // Day, month and year are marked together, even if only one of them changed, so the whole
        // date counts as edited.
        if (S(edit->text()) != kept)
            for (int k = 0; k < 3; ++k) Mark(tag + k);
        return;
    }
    // The device window checks the value as it would an answer, without storing it.
    const int dev = Registry::SelectedDevice;
    const bool windowOpen = dev >= 1 && dev <= MaxDevices && Devices[dev].DeviceWindowOpen && Devices[dev].DeviceWindow;
    if (rule.kind == FieldKind::Time) {
        // Set before the device window's check, which is given this entry.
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
        // The decimal sign is adapted to the locale before the text is read as a number.
        edit->setText(Q(Global::ToLocaleDecimal(t)));
    }
    const auto number = FieldRules::ToNumber(S(edit->text()));
    if (!number) return restore();
    // The field's previous text comes back, selected, with the message; the
    // field keeps the focus. One refusal at a time.
    const auto refuse = [&](int text, int page) {
        restore();
        // The message box takes the focus away and setFocus brings it back. With the counter
        // raised, neither starts another check or touches the remembered value.
        ++refusing_;
        // A negative page means the current page stays in front.
        if (page >= 0) SSTabDevice->setCurrentIndex(page);
        Platform::MsgBox(LanguageTexts(text), Platform::MbOkOnly);
        edit->setFocus();
        edit->selectAll();
        --refusing_;
    };
    // A rule with a pointRefusal text does not accept a decimal point at all; the text number
    // chooses the message.
    if (rule.pointRefusal && S(edit->text()).find('.') != std::string::npos) return refuse(rule.pointRefusal, -1);
    double value = *number;
    if (rule.kind == FieldKind::Truncated) {
        // Cuts towards zero, 12.7 to 12 and -3.9 to -3, and the field shows the cut value.
        value = std::trunc(value);
        edit->setText(Q(FieldRules::GeneralForm(value)));
    }
    if (rule.kind == FieldKind::Scaled) {
        edit->setText(Q(FieldRules::GeneralForm(value)));
        // Scaling affects only the value being checked: with a Scale of 10, an entered 7.5 is
        // checked as 75 while the field keeps 7.5.
        if (dev >= 1 && dev <= MaxDevices && CheckedEntry > 0 && CheckedEntry <= MaxCommandEntry)
            value *= CommandTable[dev][CheckedEntry].Scale;
    }
    // Without the device window there is nothing to check against, so the text stays and the entry
    // is not marked.
    if (!windowOpen) return;
    char buf[64];
    // Ten significant digits drop binary rounding noise from the scaling: 0.30000000000000004 is
    // checked as 0.3.
    std::snprintf(buf, sizeof buf, "%.10g", value);
    std::string pValue = buf;
    if (!Devices[dev].DeviceWindow->valid(CheckedEntry, pValue, dev, false)) return restore();

    // PartnerRefusal may set the page holding the other field; 0 is used if it leaves this alone.
    int page = 0;
    // The field shows its own last valid value before the message, so that no
    // other field's check sees the refused one.
    if (const int refusal = PartnerRefusal(edit, page)) return refuse(refusal, page);
    const std::string own = S(edit->text());
    if (rule.pattern) edit->setText(Q(FieldRules::FormatPattern(*FieldRules::ToNumber(own), rule.pattern)));
    // Compared after formatting, so with a pattern of "0.0" typing 7 over 7.0 is no change.
    if (S(edit->text()) != kept) Mark(tag);
}

bool SettingsEditorBase::eventFilter(QObject* watched, QEvent* event) {
    auto* w = qobject_cast<QWidget*>(watched);
    if (w && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        // The cast is valid only inside this branch, where the event is known to be a focus event.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // The dialog losing or regaining the activation (a message box, another
        // program) is not the operator leaving or entering a field; only a first
        // entry keeps the field's value.
        const bool activation = reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
        if (event->type() == QEvent::FocusIn && (!activation || !FocusValue.count(w))) {
            EditingStarts(w);
            FieldFocusIn(w);
        }
        if (event->type() == QEvent::FocusOut && !activation) {
            if (editing_ == w) EditingEnds();
            FieldFocusOut(w);
        }
    }
    // Typing again in a field whose edit Set, Request or Refresh ended.
    if (w && !editing_ && event->type() == QEvent::KeyPress && w->hasFocus() &&
        (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w)))
        EditingStarts(w);
    // The event is passed on in each case, so a watched field still reacts to its own keys and
    // focus changes.
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------- commands

void SettingsEditorBase::CmdSet() {
    // Given from its key with the operator still in a field: the field is left.
    LeaveFieldBeingEdited();
    // On a refusal nothing has been stored or sent, and the Set button stays as it was.
    if (!SaveInformation()) {
        Global::ShowInvalidValueMessage();
        return;
    }
    CmdInstrumentID[0]->setEnabled(false);
    // With no marked change there is nothing to wait for, so the pending flag is cleared.
    if (!Core::HasChangedSettings(DeviceNo)) {
        SettingsTransferPending = 0;
        return;
    }
    Core::SendChangedSettings(DeviceNo);
    if (ReadBackAfterSet()) {
        BeforeReadBack();
        Core::RequestAllSettings(DeviceNo, true);
    }
    // Comes after sending because it drops the changes that SendChangedSettings works from. Once
    // they are gone, the values read back may fill the fields again.
    Core::DiscardChangedSettings(DeviceNo);
    SettingsTransferPending = -1;
}

void SettingsEditorBase::CmdRequest() {
    // The open edit and the marks go first; otherwise Unsent would hold back the requested values
    // from those fields.
    EditingEnds();
    Core::DiscardChangedSettings(DeviceNo);
    BeforeReadBack();
    Core::RequestAllSettings(DeviceNo, true);
    SettingsTransferPending = -1;
    CmdInstrumentID[0]->setEnabled(false);
}

void SettingsEditorBase::CmdPrint() {
    Global::BusyPointer busy;
    const DeviceRecord& d = Devices[static_cast<size_t>(DeviceNo)];
    // The report takes its values from the device window, so without one the command ends quietly.
    if (d.DeviceWindowOpen == 0 || !d.DeviceWindow) return;
    // Only the family's own live view gives the report its values.
    const Registry::FamilyDescriptor* shown = Registry::FamilyOfModel(d.DeviceWindow->TypeOfDevice);
    if (!shown || shown->Name != family_) return;
    try {
        FillSettingsReport();
    } catch (const std::exception& e) {
        // A report that could not be filled is told and not printed.
        Platform::MsgBox(e.what(), Platform::MbCritical);
        return;
    }
    SettingCrystalReport.WindowParent = this;
    // The handler captures this dialog, so it may be called only while the dialog exists.
    SettingCrystalReport.PreviewErrorHandler = [this](const Platform::ReportError& e) {
        Reports::ShowReportError(e, SettingCrystalReport.ReportFileName, ReportTexts);
    };
    std::string type = Global::GetModelName(d.DeviceType);
    if (shown->NameWithSubType) type += d.DevSubType;
    Reports::PrintSettingsReport(SettingCrystalReport, static_cast<int16_t>(DeviceNo), type,
                                 Global::GetModelVariantText(d.DeviceType, d.DeviceModel), ReportTexts);
}

void SettingsEditorBase::CmdHelp() { Global::ShowHelpForDialog(this, static_cast<int16_t>(HelpContextID)); }

// Refresh shows the command table's values again, over the operator's edits.
void SettingsEditorBase::CmdRefresh() {
    // With the edit ended, ShowValues also renews the remembered value of the field that has the
    // focus.
    EditingEnds();
    ShowValues(true);
}

void SettingsEditorBase::CmdSave() {
    Global::BusyPointer busy;
    Reports::SaveSettingsToFile(Registry::SelectedTreeDevice());
}

// ---------------------------------------------------------------- tab order and keys

void SettingsEditorBase::AdjustTabIndex() {
    // The chain runs from the tab strip through the current page's fields to Refresh, Set,
    // Request, Save, Print, Cancel and Help, then to any fields placed after the buttons.
    std::vector<QWidget*> order{SSTabDevice};
    const std::vector<QWidget*> fields = PageFields(SSTabDevice->currentIndex());
    order.insert(order.end(), fields.begin(), fields.end());
    for (int i : {5, 0, 1, 6, 2, 3, 4}) order.push_back(CmdInstrumentID[i]);
    const std::vector<QWidget*> after = PageFieldsAfterButtons(SSTabDevice->currentIndex());
    order.insert(order.end(), after.begin(), after.end());
    // Qt links widgets pair by pair, so the pairs have to be set from front to back.
    for (size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

// Only forward movement from Help is special; Shift+Tab and all other fields follow the order set
// in AdjustTabIndex.
bool SettingsEditorBase::focusNextPrevChild(bool next) {
    // Tab from Help, the last button, goes back to the tab strip.
    if (next && focusWidget() == CmdInstrumentID[4]) {
        SSTabDevice->setFocus(Qt::TabFocusReason);
        return true;
    }
    return QDialog::focusNextPrevChild(next);
}

void SettingsEditorBase::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        Global::ShowHelpTopic(static_cast<int16_t>(HelpContextID));
        return;
    }
    QDialog::keyPressEvent(event);
}

bool SettingsEditorBase::event(QEvent* event) {
    // Noted on deactivation, because by the time the dialog is active again the message box is no
    // longer the active modal widget.
    if (event->type() == QEvent::WindowDeactivate)
        boxTookActivation_ = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr;
    if (event->type() == QEvent::WindowActivate && SSTabDevice && SSTabDevice->isEnabled()) {
        // The dialog's activation puts the focus on the tab strip (the field
        // left is checked); coming back from a message box it stays put.
        if (!boxTookActivation_) SSTabDevice->setFocus(Qt::OtherFocusReason);
        // Cleared after use, so the next activation is judged by its own deactivation.
        boxTookActivation_ = false;
        AdjustTabIndex();
    }
    return QDialog::event(event);
}
