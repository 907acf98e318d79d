#pragma once
// Failures of the report engine, numbered as the program's error handlers know
// them: a report file that cannot be read, an output file that cannot be
// written, any other failure of the engine, and the printer.
#include <stdexcept>
#include <string>

namespace Platform {

enum ReportErrorCode : int {
    ReportErrPrinter = 482,        // the printer could not be opened or failed while printing
    ReportErrReportFile = 20504,   // the report file is missing, unreadable or not a valid layout
    ReportErrOutputFile = 20514,   // the export file could not be written
    ReportErrEngine = 20526,       // anything else: the data files, a table or a field the layout names
    ReportErrCancelled = 32755,    // a printer or file dialog was cancelled
};

class ReportError : public std::runtime_error {
public:
    ReportError(int code, const std::string& description, std::string file = {})
        : std::runtime_error(description), code_(code), file_(std::move(file)) {}
    int Code() const { return code_; }
    // The report file (or output file) the failure is about.
    const std::string& File() const { return file_; }

private:
    int code_;
    std::string file_;
};

}  // namespace Platform
