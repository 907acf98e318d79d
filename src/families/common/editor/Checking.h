#pragma once
// The relay-settings consistency check shared by the settings editors of the
// basic pH, ORP and conductivity families. Before edited settings are sent, every
// active relay's switching band must lie between the minimum and the maximum
// alarm, and two relays acting on opposite sides must not overlap. The check
// shows no message and changes no setting; the caller reports a refusal.
#include <cstdint>
#include <string>

namespace Checking {

// The values read by the last check: settings times 100, rounded half to even.
struct RelayCheckValuesType {
    int16_t R1Mode = 0, R2Mode = 0;
    int32_t R1SetPoint = 0;
    float R2SetPoint = 0;
    int32_t MaxAlarm = 0;
    float MinAlarm = 0;
    int32_t R1Hysteresis = 0;
    float R2Hysteresis = 0;
    int32_t R1Deviation = 0;
    float R2Deviation = 0;
    // Enabled state of the conductivity dialog's relay controls (-1 / 0), written
    // by that dialog, read only by CheckECRelaysConfiguration.
    int16_t R1ModeEnabled = 0, R2ModeEnabled = 0, R1SetPointEnabled = 0, R2SetPointEnabled = 0,
            R1HysteresisEnabled = 0, R2HysteresisEnabled = 0, R1DeviationEnabled = 0,
            R2DeviationEnabled = 0;
};
extern RelayCheckValuesType RelayCheckValues;

// Which relay settings are in use.
struct RelayFlags {
    bool r1Mode = false, r1SetPoint = false, r1Hysteresis = false, r1Deviation = false;
    bool r2Mode = false, r2SetPoint = false, r2Hysteresis = false, r2Deviation = false;
};

// The relay settings as a settings dialog shows them: list positions and texts.
struct RelayTexts {
    int r1ListIndex = 0, r2ListIndex = 0;
    std::string r1SetPoint, r1Hysteresis, r1Deviation;
    std::string r2SetPoint, r2Hysteresis, r2Deviation;
    std::string maxAlarm, minAlarm;
};

enum class RelayCheckResult {
    Consistent,  // no rule broken
    Refused,     // a rule broken
    NotOpen,     // a window the check needs is not open
    NotNumeric,  // a text read did not convert to a number
    Overflow,    // a value times 100 beyond the 32-bit range
};

// The rules on given values. modeOffset is added to each list position (the
// family's relay table: 2 for the pH and ORP variants whose code begins with
// "5", else 0). Leaves what it read in RelayCheckValues.
RelayCheckResult CheckRelayValues(const RelayFlags& flags, const RelayTexts& texts, int modeOffset);

// What a settings dialog offers to the check: its relay fields as it shows
// them (the relay-mode lists' positions, the setpoints, hystereses and
// deviations, the alarms).
class RelayControls {
public:
    virtual ~RelayControls() = default;
    virtual RelayTexts RelayControlTexts() const = 0;
};

// What a device window offers to the check: which relay settings its model has,
// and the family's relay table, which turns a relay-mode list position into the
// mode the rules know (1 below, 2 above, 3 and 4 deviation; 0 off).
class RelaySettings {
public:
    virtual ~RelaySettings() = default;
    virtual RelayFlags RelaySettingFlags() const = 0;
    virtual int RelayModeOffset() const = 0;
};

// The dialog of the pH and ORP families: the device's settings dialog and live
// view must both be open; the live view tells which settings the model has and
// its relay table. True when consistent; false when refused, not checkable or a
// text is not a number (result, when given, tells which).
bool CheckRelaysConfiguration(int deviceNo, RelayCheckResult* result = nullptr);
// The conductivity dialog: only the settings dialog must be open; the flags are
// the enabled flags in RelayCheckValues; no mode offset.
bool CheckECRelaysConfiguration(int deviceNo, RelayCheckResult* result = nullptr);

}  // namespace Checking
