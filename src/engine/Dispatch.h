#pragma once
// The once-a-second answer dispatch: every received answer of every device is
// handed, in order, to the device window's valid (through the change marks and
// the re-queue of a refused read), or handled by the engine itself (the
// identification, the log commands, the no-answer records).
#include <string>

namespace Core {

// Takes the received answers of devices 1..31 in order and dispatches each one
// (LastAnswer holds the answer being dispatched).
void DispatchResponses();
// The same for one device's received answers (a connect takes its device's
// identification as it comes).
void DispatchResponses(int device);
// A data answer (LastAnswer) of the device, as its line protocol reads it: an
// identification, a register write taken, an invalid answer (the family is
// told), an answer the family keeps, or values for the device window's valid,
// each marked changed when accepted (a reading always).
void HandleAnswer(int device);
// Hands a value to the open device window's valid (stored when accepted); when
// it refuses the answer to a read (LastAnswer), the read is queued again at low
// priority, until the entry's read is given up as out of range. True without a
// window.
bool ValidateWithWindow(int device, int code, const std::string& value);
// The instrument answered the reads of the setting with values outside the
// program's limits, as often as the device's commands are tried (or with no
// read of it left): it is read no more on its own (a read asked for later is
// still sent) and counts as read, its value out of range, until an answer is
// accepted.
bool ReadOutOfRange(int device, int entry);
// Queues again the request whose answer for code was refused.
void RequeueRejectedRequest(int device, int code);
// Range check of a numeric answer; see the .cpp. The value's decimal separator is
// made the locale's, in the caller's text.
bool ValidateNumericValue(int entry, std::string& value, int device, bool store);
// The 0-based position, as text, of the longest option of the entry that occurs
// in text (the first of two as long), so that "+0****15m" is "15m", not "5m";
// "255" when none does.
std::string FindOptionIndex(int device, int entry, const std::string& text);
// The digit characters of text, in order.
std::string KeepDigits(const std::string& text);

}  // namespace Core

namespace Global {
// Message box of the answer to a LOG command: texts 4710 (accepted) / 4711.
void ShowLogIntervalResult(bool ok);
}
