#pragma once
// The steps every settings editor takes to print or export its report, once its
// report procedure has filled SettingsLines.
#include <cstdint>
#include <string>

#include "logs/ReportMessages.h"

namespace Platform {
class ReportControl;
}

namespace Reports {

// Stores SettingsLines in Settings and the header in ReportData, lets the operator
// choose a printer and, unless he cancels, shows "Setting.rpt" in the report
// control's preview; then, when the device's family restores the printer
// (FamilyWindows::RestoresPrinter), the program's printer is again the one from
// before the choice. A failure shows its message (texts as the editor's family
// gives them) and ends the command; what was stored stays. Returns the failure's
// number, 0 when the report was shown or the printer choice was cancelled.
int PrintSettingsReport(Platform::ReportControl& control, int16_t deviceNo, const std::string& deviceType,
                        const std::string& deviceModel, const ReportMessageTexts& texts = {});

// Exports the report the control is set up for into a file: a spreadsheet for a
// name ending in ".xls" or ".xlsx", else text. Failures come back as ReportError.
void ExportReportFile(Platform::ReportControl& control, const std::string& path);

}  // namespace Reports
