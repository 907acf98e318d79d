#pragma once
// The analyzer's measurement information: for each quantity (halogen, pH,
// temperature, mV) two stored values, each with its date and time. Eight fixed
// reads fetch them (the group asks 2, 6 or 8 of them); the engine stores each
// answer in its slot and clears MeasInfoPending at the group's last one; the
// window then decodes the four records.
#include <cstdint>
#include <string>

// Set (-1) while the exchange's reads are awaited; the window builds its text
// once the flag is clear, and sets it again.
extern int16_t MeasInfoPending;

namespace QMA2XX {

// Slots 1..8 set to the fixed reads, not received; records 1..4 reset; the
// exchange of this device waiting.
void InitMeasInfoRequests(int device);
// Sets MeasInfoPending and queues the group's reads at high priority; for a
// type code of no analyzer group nothing is read and the exchange ends at once
// (MeasInfoPending clear, outcome NotAnalyzer).
void RequestMeasInfo(int device);
// Decodes every received answer of the right length into its record.
void DecodeMeasInfo(int device);
// The engine's part (codes 400..407): the answer's data into its slot, and
// MeasInfoPending cleared at the group's last code.
void StoreMeasInfoAnswer(int device, int code, const std::string& data);
// A read refused by the analyzer (a Modbus exception): its slot stays empty;
// at the group's last code the exchange ends (MeasInfoPending clear, outcome
// Refused), as the reads before it have come back by then.
void RefuseMeasInfoAnswer(int device, int code);
// The analyzer stopped answering: the engine dropped the reads still queued,
// so a waiting exchange of the device ends (MeasInfoPending clear, outcome
// NoAnswer).
void EndMeasInfoWithoutAnswer(int device);

}  // namespace QMA2XX
