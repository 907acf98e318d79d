/*
 * Runs a basic family's rules against the engine's tables. InitDevEngine does the set-up: it
 * writes the command templates, prepares the entries, copies the reading requests, lays out the
 * variant chosen by the device's codes and then raises the poll periods. ComposeLogRow later
 * builds a sample from the same tables, using the item numbers held in SettingItems.
 */
#include "families/basic/BasicFamily.h"

#include "engine/EngineState.h"

namespace Basic {

namespace {
// Reading k uses element k - 1, so a family's readings must lie in 1..3.
constexpr int16_t DeviceRecord::* ReadingRequests[] = {&DeviceRecord::ParamReq1, &DeviceRecord::ParamReq2,
                                                        &DeviceRecord::ParamReq3};
}  // namespace

std::vector<CommandSet::Row> CommandRows(const EngineSetUp& engine) {
    using R = CommandSet::Row;
    std::vector<R> rows{{1, "MDR", TemplateType::Identification, 2000, 25, 25}};
    // Slots run on without gaps: with three readings these take 2..4, CAR to GET take 5..8 and the
    // keys 9..19. readingCommands must be at least as long as readings, since k indexes both.
    int16_t slot = 2;
    for (size_t k = 0; k < engine.readings.size(); ++k)
        rows.push_back({slot++, engine.readingCommands[k], TemplateType::Measurement, 1000, 16,
                        static_cast<int16_t>(engine.readings[k])});
    rows.push_back({slot++, "CAR", TemplateType::Calibration, 7000, 50, 12});
    rows.push_back({slot++, "PWD", TemplateType::Password, 1500, 16, 43});
    rows.push_back({slot++, "SET", TemplateType::SetSetting, 2000, 40, CommandSet::KeepCode});
    rows.push_back({slot++, "GET", TemplateType::GetSetting, 2000, 35, CommandSet::KeepCode});
    static constexpr const char* Keys[] = {"KUP", "KST", "KRG", "KDW", "KDS", "KCL",
                                           "KCF", "KCD", "K02", "K01", "K00"};
    // The order of Keys fixes the codes, from KUP 28 to K00 38, and KeyCodeOfButton relies on
    // these numbers.
    int16_t code = 28;
    for (const char* key : Keys) rows.push_back({slot++, key, TemplateType::Key, 2000, 7, code++});
    return rows;
}

bool RunVariant(const FamilyRules& rules, int row, int device, SettingItems& items) {
    if (!LayOut(rules.table, row, device, items)) return false;
    // The set is tested by row number: with the value 4, only row 2 clears the column.
    if (rules.clearRelay2Column >> row & 1u) Devices.at(static_cast<size_t>(device)).R2SetPointShow = 0;
    return true;
}

void InitMeasParams(const FamilyRules& rules, int device) {
    const DeviceRecord& r = Devices.at(static_cast<size_t>(device));
    for (int k : rules.engine.readings)
        CommandTable.at(static_cast<size_t>(device)).at(static_cast<size_t>(k)).Requested = r.*ReadingRequests[k - 1];
}

void InitDevEngine(const FamilyRules& rules, int device, SettingItems& items) {
    CommandSet::Write(device, CommandRows(rules.engine));
    SetUpEngineEntries(device, rules.engine.calibrationValueTypes, rules.engine.limits);
    InitMeasParams(rules, device);
    const DeviceRecord& r = Devices.at(static_cast<size_t>(device));
    RunVariant(rules, ChooseVariant(rules.table, r.DeviceType, r.DeviceModel), device, items);
    RaisePollPeriods(device);
}

LogRow ComposeLogRow(const FamilyRules& rules, int device, const SettingItems& items, int16_t tempUnit) {
    LogRow row;
    const auto& table = CommandTable.at(static_cast<size_t>(device));
    row[0] = table.at(182).Value.ToText();
    row[1] = table.at(183).Value.ToText();
    // Nine cells leave room for at most three readings: 2 + 3 + 4. With two readings the settings
    // take cells 4..7 and cell 8 stays empty.
    size_t cell = 2;
    for (const ReadingColumn& c : rules.log.readings)
        row[cell++] = ReadingCell(device, c.entry, c.decimals, c.temperature && tempUnit == 1);
    for (int item : {items.MaxAlarmItem, items.MinAlarmItem, items.R1SetPointItem, items.R2SetPointItem})
        row[cell++] = SettingCell(device, item, rules.log.settingDecimals);
    return row;
}

}  // namespace Basic
