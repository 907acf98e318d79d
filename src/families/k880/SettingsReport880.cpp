#include "families/k880/SettingsReport880.h"

#include <cmath>

#include "engine/EngineState.h"
#include "families/common/editor/EntryTableEditor.h"
#include "families/common/editor/FieldRules.h"
#include "families/common/editor/SettingsReportWriter.h"
#include "logs/SettingsLines.h"
#include "registry/DeviceRecord.h"
#include "services/LanguageTexts.h"

namespace SetKV880 {

namespace {

// The language texts the code below writes.
namespace Txt {
constexpr int LastCalibration = 3515;     // "Last calibration"
constexpr int NoCalibrationData = 3560;   // "No calibration data"
constexpr int ReportLabelsBefore = 5600;  // the report label of entry e is the text 5600 + e
}  // namespace Txt

constexpr int FirstItem = 46, LastItem = 161;

double Number(int device, int entry) {
    return SettingsReportWriter::Number(CommandTable[device][entry], GetReportLabelText(entry));
}

// The patterns of the items shown by no field of their own.
std::string FixedPattern(int entry) {
    if (entry == 53) return "0000";
    if (entry == 54) return "##00";
    if (entry >= 143 && entry <= 160) return "00";
    return "";
}

std::string ItemText(int device, int n, const EntryTableEditor& editor) {
    namespace CK = EntryEditor::ControlKind;
    const CommandEntry& e = CommandTable[device][n];
    if (e.Valid == 0) return SettingsReportWriter::NotRead;
    std::string text;
    const int16_t kind = editor.ControlKindOf(n);
    if (kind == CK::CheckBox) {
        text = LanguageTexts(Number(device, n) != 0 ? 3561 : 3562);
    } else if (kind == CK::TextBox) {
        text = FieldRules::FormatPattern(Number(device, n), editor.NumberFormatOf(n));
    } else if (kind == CK::List) {
        // The curve lists carry 1..4; a value the list has no item for
        // prints as the stored number.
        const double v = Number(device, n);
        std::optional<std::string> option;
        if (v == std::floor(v)) option = editor.ListText(n, static_cast<int>(v));
        text = option.value_or(e.Value.ToText());
    } else if (kind == CK::Time) {
        text = FieldRules::FormatPattern(Number(device, n), "00:00");
    } else {
        const std::string pattern = FixedPattern(n);
        text = pattern.empty() ? e.Value.ToText() : FieldRules::FormatPattern(Number(device, n), pattern);
    }
    if (const std::optional<std::string> unit = editor.UnitText(n)) text += " " + *unit;
    return text;
}

// The last calibration: its title and entries 13..17 with their labels, or
// one line saying there is none.
void WriteCalibration(SettingsReportWriter& w, int device) {
    const CommandEntry& record = CommandTable[device][12];
    if (record.Valid == 0 || record.Value.ToDouble(-1) != 1) {
        w.Label(3515, LanguageTexts(Txt::NoCalibrationData));
        return;
    }
    w.Add(LanguageTexts(Txt::LastCalibration));
    constexpr int labels[] = {4866, 4768, 4769, 5522, 5521};
    for (int n = 13; n <= 17; ++n) {
        const CommandEntry& e = CommandTable[device][n];
        w.Label(labels[n - 13], e.Valid != 0 ? e.Value.ToText() : SettingsReportWriter::NotRead);
    }
}

}  // namespace

std::string GetReportLabelText(int entry) { return LanguageTexts(Txt::ReportLabelsBefore + entry); }

std::optional<std::string> PutECSettings(int device, const EntryTableEditor& editor) {
    return SettingsReportWriter::ForOpenDevice(device, [&](SettingsReportWriter& w, const DeviceRecord& d) {
        w.ModelHeader(d, CommandTable[device][25].Value.ToText());
        for (int n = FirstItem; n <= LastItem; ++n)
            if (CommandTable[device][n].Requested != 0)
                w.Add(Global::PadSettingsLabel(GetReportLabelText(n)) + ItemText(device, n, editor));
        WriteCalibration(w, device);
    });
}

}  // namespace SetKV880
