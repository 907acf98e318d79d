#pragma once
// The event log of the KV 671 and KV 880 controllers: the answer to "EVF" (a
// record count and seven blank-separated tokens per record) turned into one
// dated, numbered line per record in Global::SettingsLines, the last record of
// the answer first, for the special-options window to list, print and save.
// The values of changed setup codes are shown by the device's own
// command-table entries.
#include <cstdint>
#include <string>
#include <vector>

namespace Special {

// The event lines the last decode left in SettingsLines 0..EventLogCount-1;
// 0 for an empty log, -1 for a malformed answer.
extern int16_t EventLogCount;

// The event-log request of the special-options dialog, per device (slots
// 1..31): control was switched off for it, the operator is to be told once it
// is on again, and the request went unanswered. Kept per device, so a request
// on one instrument never switches control on at another.
struct EventLogRequestState {
    int16_t EventLogControlOff = 0;
    int16_t ControlOnNoticePending = 0;
    int16_t ControlOnRetryPending = 0;
};
EventLogRequestState& EventLogRequest(int device);
// The event-log request got no answer: control is to be switched on again by
// the next control answer, and an operator who had control switched off for it
// is told (text 4737 with the device number).
void EventLogNotAnswered(int device);

// Decodes an event-log answer of the device (slot 1..31). SettingsLines are
// emptied first. False when the answer cannot be decoded at all (its count is
// no number, or it has more than 702 tokens): EventLogCount is then 0 and the
// caller treats the answer as not valid. A malformed answer (a one-character
// answer other than "0", or a token count that is not 1 + 7 x count) is decoded
// to EventLogCount -1 and no lines, and gives true.
bool DecodeEventLogReply(int device, const std::string& answer);

// The answer's tokens: separated by single blanks (further blanks stay at the
// end of the token before them), except that a six-character value token
// holding "i", a blank and "E" (the L15 value "+0ti E") stays one token.
std::vector<std::string> EventLogTokens(const std::string& answer);

// Date (DDMMYY) and time (HHMM) in the short date and time forms, ", " between:
// text 4098 when there is none ("N", or the date "000000"), 4385 when the
// tokens are not numbers. Out-of-range parts roll over as calendar dates do.
std::string EventDateTimeText(const std::string& date, const std::string& time);
// The text of a two-character error code (4115 when unknown or not numeric);
// code 14 reads 4166 for a device of variant "910".
std::string ErrorCodeText(int device, const std::string& code);
std::string CalibrationKindText(const std::string& kind);
std::string CleaningKindText(const std::string& kind);

constexpr int LoggedOnlyEntry = 150;  // codes the instrument logs but the program does not edit
constexpr int NotFoundEntry = 255;
// The entry 46..149 of the device whose code is the given one; 150 for the
// logged-only codes O30, O31, O32, G98, G99, P00..P09; 255 otherwise.
int FindSetupEntry(int device, const std::string& code);

// How an old or new value token of a setup change is shown ("" when it cannot
// be read).
std::string SetupValueText(int device, const std::string& code, const std::string& token);
// The number format of an entry's width class and scale ("0.00", "####0", ...).
std::string NumberFormatFor(int width, int scale);

}  // namespace Special
