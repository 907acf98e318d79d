#pragma once
// The KV 671 pH/ORP controllers (type codes "DI671" and "FKV55"): the engine
// set-up of a device (templates, fixed entries, setup codes, model variant,
// firmware-dependent entries), the rules that follow the measure mode and the
// input type, the single requests, the relay thresholds of a log row, the
// relay-function cache and the reload of a device window's log grid. Plain C++
// over the engine's tables; the windows show what these procedures leave there.
// Every procedure takes the device slot 1..31.
#include <array>
#include <optional>
#include <string>

#include "engine/Variant.h"
#include "families/common/editor/RelayChecks.h"

namespace pH671Code {

// ---------------------------------------------------------------- engine set-up

// The whole set-up a KV 671 device window runs when it is created, in order:
// templates, readings, status entries, calibration, identification, model
// entry, setup codes, model variant, then the polling set-up.
void InitDevEngine(int device);

void InitCommandTemplates(int device);
// Entries 1..3: requested as the record's ParamReq1..3; one follow value into 9.
void InitMeasurementEntries(int device);
// Entries 167, 166, 153, 161, 34.
void InitIdentificationEntries(int device);
// Entries 46..149 from SetupCodes671 (present, state 3) and the log-page codes.
void InitSetupEntries(int device);
// Removes what the model variant lacks, marks the entries read on a refresh,
// clears log-column flags, marks the log pages and settles E21, U00, U01.
void InitModelVariant(int device);
// E21, U00, U01: state 3 from firmware 31 on, else 0; never requested here.
void InitFirmwareEntries(int device);

// The firmware number of a version text: the number at its start, blanks
// skipped; 0 when the text does not start with a number.
using RelayChecks::FirmwareNumber;
double FirmwareOf(int device);

// ---------------------------------------------------------------- measure mode and input type

// The value of entry 46 when it reads as a number (0 pH, 1 ORP, or another).
std::optional<double> MeasureModeOf(int device);

// Requested flags of readings 1..3: ORP only the mV reading, pH as ParamReq1..3.
void SetReadingRequests(int device);
// Limits of the calibration values 15..20 for the mode.
void SetCalibrationLimits(int device);
// Scales, widths and limits of MeasureModeLimits671 for the mode.
void SetMeasureModeLimits(int device);
// The measure-mode rule of the device's type code and variant; clears
// ReqInstrSetting whatever it finds.
void ApplyMeasureModeVariantRules(int device);
// E21, U00, U01 shown in pH mode from firmware 31 on.
void ApplyFirmwareMeasureModeRule(int device);
// The input-type rule: probe != 0 for a probe, 0 for a transmitter. Then the
// open settings window enables its controls again from the request flags.
void ApplyInputType(int device, int probe);

// ---------------------------------------------------------------- single requests

// The command-table entries of C00 (control on/off) and of the relay functions
// O01..O04 in the device's own family's table (KV 671, KV 880, KV 676).
int ControlEntryOf(int device);
std::array<int, 4> RelayFunctionEntriesOf(int device);

// A get of G00, high priority. Nothing when the device has no get template.
void RequestMeasureMode(int device);
// A get of C00, high priority.
void RequestControlEnable(int device);
// The password, then a set of C00 to 1 (on != 0) or 0, high priority.
void SendControlEnable(int device, int on);
// The calibration record command, high priority.
void RequestCalibrationData(int device);

// The special-options window's "Control Status" warning: shown in red with
// language text 4734 while control is off; nothing to change while C00 holds no
// valid value or a value other than 0 or 1.
struct ControlStatusLabel {
    bool visible = false;
    std::string caption;
};
std::optional<ControlStatusLabel> ControlStatusLabelState(int device);

// ---------------------------------------------------------------- relay functions and thresholds

// Keeps the device's relay functions O01..O04 as read; each device has its own.
void CacheRelayFunctions(int device);
// What the device's last fill left (0 for a device never filled), and the
// forgetting of every device's (program-state reset): the shared cache.
using RelayChecks::CachedRelayFunctions;
using RelayChecks::ClearRelayFunctionCache;

// The alarm threshold of a relay for a log row from the values of its offset,
// setpoint, relay mode and the measure mode: mode 0 "-4" (pH) / "-2000" (ORP) /
// "0", modes 1 and 3 setpoint + offset, 2 and 4 setpoint - offset, else "0".
std::string ComputeRelayThreshold(const Variant& offset, const Variant& setpoint, const Variant& relayMode,
                                  const Variant& measureMode);

// ---------------------------------------------------------------- log grid

// Refills the open device window's log grid from its workbook's data sheet for
// the measure mode (pH rows ten fields, ORP rows eight with blanks in the pH and
// temperature columns) and updates the records count.
void ReloadLogGrid(int device);

}  // namespace pH671Code
