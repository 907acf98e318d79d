#pragma once
// The basic pH controllers (type codes "ZI640", "ZO642", "UKV51"): their command
// set and engine set-up, the per-variant numbering of their settings, the checks
// of every answer, the display texts, the status letter and lamps, and the row of
// a log sample. Plain C++ over the engine's tables; the device window DevPH
// shows what these procedures compute.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "families/basic/BasicFamily.h"
#include "families/basic/BasicSettings.h"
#include "platform/Clock.h"

namespace PHCode {

using Basic::AbsentItem;
using Basic::FirstSettingEntry;
using Basic::Setting;
using enum Basic::Setting;
using Basic::SettingCode;
using Basic::SettingItems;
using Basic::SettingLimits;

// ---------------------------------------------------------------- model variants

// The rows of the family's variant table.
enum PHVariant : int {
    PH640_112, PH640_122, PH640_212, PH640_222, PH642_113, PH642_115, PH642_123, PH642_213,
    PH642_223, PH642_322, PH642_323, PH642_422, PH642_423, PH642_523, KV51_222, KV51_523
};

// The family's variants, their choice by type code and variant code, and the
// widths, scales and ranges of their settings.
const Basic::FamilyTable& Family();
// All the family's rules: the table, the engine set-up, the answers, the lamps
// and the log row.
const Basic::FamilyRules& Rules();

// The row chosen by type code and variant code (both compared exactly); -1
// when none applies.
int ChooseVariant(const std::string& typeCode, const std::string& variantCode);

// ---------------------------------------------------------------- engine set-up

// Templates 1..19, entries 1..3, 9, 12..20, 25, the requested readings, the
// variant set-up and the polling periods of the device.
void InitDevEngine(int device, SettingItems& items);

// ---------------------------------------------------------------- answers

// Checks a value of the entry for the device and, with update, stores it: the
// answer kinds of the basic controllers (families/basic/BasicAnswers.h) with
// this family's calibration values 15..20 and its period checked as minutes
// and seconds.
bool Valid(int paramIndex, std::string& pValue, int device, bool update, const SettingItems& items);

// ---------------------------------------------------------------- display

using Basic::DisplayField;
struct DisplayTexts {
    DisplayField pH, mV, temperature;
};
// What the display shows for the device's three readings.
DisplayTexts ComposeDisplay(int device, int16_t tempUnit);

// The letter the window derives, its lamps and the log row are the basic
// layer's (families/basic/BasicPanel.h, BasicFamily.h) with Rules().

namespace Colour = Basic::Colour;
using Basic::PanelColours;

}  // namespace PHCode
