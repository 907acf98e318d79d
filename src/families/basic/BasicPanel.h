#pragma once
// What the basic controllers' device windows compute alike for their front
// panel and their log: the display field of a reading, the status letter that
// some models leave to the window, the lamps and the panel colours by that
// letter, and the cells of a logged sample. A family states its readings and
// where its lamps differ; its window only shows what these give. Plain C++ over
// the engine's tables.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "families/basic/BasicSettings.h"

namespace Basic {

// ---------------------------------------------------------------- engine set-up

// A command-table entry's bounds.
struct EntryLimits {
    int entry;
    int minimum, maximum;
};

// The entries every basic controller sets alike: readings 1..3 (each followed
// by the status letter, entry 9), the calibration record (entry 12 followed by
// its date 13, time 14 and the values from 15 on, of the value types given),
// the identification 25, and the bounds given.
void SetUpEngineEntries(int device, std::span<const int16_t> calibrationValueTypes, std::span<const EntryLimits> limits);
// Raises the device's display period to the engine's minimum (which sets its
// status period too); the last step of a window's engine set-up.
void RaisePollPeriods(int device);

// ---------------------------------------------------------------- display

struct DisplayField {
    bool visible = true;
    std::string text;
    std::optional<std::string> unit;  // empty: the unit label keeps its caption
};
// A reading: hidden when not requested; its value to `decimals` when valid,
// else `refused` when the last answer was refused, else `none`.
DisplayField ReadingField(int device, int entry, int decimals, const char* refused, const char* none);
// The temperature (entry 3) to one decimal, in Fahrenheit when tempUnit is 1,
// with its unit once it is valid.
DisplayField TemperatureField(int device, int16_t tempUnit);

// ---------------------------------------------------------------- status and lamps

// Colours as 0xRRGGBB.
namespace Colour {
constexpr uint32_t LightGrey = 0xC0C0C0, DarkGrey = 0x404040, Green = 0x00C000, Red = 0xFF0000,
                   Black = 0x000000, TransferGrey = 0xE0E0E0, TextGreen = 0x00FF00;
}
struct PanelColours {
    uint32_t controlLamp = Colour::LightGrey, alarmLamp = Colour::LightGrey, panel = Colour::Black,
             text = Colour::TextGreen;
};

// Where a family's lamps differ.
struct LampRules {
    // The reading the alarms watch.
    int readingEntry = 1;
    // The type codes (separated by blanks) whose status letter the window
    // derives; the others send it after each reading.
    const char* derivingTypes = "";
    // "N" lights the control lamp green and the alarm lamp red only while the
    // control-enable setting is valid and reads 0 (else both are off), rather
    // than always.
    bool notEnabledNeedsSetting = false;
    // The lamps go off unless the device is connected as well as answering.
    bool needsConnected = false;
    // Letters that light the lamps as another one does, as pairs separated by
    // blanks ("MN": "M" lights them as "N"); a letter of a pair may also mean
    // something else to the family's answer check.
    const char* sameLamps = "";
    // The lamps follow the letter stored last even while the entry is not
    // valid (a later answer refused), rather than keeping what they showed.
    bool lastStoredLetter = false;
};

// "E" when the reading is not requested, has had no answer, or the control
// enable or an alarm is not known; "N" when control is not enabled; "A" when
// the reading lies outside the alarms; else "C".
std::string DeriveStatusLetter(int device, const SettingItems& items, int readingEntry);

// One second of the lamps: derives the letter where the model needs it, then
// colours lamps and panel from entry 9. `colours` keeps what it had where the
// letter is not known yet; `blinking` is the flash phase of an alarm.
void UpdateLeds(int device, const SettingItems& items, const LampRules& rules, bool logTransfer, PanelColours& colours,
                bool& blinking);

// ---------------------------------------------------------------- log records

// A reading's cell: " -- " unless it is requested, valid and not refused.
std::string ReadingCell(int device, int entry, int decimals, bool fahrenheit = false);
// A setting's cell: nothing when the model lacks it, " -- " while it is not
// valid, else its value to `decimals`.
std::optional<std::string> SettingCell(int device, int item, int decimals);
// The grid row of a sample: the cells joined by TAB characters.
std::string GridRowText(std::span<const std::optional<std::string>> row);

}  // namespace Basic
