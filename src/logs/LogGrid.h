#pragma once
// The log grid of the device windows: its header by type code, the columns the
// logging options show (a family's table of log columns), its rows loaded from
// the workbook's data sheet and the label that counts them. Row 0 holds the
// captions, row 1 stays empty, the records start at row 2.
#include <cstdint>
#include <string>
#include <vector>

#include "registry/FamilyDescriptor.h"

namespace LogTexts {
constexpr int Date = 4135, Time = 4136, PH = 4137, MV = 4138, Temperature = 4139;
constexpr int MaxAlarm671 = 4140, MinAlarm671 = 4141, Relay1SetPoint = 4142, Relay2SetPoint = 4143;
constexpr int TDS = 4144, Conductivity = 4145, Remarks = 4146;
constexpr int MaxAlarm = 3105, MinAlarm = 3106, TDSMaxAlarm = 3107, TDSMinAlarm = 3108;
constexpr int OrpDate = 591, OrpTime = 592, OrpMaxAlarm = 587, OrpMinAlarm = 586, OrpRelay1 = 588, OrpRelay2 = 589;
constexpr int ShowMaxAlarm = 160, ShowMinAlarm = 157;
constexpr int HalogenConc = 4758;  // + sub type: chlorine, bromine, iodine
constexpr int HighAlarm = 4771, LowAlarm = 4772, DosingSetPoint = 4773;
constexpr int HalogenSetPoint = 4960;  // - sub type
constexpr int HalogenName = 4970;      // - sub type
constexpr int PHReading = 4961, PHSetPoint = 4962, OrpReading = 4963, AnalyzerTemperature = 4964;
constexpr int Records = 295, BasicRemarks = 3109;
}  // namespace LogTexts

namespace Global {

void InitLogGridHeader(int16_t device, const std::string& typeCode);
// Lays a family's log-column table onto the device window's grid: one column
// per row with a flag, as wide as the shown columns share (the grid's width
// where the family's Logs.GridColumnsShareWidth), the others 1 twip wide.
// Nothing while the device does not log, unless withoutLogging (the captions
// of a grid that has no header of its own, the workbook binding left alone); a
// caption that cannot be made leaves the later columns as they were.
void ShowLogColumns(int16_t device, const std::vector<Registry::LogOptionColumn>& table, bool withoutLogging = false);
void LoadLogGridFromFile(int16_t device, const std::string& typeCode, const std::string& modelCode);
void UpdateRecordsCountLabel(int16_t device);

}  // namespace Global
