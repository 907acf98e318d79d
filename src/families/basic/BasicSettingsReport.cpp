/*
 * Turns a device's command table into the lines of a printable report, driven by tables of rows.
 * WriteSettingsHead checks the device number and its window, writes the header and hands over to
 * WriteSettingLines, which finds each row's entry, skips what the model lacks, formats the value
 * and passes it to the writer. WriteCalibrationLines is a separate step that indexes the table
 * without checking the device number, so its caller must pass a valid one. The table and device
 * record are only read here; output goes through the writer passed in.
 */
#include "families/basic/BasicSettingsReport.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <optional>

#include "engine/EngineState.h"
#include "families/common/editor/FieldRules.h"
#include "families/common/editor/SettingsReportWriter.h"
#include "platform/TextHelpers.h"
#include "registry/DeviceRecord.h"
#include "services/LanguageTexts.h"

namespace Basic {

namespace {

// The option of a list whose index is the value; an index the list lacks shows
// the stored number itself.
std::string ListItem(const std::vector<std::string>& list, double value) {
    // The range is tested before the cast, so a negative or too large value never becomes an
    // index. With three items, 2 gives the last one, while 3, -1 and 1.5 come out as numbers.
    if (value >= 0 && value < static_cast<double>(list.size()) && value == std::floor(value))
        return list[static_cast<size_t>(value)];
    return FieldRules::GeneralForm(value);
}

// A family's own entries are present while none is in State 0.
bool OwnEntriesPresent(const DeviceCommandTable& table, int entry, int span) {
    // One entry in State 0 is enough to hide the whole row, so a date with only two of its three
    // parts is left out. The caller has already checked that the span lies within the table.
    for (int k = 0; k < span; ++k)
        if (table[static_cast<size_t>(entry + k)].State == 0) return false;
    return true;
}

// The date of a day, month and year in three consecutive entries, in the
// user's short date form; empty while one of them is not valid.
std::string DateOf(const DeviceCommandTable& table, int entry) {
    int part[3] = {};
    for (int k = 0; k < 3; ++k) {
        const CommandEntry& e = table[static_cast<size_t>(entry + k)];
        const std::optional<double> n = e.Value.ToNumber();
        if (e.Valid == 0 || !n) return "";
        part[k] = static_cast<int>(*n);
    }
    char stored[16];
    // Parts 5, 3 and 2024 become "05/03/2024", day first, which is the form handed to
    // CalibrationDate.
    std::snprintf(stored, sizeof stored, "%02d/%02d/%04d", part[0], part[1], part[2]);
    return SettingsReportWriter::CalibrationDate(stored);
}

}  // namespace

bool WriteSettingLines(SettingsReportWriter& out, int device, const SettingItems& items, const ListOptions& lists,
                       std::span<const ReportRow> rows) {
    const DeviceRecord& d = Devices[device];
    const auto& table = CommandTable[device];
    for (const ReportRow& row : rows) {
        const int entry = row.setting >= 0 ? items.Item(row.setting) : row.entry;
        const int span = row.show == ReportValue::Date ? 3 : 1;
        // This test must come before the presence test, because OwnEntriesPresent indexes the
        // table. A date also needs its third entry in range: at entry 40 it reads up to 42. An
        // address row is exempt because its value comes from the device record.
        if (row.show != ReportValue::Address && (entry < 0 || entry + span - 1 > MaxCommandEntry)) return false;
        if (row.setting >= 0 ? !items.Present(row.setting) : !OwnEntriesPresent(table, entry, span)) continue;
        std::string value;
        if (row.show == ReportValue::Address) {
            value = FieldRules::FormatPattern(d.Address, row.pattern);
        } else if (row.show == ReportValue::Date) {
            value = DateOf(table, entry);
            if (value.empty()) value = row.notRead ? row.notRead : SettingsReportWriter::NotRead;
        } else {
            const CommandEntry& e = table[entry];
            if (e.Valid == 0) {
                value = row.notRead ? row.notRead : SettingsReportWriter::NotRead;
            } else {
                const std::optional<double> n = e.Value.ToNumber();
                // A valid entry whose value is not a number ends the report, whereas an entry not
                // yet read gets a placeholder and the loop goes on.
                if (!n) return false;
                switch (row.show) {
                case ReportValue::Pattern: value = FieldRules::FormatPattern(*n, row.pattern); break;
                case ReportValue::OnOff: value = LanguageTexts(*n != 0 ? 555 : 556); break;
                case ReportValue::Relay1List: value = ListItem(lists.relay1, *n); break;
                case ReportValue::Relay2List: value = ListItem(lists.relay2, *n); break;
                case ReportValue::AnalogList: value = ListItem(lists.analogOutput, *n); break;
                case ReportValue::RangeList:
                    // Range values count from 1 and list items from 0, so value 1 picks item 0.
                    value = TextHelpers::TrimLeft(ListItem(lists.range, *n - 1), " ");
                    break;
                // With a textBase of 700, value 2 shows language text 702; a fraction is cut off.
                case ReportValue::TextOfValue: value = LanguageTexts(row.textBase + static_cast<int>(*n)); break;
                case ReportValue::Ranged:
                case ReportValue::RangedBare:
                    if (lists.rangePattern.empty()) {
                        value = FieldRules::GeneralForm(*n);
                    } else {
                        value = FieldRules::FormatPattern(*n, lists.rangePattern);
                        if (row.show == ReportValue::Ranged) value += lists.rangeUnit;
                    }
                    break;
                case ReportValue::Address:
                case ReportValue::Date: break;
                }
                // Only a value that was read gets the suffix. Placeholders, addresses and dates go
                // out without it.
                value += row.suffix;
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
    // An open window is required as well as the items, and both are tested before the header so
    // that a refusal leaves the writer untouched.
    if (d.DeviceWindowOpen == 0 || items == nullptr) return false;
    out.Header(d, CommandTable[device][25].Value.ToText());
    return WriteSettingLines(out, device, *items, lists, rows);
}

void WriteCalibrationLines(SettingsReportWriter& out, int device, const std::string& notCalibrated,
                           std::span<const CalibrationRow> rows) {
    const auto& table = CommandTable[device];
    const auto valid = [&](int e) { return table[e].Valid != 0; };
    std::string when = notCalibrated;
    // The calibrated flag, the date and the time must all be valid; if one is missing, the whole
    // text stays notCalibrated rather than showing half a date.
    if (valid(12) && table[12].Value.ToDouble(-1) == 1 && valid(13) && valid(14))
        when = SettingsReportWriter::CalibrationDate(table[13].Value.ToText()) + " - " + table[14].Value.ToText();
    out.Label(579, when);
    for (const CalibrationRow& c : rows) {
        // The placeholder stands unless the entry is valid, so a row keeps its line even when its
        // value was not read.
        std::string value = SettingsReportWriter::NotRead;
        if (valid(c.entry)) {
            const std::string stored = SettingsReportWriter::CalibrationValue(table[c.entry].Value.ToText());
            value = stored == "N" ? stored : stored + c.unit;
        }
        out.Label(c.text, value);
    }
}

}  // namespace Basic
