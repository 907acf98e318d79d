#pragma once
// The status word (entry 7, answer of "STS") and the alarm word (entry 8,
// answer of "AER") of the KV 671 and KV 880 controllers: the meaning of their
// bits, the list of active alarms and the three message lines of the emulated
// display. Each decoder reads only the entry's Value of the device (slot
// 1..31; another slot is std::out_of_range, a value that is no number
// std::invalid_argument) and writes nothing. Two-state decoders answer -1 (set)
// or 0.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace pH671Code {

// ---------------------------------------------------------------- status word

int16_t IsGreenLedOn(int device);                // bit 0
// 0 off (bit 2 clear), 1 on (bit 2 set, bit 1 clear), 2 blinking (both set).
int GetRedLedState(int device);
// Relay 1..4 energised for relay index 0..3 (bits 3..6); 0 for any other index.
int16_t IsRelayOn(int device, int relay);
int16_t IsHoldOutputOn(int device);              // bit 7
// 0 inactive (bit 10 clear), 1 view only (bit 10 set, bit 9 clear), 2 unlocked.
int GetSetupMode(int device);
int16_t IsCalibrationUnlocked(int device);       // bit 11
int16_t IsSetupUpdateNeeded(int device);         // bit 12: read the settings again
int16_t IsCalibrationRequestNeeded(int device);  // bit 13: read the calibration record
int16_t IsHoldModeOn(int device);                // bit 14

// ---------------------------------------------------------------- alarm word

// Alarm bits 0..14 test their own bit; bit 15 stands for any bit from 15 upward
// (the word above 7FFFh). Any other bit number gives 0.
int16_t IsAlarmBitSet(int device, int bit);
// The language text of an alarm bit 0..15: 4150 + bit for 0..14 (4395 for bit 8
// of a variant "910"), 4167 for 15.
int AlarmTextNumber(int device, int bit);
constexpr int NoAlarmText = 4165;
// The special-options window's alarm list: a line holding one blank, then four
// blanks and the text of each active alarm (bits 0..9, 15, 10..14), or four
// blanks and text 4165 when none is active.
std::vector<std::string> ActiveAlarmLines(int device);

// ---------------------------------------------------------------- display messages

struct DisplayMessageLine {
    bool visible = false;
    std::string caption;  // "" while hidden
    bool operator==(const DisplayMessageLine&) const = default;
};
// Line 0: setup mode (texts 72, 73); line 1: hold mode and hold output (texts 75,
// 71); line 2: calibration mode (text 74).
std::array<DisplayMessageLine, 3> DisplayMessageLines(int device);

}  // namespace pH671Code

// What a device window with the three message lines offers. The window gives a
// line the display panel's background as it is at that moment.
class DisplayMessagesView {
public:
    virtual ~DisplayMessagesView() = default;
    virtual void ShowDisplayMessage(int line, const pH671Code::DisplayMessageLine& message) = 0;
};

namespace pH671Code {
// Shows lines 0, 1 and 2 of the device's status word on the view, in that order.
void UpdateLcdMessages(int device, DisplayMessagesView& view);
}  // namespace pH671Code
