#pragma once
// The KV 676 controllers with exchangeable probes (type code "KV676", variants
// "0540" and "0320"): the engine set-up of a device (command set, readings,
// status words, display image, setup dictionary, variant rules), the value of
// a set command, the decoders of the status and alarm words, and what the
// family keeps per device about its probe and its remote-editing state. Plain
// C++ over the engine's tables; the windows draw what these leave. Every
// procedure takes the device slot 1..31.
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "families/common/window/CommandSet.h"
#include "families/k676/SetupCodes676.h"

namespace pH676Code {

// ---------------------------------------------------------------- command set

// Slots 1..22 and 31; the two remote-mode rows differ only in their slot (19
// switches remote mode on, 20 off).
namespace Template {
constexpr int Identification = 1, Set = 8, Get = 9, FirstKey = 10, RemoteOn = 19, RemoteOff = 20, Update = 21,
              Save = 22, Image = 31;
}
// The key command codes, in key order (KU0, KU1, KU2, KME, KUP, KHE, KES, KDW, KRH).
constexpr int FirstKeyCode = 28, KeyCount = 9;

// ---------------------------------------------------------------- engine set-up

// The whole set-up in order: templates, readings, status entries, the
// identification entry, the dictionary, the variant rules, then the display
// period raised to the refresh time + 5 s.
void InitDevEngine(int device);
void InitCommandTemplates(int device);
// Entries 1..4 polled (one follow value into 9) and the record's reading
// flags; reading 2 shown only with NeedmVOnLCD.
void InitMeasurementEntries(int device);
// Entries 1..4 no longer requested.
void DisableMeasurementEntries(int device);
// Entries 7 (status text "0000000000"), 8 (0..2147483647) and 10 (not requested).
void InitStatusEntries(int device);
// Entries 7, 10 and 8 requested and supported (the keypad session).
void EnableRemoteKeypadEntries(int device);

// The capability bytes of a variant: measuring channels, relays, analog
// outputs, digital inputs (bytes 0, 3, 11, 13) among the others.
namespace Capability {
constexpr int Channels = 0, Relays = 3, AnalogOutputs = 11, DigitalInputs = 13;
}
// ReqInstrSetting cleared; for "0540" and "0320" the capability bytes, five
// commands a turn, entries 47 and 58 re-read on a refresh, the probe
// information 204..233 polled, channel 2's setpoints and alarms absent. Any
// other variant changes nothing more.
void InitModelVariant(int device);
// Whether the variant has a row in the family's variant table ("0540", "0320").
bool KnownVariant(const std::string& variant);

// ---------------------------------------------------------------- set commands

// The value part of a set command: the value text and the checksum of address,
// mnemonic, code and value (the engine's rule for the dialect, which also
// turns a numeric value's decimal comma into "." in place).
std::string BuildSetPayload(int device, int templateEntry, int settingEntry, std::string& valueText);

// ---------------------------------------------------------------- status and alarm words

// Word A: relay 0 bit 15, relays 1..4 bits 8..11 (any other relay: 0).
int16_t IsRelayOn(int device, int relay);
int16_t IsAlarmRelayOn(int device);        // A bit 12
uint8_t GetControlRelayState(int device);  // A bits 13 (1) and 14 (2)
// Word B.
int16_t IsHoldOn(int device);              // bit 3
int16_t IsProbeChanged(int device);        // bit 1 or 2
int16_t IsSetupUpdateNeeded(int device);   // bit 4
// 2 when bit 10 is clear, 1 with bit 10 alone, 0 with bits 10 and 11. A word
// that cannot be read (none, or no hexadecimal number) gives 0, the neutral
// result of every decoder; the controller itself refuses a SET outside remote mode.
uint8_t GetRemoteStatus(int device);
int16_t IsStatusB0Or7Set(int device);
int16_t IsStatusB12Set(int device);
int16_t IsStatusB15Set(int device);
uint8_t GetStatusB14Code(int device);      // 2 with bit 14, else 0
// The alarm word (entry 8) bit n; an empty or unreadable word counts as 0.
int16_t IsAlarmBitSet(int device, int bit);
// The alarms the special options list, in list order: bit and language text.
struct AlarmText {
    int bit;
    int text;
};
extern const std::array<AlarmText, 14> AlarmList;
constexpr int NoProbeBit = 19, ProbeMissingBit = 14;

// One get of G12 (the serial number), high priority.
void RequestG12Setting(int device);

// ---------------------------------------------------------------- the probe

// The four readings a probe describes, in the order of their blocks
// (F10..F15, F16..F21, F22..F27, F28..F33).
enum class Reading { Primary, Temperature, Aux1, Aux2 };
// The command-table entry of the reading (1, 3, 2, 4).
int ReadingEntry(Reading r);
// The first entry of the reading's block of six: name, lower limit, upper
// limit, unit, a number kept as it comes, the resolution.
int BlockEntry(Reading r);
// The entry holding the reading's resolution (F15, F21, F27, F33): the display
// takes its number format from it, and so does the settings editor.
int ResolutionEntry(Reading r);
// The number format of a resolution: 1 "###0", 0.1 "###0.0", 0.01 "###0.00";
// empty for any other value.
std::string FormatOfResolution(double resolution);

// The 29 entries of the probe information: 47, 58, 205..230, 233.
const std::array<int, 29>& ProbeInfoEntries();
// A get of each, in order, high priority; each counts as awaited until it comes.
void PH676_RequestProbeInfo(int device);

// What the family keeps per device while its window is open.
struct ReadingDescription {
    std::string name, unit, format = "####.00";
};
struct DeviceState676 {
    uint8_t RemoteStatus = 2;
    bool hasNoProbeStatus = false;
    bool probeParamsLoaded = false;
    bool loadingProbeParamsMsg = false;
    bool settingsReloadPending = false;
    // The controller refused the last remote-mode request (REM): the device's
    // password is not the controller's, or its remote control is disabled.
    bool remoteRefused = false;
    std::array<ReadingDescription, 4> readings;  // by Reading
    ReadingDescription& Of(Reading r) { return readings[static_cast<size_t>(r)]; }
};
DeviceState676& State(int device);
// The state a window starts with (its load); probeParamsLoaded and
// loadingProbeParamsMsg keep what they held.
void StartWindowState(int device);

}  // namespace pH676Code
