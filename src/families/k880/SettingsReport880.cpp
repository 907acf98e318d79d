#include "families/k880/SettingsReport880.h"

#include <cmath>

#include "engine/EngineState.h"
#include "families/common/EntryWorkTable.h"
#include "families/common/FieldRules.h"
#include "families/common/SettingsReportWriter.h"
#include "logs/SettingsLines.h"
#include "platform/TextHelpers.h"
#include "registry/DeviceRecord.h"
#include "registry/ModelCatalogue.h"
#include "services/LanguageTexts.h"

namespace SetKV880 {

namespace {

struct Unreadable {
    std::string reason;
};

constexpr int FirstItem = 46, LastItem = 161;

// The value of an entry as a number; a value that is none ends the report.
double Number(int device, int entry) {
    const CommandEntry& e = CommandTable[device][entry];
    if (const std::optional<double> v = e.Value.ToNumber()) return *v;
    throw Unreadable{GetReportLabelText(entry) + ": \"" + e.Value.ToText() + "\""};
}

// The patterns of the items shown by no field of their own.
std::string FixedPattern(int entry) {
    if (entry == 53) return "0000";
    if (entry == 54) return "##00";
    if (entry >= 143 && entry <= 160) return "00";
    return "";
}

std::string ItemText(int device, int n, const ReportSource880& source) {
    namespace CK = EntryEditor::ControlKind;
    const CommandEntry& e = CommandTable[device][n];
    if (e.Valid == 0) return SettingsReportWriter::NotRead;
    std::string text;
    const int16_t kind = source.ControlKind(n);
    if (kind == CK::CheckBox) {
        text = LanguageTexts(Number(device, n) != 0 ? 3561 : 3562);
    } else if (kind == CK::TextBox) {
        text = FieldRules::FormatPattern(Number(device, n), source.NumberFormat(n));
    } else if (kind == CK::List) {
        // The lists of the curve items count from 1; a value the list has no
        // item for prints as the stored number.
        const double v = Number(device, n);
        std::optional<std::string> option;
        if (v == std::floor(v)) option = source.OptionText(n, static_cast<int>(v));
        text = option.value_or(e.Value.ToText());
    } else if (kind == CK::Time) {
        text = FieldRules::FormatPattern(Number(device, n), "00:00");
    } else {
        const std::string pattern = FixedPattern(n);
        text = pattern.empty() ? e.Value.ToText() : FieldRules::FormatPattern(Number(device, n), pattern);
    }
    if (const std::optional<std::string> unit = source.UnitCaption(n)) text += " " + *unit;
    return text;
}

void WriteHeader(SettingsReportWriter& w, const DeviceRecord& d, const std::string& id) {
    for (const char* line : {"", "   ", "   "}) w.Add(line);
    w.Label(549, TextHelpers::TrimLeft(Global::GetModelName(d.DeviceType), " "));
    if (id.size() < 10) {
        w.Add(LanguageTexts(550) + " - ");
        w.Add(LanguageTexts(551) + " - ");
        return;
    }
    w.Label(550, Global::GetModelVariantText(d.DeviceType, id.substr(5, 3)));
    w.Label(551, id.substr(8, 1) + "." + id.substr(9, 1));
}

// The last calibration: its title and entries 13..17 with their labels, or
// one line saying there is none.
void WriteCalibration(SettingsReportWriter& w, int device) {
    const CommandEntry& record = CommandTable[device][12];
    if (record.Valid == 0 || record.Value.ToDouble(-1) != 1) {
        w.Label(3515, LanguageTexts(3560));
        return;
    }
    w.Add(LanguageTexts(3515));
    constexpr int labels[] = {4866, 4768, 4769, 5522, 5521};
    for (int n = 13; n <= 17; ++n) {
        const CommandEntry& e = CommandTable[device][n];
        w.Label(labels[n - 13], e.Valid != 0 ? e.Value.ToText() : SettingsReportWriter::NotRead);
    }
}

}  // namespace

std::string GetReportLabelText(int entry) { return LanguageTexts(5600 + entry); }

std::optional<std::string> PutECSettings(int device, const ReportSource880& source) {
    Global::ClearSettingsLines();
    if (device < 1 || device > MaxDevices) return "device " + std::to_string(device);
    const DeviceRecord& d = Devices[static_cast<size_t>(device)];
    if (d.DeviceWindowOpen == 0) return std::nullopt;
    try {
        SettingsReportWriter w;
        WriteHeader(w, d, CommandTable[device][25].Value.ToText());
        for (int n = FirstItem; n <= LastItem; ++n) {
            if (CommandTable[device][n].Requested == 0) continue;
            w.Add(Global::PadSettingsLabel(GetReportLabelText(n)) + ItemText(device, n, source));
        }
        WriteCalibration(w, device);
        return std::nullopt;
    } catch (const Unreadable& u) {
        Global::ClearSettingsLines();
        return u.reason;
    }
}

}  // namespace SetKV880
