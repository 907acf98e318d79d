// The entry-table settings editor's transfer: the edits checked and stored
// for sending (Set), the instrument's values asked for again (Request), and
// the close that asks while sets are still queued.
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <cmath>
#include <optional>

#include "engine/Core.h"
#include "engine/EngineState.h"
#include "engine/LifeState.h"
#include "engine/SerialClass.h"
#include "families/common/editor/EntryControls.h"
#include "families/common/editor/EntryTableEditor.h"
#include "families/common/editor/FieldRules.h"
#include "platform/MessageBox.h"
#include "platform/QtText.h"
#include "registry/DeviceRecord.h"
#include "services/FormatMessage.h"
#include "services/IniFiles.h"
#include "services/LanguageTexts.h"
#include "services/Messages.h"

namespace CK = EntryEditor::ControlKind;

namespace {

// Texts of the editor's own messages.
constexpr int TextNotValidValue = 4070;
constexpr int TextSaveTitle = 667;
constexpr int TextEditOfUnusedSetting = 7955;

Variant Stored(double v) {
    if (v == std::floor(v) && std::fabs(v) < 1e15) return Variant(static_cast<int64_t>(v));
    return Variant(v);
}

}  // namespace

bool EntryTableEditor::CloseConfirmed() {
    const SerialClass& link = DeviceLinks[static_cast<size_t>(DeviceNo)];
    return Tables.setsQueuedText == 0 || !link.IsMsgInTxBuffer(TemplateType::SetSetting) ||
           Platform::MsgBox(LanguageTexts(Tables.setsQueuedText),
                            Platform::MbYesNo | Platform::MbQuestion | Platform::MbDefaultButton2,
                            LanguageTexts(Tables.setsQueuedTitle)) == Platform::IdYes;
}
bool EntryTableEditor::SaveInformation() {
    struct Store {
        int entry;
        double value;
    };
    std::vector<Store> stores;
    const auto refuse = [&](int e) -> bool {
        SSTabDevice->setCurrentIndex(WorkTable.Row(e).TabPage);
        Platform::MsgBox(EntryEditor::ParamNameText(e) + " " + Set671::FormatMessage(LanguageTexts(TextNotValidValue)),
                         Platform::MbCritical, LanguageTexts(TextSaveTitle));
        for (QWidget* w : ElementsOf(e))
            if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w)) w->setFocus();
        return false;
    };
    // The value of a changed row, checked as an answer would be; nothing when refused.
    const auto value = [&](int e) -> std::optional<double> {
        const EntryEditor::WorkRow& row = WorkTable.Row(e);
        const int16_t scale = CommandTable[DeviceNo][e].Scale;
        switch (row.ControlKind) {
        case CK::CheckBox: {
            const double v = Check.at(e)->isChecked() ? 1 : 0;
            return ValueAccepted(e, NumberText(v * scale)) ? std::optional<double>(v) : std::nullopt;
        }
        case CK::TextBox: {
            const auto v = FieldRules::ToNumber(Global::ToLocaleDecimal(S(Text.at(e)->text())));
            if (!v || !ValueAccepted(e, NumberText(*v * scale))) return std::nullopt;
            return v;
        }
        case CK::List: {
            const int v = getComboValue(e);
            if (v < 0 || !ValueAccepted(e, NumberText(v * scale))) return std::nullopt;
            return v;
        }
        case CK::Time: {
            const auto hhmm = FieldRules::TimeFieldValue(S(Mask.at(e)->text()));
            if (!hhmm || !ValueAccepted(e, *hhmm)) return std::nullopt;
            return std::stod(*hhmm);
        }
        case CK::AlarmAction: {
            const int v = RelayActionCode(e);
            return ValueAccepted(e, NumberText(v * scale)) ? std::optional<double>(v) : std::nullopt;
        }
        default: return row.ControllerValue;
        }
    };
    const auto changed = [&](int e) { return WorkTable.Row(e).Changed != 0 && WorkTable.Row(e).Enabled != 0; };
    // Edits of settings the instrument stopped using since (a new measure
    // mode) cannot be sent: the operator is told, and they give way.
    std::vector<int> unused;
    const int alone = Tables.sentAloneEntry;
    if (alone && changed(alone)) {
        // A change of this entry is sent alone; the other edits wait.
        const auto v = value(alone);
        if (!v) return refuse(alone);
        stores.push_back({alone, *v});
    } else {
        for (int e = WorkTable.FirstEntry(); e <= WorkTable.LastEntry(); ++e) {
            if (WorkTable.Row(e).Changed != 0 && WorkTable.Row(e).Enabled == 0) unused.push_back(e);
            if (!changed(e)) continue;
            const auto v = value(e);
            if (!v) return refuse(e);
            stores.push_back({e, *v});
        }
    }
    // Every changed row passed: only now does anything reach the command table.
    for (const Store& s : stores) {
        CommandEntry& ce = CommandTable[DeviceNo][s.entry];
        ce.Value = Stored(s.value);
        ce.State = 2;
    }
    if (!unused.empty()) {
        std::string names;
        for (int e : unused) {
            names += (names.empty() ? "" : ", ") + EntryEditor::ParamNameText(e);
            updateParam(e);
            WorkTable.Row(e).Changed = 0;
        }
        Platform::MsgBox(Set671::FormatMessage(LanguageTexts(TextEditOfUnusedSetting), {names}),
                         Platform::MbExclamation, LanguageTexts(TextSaveTitle));
    }
    return true;
}

// Set given while the operator is still in a field (its key, or a click that
// takes no focus, as in a window the desktop has not activated again) takes
// what the field holds, as leaving it for the button would.
void EntryTableEditor::LeaveField() {
    const int e = EditingEntry();
    if (e == 0) return;
    if (EntryControls::At(Combo, e))
        Combo_LostFocus(e);
    else if (EntryControls::At(Mask, e))
        Mask_LostFocus(e);
    else if (EntryControls::At(Text, e))
        Text_LostFocus(e);
    EditingEnds();
}

void EntryTableEditor::CmdSet() {
    LeaveField();
    if (!SaveInformation()) {
        Global::ShowInvalidValueMessage();
        return;
    }
    bool anyChanged = false;
    for (int e = WorkTable.FirstEntry(); e <= WorkTable.LastEntry(); ++e)
        anyChanged = anyChanged || WorkTable.Row(e).Changed != 0;
    if (!anyChanged || !Core::HasChangedSettings(DeviceNo)) return;
    for (int e = WorkTable.FirstEntry(); e <= WorkTable.LastEntry(); ++e)
        if (CommandTable[DeviceNo][e].State == 2) sent_.insert(e);
    Core::SendChangedSettings(DeviceNo);
    Core::RequestAllSettings(DeviceNo, true);
    SettingsTransferPending = -1;
    CmdInstrumentID[0]->setEnabled(false);
}

void EntryTableEditor::CmdRequest() {
    EditingEnds();
    SettingsTransferPending = -1;
    CmdInstrumentID[0]->setEnabled(false);
    FirstSettingsReadPending = -1;
    // The operator asked for the instrument's values: they replace the edits.
    for (int e = WorkTable.FirstEntry(); e <= WorkTable.LastEntry(); ++e)
        if (WorkTable.Row(e).Changed != 0) sent_.insert(e);
    Core::RequestAllSettings(DeviceNo, true);
}

void EntryTableEditor::closeEvent(QCloseEvent* event) {
    if (!CloseConfirmed()) {
        event->ignore();
        return;
    }
    // The editor's commands still queued go with it; the polling's stay.
    Core::DropEditorCommands(DeviceNo);
    EntryFieldsEditor::closeEvent(event);
}

void EntryTableEditor::reject() {
    if (close()) QDialog::reject();
}
