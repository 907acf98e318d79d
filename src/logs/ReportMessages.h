#pragma once
// The messages the program gives when a report cannot be printed or exported.
#include <string>

#include "platform/ReportError.h"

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
// The same for a caught failure: a print that could not reach its printer or
// file is told by its cause (no printer set up, a printer that is not there, a
// file that cannot be written, with the system's reason); a printer that
// failed while printing gets the printer message.
bool ShowReportError(const Platform::ReportError& error, const std::string& reportFile,
                     const ReportMessageTexts& texts = {});
// The message for a print that did not reach its printer or file.
void ShowPrintError(const Platform::PrintError& error, const ReportMessageTexts& texts = {});

// The message for a settings report stopped by a ReportData table without its
// row (text TxtNoReportHeaderRow, titled as the engine message).
constexpr int TxtNoReportHeaderRow = 7689;  // ReportData of Network.mdb has no row for the heading
void ShowNoReportHeaderRow(const ReportMessageTexts& texts = {});

// Language texts of the causes of a print that did not reach its printer or file.
enum PrintCauseTexts : int {
    TxtNoPrinter = 7670,       // none chosen, none set up: print to a PDF file instead
    TxtPrinterMissing = 7671,  // %v printer is not set up on this computer
    TxtFileNotWritable = 7672, // %v file could not be written: %v the system's reason
};

}  // namespace Reports
