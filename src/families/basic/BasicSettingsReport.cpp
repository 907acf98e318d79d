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
                case ReportValue::Pattern: value = FieldRules::FormatPattern(*n, row.pattern); break;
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

}  // namespace Basic
