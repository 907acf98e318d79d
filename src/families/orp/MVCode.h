#pragma once
// The ORP (mV) controllers (type codes "UM730", "UM732", "UKV52"): their command
// set and engine set-up, the per-variant numbering of their settings, the checks
// of every answer, the display texts, the status letter and lamps, and the row
// of a log sample. Plain C++ over the engine's tables and the basic
// controllers' layer; the device window DevMV shows what these compute.
#include <cstdint>
#include <span>
#include <string>

#include "families/basic/BasicFamily.h"
#include "families/basic/BasicSettings.h"
#include "families/common/CommandSet.h"

namespace MVCode {

using Basic::SettingItems;
using Basic::SettingSpec;

// ---------------------------------------------------------------- model variants

// The rows of the family's variant table.
enum MVVariant : int {
    MV730_112, MV730_122, KV52_122, MV732_113, MV732_123, MV732_322, MV732_323, MV732_523
};

// The family's variants, their choice by type code and variant code, and the
// widths, scales and ranges of their settings.
const Basic::FamilyTable& Family();
// All the family's rules: the table, the engine set-up, the answers, the lamps
// (the UM730 and UKV52 letters derived by the window; "N" lights the lamps only
// while the control-enable setting is known to be 0) and the log row (the mV
// as a whole number, the temperature to one decimal, the settings as whole
// numbers, no relay 2, the remarks never written).
const Basic::FamilyRules& Rules();

// The row chosen by type code and variant code (both compared exactly); -1
// when none applies.
int ChooseVariant(const std::string& typeCode, const std::string& variantCode);
// Lays the row's settings out in the device's entries 46.. and publishes them
// in the items; every row but the KV 52's also clears the device's relay-2
// log column. False (nothing done) for a row that is none.
bool RunVariantProcedure(int row, int device, SettingItems& items);
SettingSpec SpecOf(int row, int setting);

// ---------------------------------------------------------------- engine set-up

// The family's command templates, slots 1..18.
std::span<const CommandSet::Row> CommandSetMV();

// Templates 1..18, entries 1..3, 9, 12..17, 25, the requested readings, the
// variant set-up and the polling periods of the device.
void InitDevEngine(int device, SettingItems& items);
// Entries 2 and 3 requested from ParamReq2 and ParamReq3 of the device.
void InitMeasParams(int device);

// ---------------------------------------------------------------- answers

// Checks a value of the entry for the device and, with update, stores it: the
// answer kinds of the basic controllers with this family's calibration values
// 15..17 and its status letters C, A, N and E (one letter; any other text is
// refused and leaves entry 9 as it was).
bool Valid(int paramIndex, std::string& pValue, int device, bool update, const SettingItems& items);

// ---------------------------------------------------------------- display

using Basic::DisplayField;
struct DisplayTexts {
    DisplayField mV, temperature;
};
// What the display shows for the device's two readings: the mV as a whole
// number, the temperature to one decimal.
DisplayTexts ComposeDisplay(int device, int16_t tempUnit);

namespace Colour = Basic::Colour;

}  // namespace MVCode
