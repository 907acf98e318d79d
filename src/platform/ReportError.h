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

// A print that did not reach its printer or its file (error 482), with what
// kept it: the description names the cause in plain words.
class PrintError : public ReportError {
public:
    enum class Cause {
        PrinterFailed,    // the printer could not be opened or failed while printing
        NoPrinter,        // no printer chosen, and the computer has none set up
        PrinterMissing,   // the chosen printer is not set up on this computer
        FileNotWritable,  // the PDF file could not be written
    };
    // target: the printer's name, or the PDF file's path; reason: the system's
    // words for a file that cannot be written.
    PrintError(Cause cause, std::string target, std::string reason = {})
        : ReportError(ReportErrPrinter, Describe(cause, target, reason)), cause_(cause), target_(std::move(target)),
          reason_(std::move(reason)) {}
    Cause Why() const { return cause_; }
    const std::string& Target() const { return target_; }
    const std::string& Reason() const { return reason_; }

private:
    static std::string Describe(Cause cause, const std::string& target, const std::string& reason) {
        switch (cause) {
        case Cause::NoPrinter: return "no printer is chosen and none is set up on this computer";
        case Cause::PrinterMissing: return "the printer \"" + target + "\" is not set up on this computer";
        case Cause::FileNotWritable: return "the file " + target + " cannot be written: " + reason;
        case Cause::PrinterFailed: break;
        }
        return "the printer \"" + target + "\" failed";
    }

    Cause cause_;
    std::string target_;
    std::string reason_;
};

}  // namespace Platform
