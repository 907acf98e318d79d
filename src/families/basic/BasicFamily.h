#pragma once
// A basic controller family's rules as one piece of data: its variant table,
// its command templates and engine entries, its answer map, its lamps and the
// layout of a logged sample. The engine set-up, the variant procedures and
// the sample row of every basic family are the ones below, run on its rules.
// Plain C++ over the engine's tables.
#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "families/basic/BasicAnswers.h"
#include "families/basic/BasicPanel.h"
#include "families/basic/BasicSettings.h"
#include "families/common/window/CommandSet.h"

namespace Basic {

// What the engine set-up writes besides the variant's settings.
struct EngineSetUp {
    // The readings polled (entries 1..3), each requested from the record's
    // ParamReq of its number, and the command that reads each.
    std::span<const int> readings;
    std::span<const char* const> readingCommands;
    // Entries 15.. of the calibration record, by their value types.
    std::span<const int16_t> calibrationValueTypes;
    std::span<const EntryLimits> limits;
};

// The command templates of a basic controller, from slot 1: the identification
// "MDR", one measurement per reading, the calibration record "CAR", the
// password "PWD", "SET" and "GET", and the eleven keys (entries 28..38).
std::vector<CommandSet::Row> CommandRows(const EngineSetUp& engine);

// A reading's column of a logged sample.
struct ReadingColumn {
    int entry, decimals;
    bool temperature = false;  // in Fahrenheit when the program shows it so
};
struct LogLayout {
    std::span<const ReadingColumn> readings;
    int settingDecimals;
};

struct FamilyRules {
    const FamilyTable& table;
    EngineSetUp engine;
    AnswerMap answers;
    LampRules lamps;
    LogLayout log;
    // The variants that clear the device's relay-2 log column when they are laid out.
    VariantSet clearRelay2Column = 0;
};

// The variant's procedure: its settings laid out (LayOut) and, where the rules
// say so, the relay-2 log column cleared. False, nothing done, for no row.
bool RunVariant(const FamilyRules& rules, int row, int device, SettingItems& items);

// The device's reading requests copied from its record.
void InitMeasParams(const FamilyRules& rules, int device);

// The window's engine set-up: the templates, the entries, the reading
// requests, the variant the device's codes choose, the poll periods.
void InitDevEngine(const FamilyRules& rules, int device, SettingItems& items);

// The cells of a sample: the date and time of the last accepted reading, the
// readings, then the maximum and minimum alarms and the relay 1 and relay 2
// setpoints (absent where the model lacks them); the rest not written.
using LogRow = std::array<std::optional<std::string>, 9>;
LogRow ComposeLogRow(const FamilyRules& rules, int device, const SettingItems& items, int16_t tempUnit);

}  // namespace Basic
