#pragma once
// The KV 880 multi-mode conductivity controllers (type code "DO880"): the
// engine set-up of a device (command set, fixed entries, setup items, model
// variant), the rules that follow the work mode (entry 46: 0 conductivity,
// 1 concentration, 2 TDS), and the single requests the answer check asks for.
// Plain C++ over the engine's tables; the open windows hear of a new work mode
// through their views. Every procedure takes the device slot 1..31.
#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "families/common/status/SharedEntries.h"
#include "families/common/window/CommandSet.h"

namespace KV880Code {

// The family's command templates (slots 1..38).
extern const std::array<CommandSet::Row, 33> CommandSet880;

// The whole set-up the device window runs when it is created: templates,
// readings, status entries, calibration, identification, model entry, setup
// items, model variant, then the minimum display refresh.
void InitDevEngine(int device);

void InitCommandTemplates(int device);
// Entries 1 and 2: requested as ParamReq1 and ParamReq2, one follow value into 9.
void InitMeasurementEntries(int device);
// Entry 12 (eight follow values 13..20) and 13..20.
void InitCalibrationEntries(int device);
// Entries 162, 168, 170, 173.
void InitIdentificationEntries(int device);
// Entries 46..161 (68 left out) and the codes of the log pages 191..214.
void InitSetupItems(int device);
// The rule of the model variant, the log pages and the firmware step; the
// periodic settings refresh off.
void ApplyModelVariant(int device);

// The eight variants with a rule: the refresh marks, the items they lack and
// whether they drop the minimum-alarm and relay-2-setpoint log columns.
struct VariantRow880 {
    const char* variant;
    std::vector<int> refreshMarks;
    std::vector<int> absent;
    bool dropsSecondColumns;
};
const std::vector<VariantRow880>& ModelVariants880();
const VariantRow880* VariantRowOf(const std::string& variant);

// ---------------------------------------------------------------- work mode

// The work mode as a whole number; nothing while entry 46 holds no number.
std::optional<int> WorkModeOf(int device);

// Everything that follows an accepted work mode, then the open options and
// settings windows are told and the display is marked for a redraw.
void WorkModeChanged(int device);
// Readings polled, labels shown and captioned, bounds, the variant's
// work-mode rule, calibration bounds.
void ApplyWorkMode(int device);
void ApplyReadingRequests(int device);
void SetWorkModeLimits(int device);
void ApplyWorkModeRules(int device);
void SetCalibrationLimits(int device);
// After a second accepted work mode: both readings polled and shown again.
void RestoreReadingRequests(int device);

// ---------------------------------------------------------------- labels

// Main reading and temperature labels shown as their readings are requested
// (when the work mode is known), then the panel redrawn and the log laid out.
void ShowReadingLabels(int device);
// The same for work modes 0..2 only, then the log laid out.
void ShowReadingLabelsForMode(int device);
// Visibility and unit captions by the work mode.
void SetReadingUnitLabels(int device);

// ---------------------------------------------------------------- requests and follow-ups

// The calibration record, high priority.
void RequestCalibrationData(int device);
// Entry 56: entry 68 off, entry 69 on for automatic compensation (0), off for a user value (1).
void ApplyCompensationMode(int device);
// Entry 123: a probe (0) or a transmitter (1) switches the input items; the
// open settings editor enables its controls again.
void ApplyInputType(int device);

}  // namespace KV880Code
