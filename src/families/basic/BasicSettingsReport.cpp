#include "families/basic/BasicSettingsReport.h"

#include <cmath>
#include <optional>

#include "engine/EngineState.h"
#include "families/common/FieldRules.h"
#include "families/common/SettingsReportWriter.h"
#include "registry/DeviceRecord.h"
#include "services/LanguageTexts.h"

namespace Basic {

namespace {

// The option of a list whose index is the value; an index the list lacks shows
// the stored number itself.
std::string ListItem(const std::vector<std::string>& list, double value) {
    if (value >= 0 && value < static_cast<double>(list.size()) && value == std::floor(value))
        return list[static_cast<size_t>(value)];
    return FieldRules::GeneralForm(value);
}

}  // namespace

bool WriteSettingLines(SettingsReportWriter& out, int device, const SettingItems& items, const ListOptions& lists,
                       std::span<const ReportRow> rows) {
    const DeviceRecord& d = Devices[device];
    const auto& table = CommandTable[device];
    for (const ReportRow& row : rows) {
        if (!items.Present(row.setting)) continue;
        std::string value;
        if (row.show == ReportValue::Address) {
            value = FieldRules::FormatPattern(d.Address, row.pattern);
        } else {
            const int entry = items.Item(row.setting);
            if (entry < 0 || entry > MaxCommandEntry) return false;
            const CommandEntry& e = table[entry];
            if (e.Valid == 0) {
                value = row.notRead ? row.notRead : SettingsReportWriter::NotRead;
            } else {
                const std::optional<double> n = e.Value.ToNumber();
                if (!n) return false;
                switch (row.show) {
                case ReportValue::Pattern: value = FieldRules::FormatPattern(*n, row.pattern) + row.unit; break;
                case ReportValue::OnOff: value = LanguageTexts(*n != 0 ? 555 : 556); break;
                case ReportValue::Relay1List: value = ListItem(lists.relay1, *n); break;
                case ReportValue::Relay2List: value = ListItem(lists.relay2, *n); break;
                case ReportValue::AnalogList: value = ListItem(lists.analogOutput, *n); break;
                case ReportValue::Address: break;
                }
            }
        }
        if (!(row.shape == ReportShape::Label ? out.Label(row.text, value) : out.Indented(row.text, value))) return false;
    }
    return true;
}

bool WriteSettingsHead(SettingsReportWriter& out, int device, const SettingItems* items, const ListOptions& lists,
                       std::span<const ReportRow> rows) {
    if (device < 1 || device > MaxDevices) return false;
    const DeviceRecord& d = Devices[device];
    if (d.DeviceWindowOpen == 0 || items == nullptr) return false;
    out.Header(d, CommandTable[device][25].Value.ToText());
    return WriteSettingLines(out, device, *items, lists, rows);
}

void WriteCalibrationLines(SettingsReportWriter& out, int device, const std::string& notCalibrated,
                           std::span<const CalibrationRow> rows) {
    const auto& table = CommandTable[device];
    const auto valid = [&](int e) { return table[e].Valid != 0; };
    std::string when = notCalibrated;
    if (valid(12) && table[12].Value.ToDouble(-1) == 1 && valid(13) && valid(14))
        when = SettingsReportWriter::CalibrationDate(table[13].Value.ToText()) + " - " + table[14].Value.ToText();
    out.Label(579, when);
    for (const CalibrationRow& c : rows) {
        std::string value = SettingsReportWriter::NotRead;
        if (valid(c.entry)) {
            const std::string stored = SettingsReportWriter::CalibrationValue(table[c.entry].Value.ToText());
            value = stored == "N" ? stored : stored + c.unit;
        }
        out.Label(c.text, value);
    }
}

}  // namespace Basic
