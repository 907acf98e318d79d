/*
 * Composes the printed settings report from the values already held in CommandTable. PutPHSettings
 * writes the model header, one line per requested work-table entry and then the calibration block,
 * while ValueText and CalibrationText turn single entries into text. The editor window, seen
 * through ReportSource671, supplies control kinds, patterns, option texts and units, so the report
 * follows what the editor shows.
 */
#include "families/k671/SettingsReport671.h"

#include <cmath>

#include "engine/EngineState.h"
#include "families/common/editor/FieldRules.h"
#include "families/common/editor/SettingsReportWriter.h"
#include "families/k671/Set671.h"
#include "families/k671/SettingsWorkTable671.h"
#include "logs/SettingsLines.h"
#include "platform/TextHelpers.h"
#include "registry/DeviceRecord.h"
#include "registry/ModelCatalogue.h"
#include "services/LanguageTexts.h"

namespace Set671 {

namespace {

// The language texts the code below writes.
namespace Txt {
constexpr int LastCalibration = 3515;    // "Last calibration"
constexpr int NoCalibrationData = 3560;  // "No calibration data"
}  // namespace Txt

double NumberOf(const CommandEntry& e, int entry) { return SettingsReportWriter::Number(e, GetParamNameText(entry)); }

std::string ValueText(int device, int n, const ReportSource671& source) {
    const CommandEntry& e = CommandTable[device][n];
    // Leaving here keeps an unread entry from being converted to a number or given a unit.
    if (e.Valid == 0) return NotRead671;
    std::string text;
    switch (source.ControlKind(n)) {
    case EntryEditor::ControlKind::CheckBox: text = LanguageTexts(NumberOf(e, n) != 0 ? 3561 : 3562); break;
    case EntryEditor::ControlKind::TextBox:
        text = FieldRules::FormatPattern(NumberOf(e, n), source.NumberFormat(n));
        break;
    case EntryEditor::ControlKind::List: {
        // A value the list of the mode has no item for (O20 at 0 in ORP mode)
        // prints as the stored number, as the editor shows it.
        const double v = NumberOf(e, n);
        // The whole-number test comes before the cast, which would cut 1.5 down to 1 and print the
        // wrong option; such a value prints as stored.
        const std::optional<std::string> option =
            v == std::floor(v) ? source.OptionText(n, static_cast<int>(v)) : std::nullopt;
        text = option ? *option : e.Value.ToText();
        break;
    }
    case EntryEditor::ControlKind::Time: text = FieldRules::FormatPattern(NumberOf(e, n), "00:00"); break;
    default:
        if (n == 49) text = FieldRules::FormatPattern(NumberOf(e, n), "0000");
        else if (n == 50) text = FieldRules::FormatPattern(NumberOf(e, n), "##00");
        else if (n == 135 || n == 140) text = FieldRules::FormatPattern(NumberOf(e, n), "00");
        else text = e.Value.ToText();
        break;
    }
    if (const std::optional<std::string> unit = source.UnitCaption(n)) text += " " + *unit;
    return text;
}

std::string CalibrationText(int device, int n, const ReportSource671& source) {
    const CommandEntry& e = CommandTable[device][n];
    if (e.Valid == 0) return NotRead671;
    std::string text = e.Value.ToText();
    // A stored "N" stands without a unit, and of the calibration entries only 15 to 17 take one.
    if (text != "N" && n >= 15 && n <= 17) text += " " + source.CalibrationUnit(n);
    return text;
}

}  // namespace

std::optional<std::string> PutPHSettings(int device, const ReportSource671& source) {
    return SettingsReportWriter::ForOpenDevice(device, [&](SettingsReportWriter& w, const DeviceRecord& d) {
        w.ModelHeader(d, CommandTable[device][25].Value.ToText());
        // The filter is Requested, not Valid: an entry the model has but that was not read still
        // gets its line, with NotRead671 as the value.
        for (int n = SettingsWorkTable671::First; n <= SettingsWorkTable671::Last; ++n)
            if (CommandTable[device][n].Requested != 0)
                w.Add(Global::PadSettingsLabel(GetParamNameText(n)) + ValueText(device, n, source));
        const CommandEntry& record = CommandTable[device][12];
        // Entries 13 to 20 are printed only when entry 12 was read and equals 1; otherwise one
        // line reports that there is no calibration data.
        if (record.Valid != 0 && record.Value.ToDouble(-1) == 1) {
            w.Add(LanguageTexts(Txt::LastCalibration));
            // Labels follow the entry number, from text 3813 for entry 13 to 3820 for entry 20.
            for (int n = 13; n <= 20; ++n) w.Label(3800 + n, CalibrationText(device, n, source));
        } else {
            w.Label(3515, LanguageTexts(Txt::NoCalibrationData));
        }
    });
}

}  // namespace Set671
