#pragma once
// The ORP (mV) controllers (type codes "UM730", "UM732", "UKV52"): their command
// set and engine set-up, the per-variant numbering of their settings, the checks
// of every answer, the display texts, the status letter and lamps, and the row
// of a log sample. Plain C++ over the engine's tables and the basic
// controllers' layer; the device window DevMV shows what these compute.
#include <cstdint>
#include <string>
#include <vector>

#include "families/basic/BasicFamily.h"
#include "families/basic/BasicSettings.h"
#include "families/common/window/CommandSet.h"

namespace MVCode {

using Basic::SettingItems;
using Basic::SettingLimits;

// ---------------------------------------------------------------- model variants

// The rows of the family's variant table.
enum MVVariant : int {
    MV730_112, MV730_122, KV52_122, MV732_113, MV732_123, MV732_322, MV732_323, MV732_523
};

// The family's variants, their choice by type code and variant code, and the
// widths, scales and ranges of their settings.
const Basic::FamilyTable& Family();
// All the family's rules: the table, the engine set-up (templates 1..18,
// entries 1..3, 9, 12..17, 25, readings 2 and 3 requested from ParamReq2 and
// ParamReq3), the answers (calibration values 15..17 that may read "N",
// exactly one status letter of C, A, N, E), the lamps
// (the UM730 and UKV52 letters derived by the window; "N" lights the lamps only
// while the control-enable setting is known to be 0) and the log row (the mV
// as a whole number, the temperature to one decimal, the settings as whole
// numbers, no relay 2, the remarks never written).
const Basic::FamilyRules& Rules();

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
