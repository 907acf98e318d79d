#pragma once
// What the analyzer's emulated front panel shows, computed from the device's
// command table: which redraw (and which log writer) the firmware gets, the
// four readings with their formats and units, the controller-mode and
// measuring-state lines, and the four lamps with the panel's blink. Plain C++;
// DevQMA draws what these rules give.
#include <cstdint>
#include <optional>
#include <string>

struct CommandEntry;

namespace QMADisplay {

// The firmware's display rule: nothing is drawn or logged (a firmware never
// identified or not served), or the readings are drawn and logged without or
// with the pH, mV and temperature display flags (entries 175, 176, 177).
enum class FirmwareRule { None, WithoutFlags, WithFlags };
// "1.2x" and "1.3" classes and "1.2a", "1.2b", "1.2e": with flags; "1.1a":
// without; exact comparisons.
FirmwareRule RuleOf(const std::string& version, const std::string& versionClass);

struct Reading {
    bool visible = false;              // value and unit labels
    std::string text;                  // the value label
    std::optional<std::string> unit;   // empty: the unit label keeps its caption
};
struct Readings {
    Reading halogen, pH, temperature, mV;
};
// A reading not requested is hidden; a requested one shows its value in its
// format, ">>>>" when refused as out of range, "----" when never answered, and
// with the flags rule "----" for pH, mV and temperature unless its display
// flag holds 0. tempUnit: the program's unit (1 Fahrenheit).
Readings ComposeReadings(int device, FirmwareRule rule, int16_t tempUnit);

// The controller-mode line (entry 76): text 4836 for 0, 4835 for 2, empty for
// any other value; nothing (the line keeps its text) while the entry is not valid.
std::optional<std::string> ControllerModeText(const CommandEntry& mode);

// The measuring-state line: empty while the analyzer does not answer; nothing
// while entry 10 is not valid; else the text of its value.
std::optional<std::string> MeasuringStateText(int device);
// The language text of a measuring state (0 for none: the line is emptied).
int MeasuringStateTextNumber(int value);

// Colours as 0xRRGGBB.
namespace Colour {
constexpr uint32_t Off = 0x404040, LampGreen = 0x00C000, Red = 0xFF0000, Black = 0x000000,
                   TransferGrey = 0xE0E0E0, TextGreen = 0x00FF00;
}
struct Lamps {
    uint32_t alarm = 0xC0C0C0, dosing = 0xC0C0C0, dosingAB = 0xC0C0C0, sysErr = 0xC0C0C0;
    uint32_t panel = Colour::Black, text = Colour::TextGreen;
};
// One step of the lamps: the transfer and no-answer states, the dosing lamps
// from the status byte (entry 6), then by the controller mode the steady or
// blinking error and alarm lamps. `blinking` is the blink phase; lamps and
// panel keep their colours where the rules leave them.
void UpdateLeds(int device, bool logTransfer, Lamps& lamps, bool& blinking);

}  // namespace QMADisplay
