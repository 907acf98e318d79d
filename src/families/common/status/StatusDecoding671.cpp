/*
 * Turns the stored status and alarm words into flags, small states, alarm texts and display
 * captions. Every decoder goes through Word, which reads the command table afresh on each call, so
 * no state is kept here and results follow the last stored value. ActiveAlarmLines and
 * DisplayMessageLines build their texts from those decoders, and UpdateLcdMessages passes the
 * captions on to a view.
 */
#include "families/common/status/StatusDecoding671.h"

#include <cmath>
#include <stdexcept>

#include "engine/EngineState.h"
#include "services/LanguageTexts.h"

namespace pH671Code {

namespace {

// The language texts the code below writes.
namespace Txt {
constexpr int HoldOutput = 71;   // "HOLD OUTPUT"
constexpr int SetupView = 72;    // "SETUP (VIEW)"
constexpr int Setup = 73;        // "SETUP"
constexpr int Calibration = 74;  // "CALIBRATION"
constexpr int Hold = 75;         // "HOLD"
}  // namespace Txt

constexpr int StatusEntry = 7;
constexpr int AlarmEntry = 8;

int32_t Word(int device, int entry) {
    std::optional<double> v = CommandTable.at(device).at(entry).Value.ToNumber();
    // An empty optional or a number outside the 32-bit range throws, so a missing word is not
    // mistaken for one with all bits clear.
    if (!v || *v < -2147483648.0 || *v > 2147483647.0) throw std::invalid_argument("the word is no number");
    return static_cast<int32_t>(std::llround(*v));
}

int16_t Flag(bool set) { return set ? -1 : 0; }
int16_t StatusBit(int device, int bit) { return Flag(((Word(device, StatusEntry) >> bit) & 1) != 0); }

// A two-bit state: the higher bit first.
int TwoBitState(int device, int high, int low) {
    int32_t w = Word(device, StatusEntry);
    // The low bit counts only while the high one is set. For bits 10 and 9, 512 gives 0, 1024
    // gives 1 and 1536 gives 2.
    if (((w >> high) & 1) == 0) return 0;
    return ((w >> low) & 1) == 0 ? 1 : 2;
}

bool Is910(int device) { return Devices.at(device).DeviceModel == "910"; }

}  // namespace

int16_t IsGreenLedOn(int device) { return StatusBit(device, 0); }
int GetRedLedState(int device) { return TwoBitState(device, 2, 1); }
int16_t IsRelayOn(int device, int relay) {
    if (relay < 0 || relay > 3) {
        // Called for its exceptions alone; the result is dropped.
        Word(device, StatusEntry);  // the device slot is checked all the same
        return 0;
    }
    return StatusBit(device, 3 + relay);
}
int16_t IsHoldOutputOn(int device) { return StatusBit(device, 7); }
int GetSetupMode(int device) { return TwoBitState(device, 10, 9); }
int16_t IsCalibrationUnlocked(int device) { return StatusBit(device, 11); }
int16_t IsSetupUpdateNeeded(int device) { return StatusBit(device, 12); }
int16_t IsCalibrationRequestNeeded(int device) { return StatusBit(device, 13); }
int16_t IsHoldModeOn(int device) { return StatusBit(device, 14); }

int16_t IsAlarmBitSet(int device, int bit) {
    int32_t w = Word(device, AlarmEntry);
    // The mask covers bits 15 to 31, so 32768 and 65536 both set this flag. The cast to unsigned
    // keeps the test well defined for a negative word.
    if (bit == 15) return Flag((static_cast<uint32_t>(w) & 0xFFFF8000u) != 0);
    if (bit < 0 || bit > 14) return 0;
    return Flag(((w >> bit) & 1) != 0);
}

int AlarmTextNumber(int device, int bit) {
    // Needs its own number: 4150 + 15 would be 4165, the text for no alarm.
    if (bit == 15) return 4167;
    if (bit == 8 && Is910(device)) return 4395;
    return 4150 + bit;
}

std::vector<std::string> ActiveAlarmLines(int device) {
    std::vector<std::string> lines{" "};
    // Bit 15 is listed between 9 and 10 on purpose, as this sequence is the order of the lines
    // shown.
    for (int bit : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 15, 10, 11, 12, 13, 14})
        if (IsAlarmBitSet(device, bit) != 0) lines.push_back("    " + LanguageTexts(AlarmTextNumber(device, bit)));
    // The list starts with its blank line, so a size of 1 means that no alarm was added.
    if (lines.size() <= 1) lines.push_back("    " + LanguageTexts(NoAlarmText));
    return lines;
}

std::array<DisplayMessageLine, 3> DisplayMessageLines(int device) {
    std::array<DisplayMessageLine, 3> lines;
    switch (GetSetupMode(device)) {
    case 1: lines[0] = {true, LanguageTexts(Txt::SetupView)}; break;
    case 2: lines[0] = {true, LanguageTexts(Txt::Setup)}; break;
    default: break;
    }
    const bool holdMode = IsHoldModeOn(device) != 0, holdOutput = IsHoldOutputOn(device) != 0;
    // Hold mode comes first and takes the output text along: with both bits set the line joins
    // texts 75 and 71 with a blank.
    if (holdMode)
        lines[1] = {true, holdOutput ? LanguageTexts(Txt::Hold) + " " + LanguageTexts(Txt::HoldOutput)
                                     : LanguageTexts(Txt::Hold)};
    else if (holdOutput)
        lines[1] = {true, LanguageTexts(Txt::HoldOutput)};
    if (IsCalibrationUnlocked(device) != 0) lines[2] = {true, LanguageTexts(Txt::Calibration)};
    return lines;
}

void UpdateLcdMessages(int device, DisplayMessagesView& view) {
    // All three lines are decoded before the view is touched, so a word that throws leaves the
    // display as it was.
    const auto lines = DisplayMessageLines(device);
    for (int i = 0; i < 3; ++i) view.ShowDisplayMessage(i, lines[static_cast<size_t>(i)]);
}

}  // namespace pH671Code
