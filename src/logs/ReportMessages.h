#pragma once
// The messages the program gives when a report cannot be printed or exported.
#include <string>

namespace Reports {

// The language texts of the printer and engine messages; the families differ in
// the numbers they use.
struct ReportMessageTexts {
    int printerPrompt = 1500, printerDetail = 1501, printerTitle = 1500;
    int enginePrompt = 676, engineDetail = 677, engineTitle = 678;
};

// The texts 670 and 671 that some windows use for the printer message.
constexpr ReportMessageTexts PrinterTexts670{670, 671, 670, 676, 677, 678};
// The texts 1502 to 1504 that some editors use for the engine message.
constexpr ReportMessageTexts EngineTexts1502{1500, 1501, 1500, 1502, 1503, 1504};

// Shows the message for a report failure by its number: nothing for 0 and 32755
// (a cancelled dialog); for 482 the printer message; for 20504 text 4345 naming the
// report file, titled text 658; for 20526 the engine message; for any other number
// the engine's first line, then the number and the description. Returns whether a
// message was shown.
bool ShowReportError(int code, const std::string& reportFile, const std::string& description = {},
                     const ReportMessageTexts& texts = {});

}  // namespace Reports
