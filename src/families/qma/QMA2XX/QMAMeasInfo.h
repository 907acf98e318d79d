#pragma once
// The analyzer's measurement information: for each quantity (halogen, pH,
// temperature, mV) two stored values, each with its date and time. Eight fixed
// reads fetch them (the group asks 2, 6 or 8 of them); the engine stores each
// answer in its slot and clears MeasInfoPending at the group's last one; the
// window then decodes the four records.
#include <string>

namespace QMA2XX {

// Slots 1..8 set to the fixed reads, not received; records 1..4 reset.
void InitMeasInfoRequests(int device);
// Sets MeasInfoPending and queues the group's reads at high priority.
void RequestMeasInfo(int device);
// Decodes every received answer of the right length into its record.
void DecodeMeasInfo(int device);
// The engine's part (codes 400..407): the answer's data into its slot, and
// MeasInfoPending cleared at the group's last code.
void StoreMeasInfoAnswer(int device, int code, const std::string& data);

}  // namespace QMA2XX
