/*
 * Turns a failed print or export into one message box. A caught error enters through the
 * ReportError overload, which sends a PrintError to ShowPrintError, worded by its cause, and
 * passes anything else on by its number to the overload that switches on the code. The wording
 * comes from LangText at the moment of the call, with the text numbers taken from the caller's
 * ReportMessageTexts. No state is kept between calls.
 */
#include "logs/ReportMessages.h"

#include "logs/ReportTexts.h"
#include "platform/MessageBox.h"
#include "platform/ReportError.h"

namespace Reports {

namespace {
constexpr int TextReportFileMissing = 4345;  // "The report file %v is missing or cannot be read. ..."
constexpr int TextError = 658;               // "Error"
}  // namespace

bool ShowReportError(int code, const std::string& reportFile, const std::string& description,
                     const ReportMessageTexts& texts)
{
    using namespace Platform;
    switch (code) {
    case 0:
    case ReportErrCancelled:
        return false;
    case ReportErrPrinter:
        MsgBox(LangText(texts.printerPrompt) + "\r" + LangText(texts.printerDetail), MbCritical | MbOkOnly,
               LangText(texts.printerTitle));
        return true;
    case ReportErrReportFile:
        MsgBox(FormatText(LangText(TextReportFileMissing), {reportFile}), MbCritical | MbOkOnly,
               LangText(TextError));
        return true;
    case ReportErrEngine:
        MsgBox(LangText(texts.enginePrompt) + "\r" + LangText(texts.engineDetail), MbCritical | MbOkOnly,
               LangText(texts.engineTitle));
        return true;
    // The description appears only here, and the colon only with it: 3000 with "disk full" gives
    // the engine's first line, then "3000: disk full"; with an empty description the second line
    // is just "3000".
    default: {
        std::string prompt = LangText(texts.enginePrompt) + "\r" + std::to_string(code);
        if (!description.empty()) prompt += ": " + description;
        MsgBox(prompt, MbCritical | MbOkOnly, LangText(texts.engineTitle));
        return true;
    }
    }
}

bool ShowReportError(const Platform::ReportError& error, const std::string& reportFile,
                     const ReportMessageTexts& texts)
{
    // Tested before the number is used, because the overload by number has no way to show the
    // target and the system's reason that a PrintError carries.
    if (const auto* print = dynamic_cast<const Platform::PrintError*>(&error)) {
        ShowPrintError(*print, texts);
        return true;
    }
    return ShowReportError(error.Code(), reportFile, error.what(), texts);
}

void ShowPrintError(const Platform::PrintError& error, const ReportMessageTexts& texts)
{
    using Cause = Platform::PrintError::Cause;
    // Stays empty unless a case below fills it, so a cause added to the enum needs its own case
    // here.
    std::string prompt;
    switch (error.Why()) {
    case Cause::NoPrinter: prompt = LangText(TxtNoPrinter); break;
    case Cause::PrinterMissing: prompt = FormatText(LangText(TxtPrinterMissing), {error.Target()}); break;
    case Cause::FileNotWritable:
        prompt = FormatText(LangText(TxtFileNotWritable), {error.Target(), error.Reason()});
        break;
    case Cause::PrinterFailed: prompt = LangText(texts.printerPrompt) + "\r" + LangText(texts.printerDetail); break;
    }
    Platform::MsgBox(prompt, Platform::MbCritical | Platform::MbOkOnly, LangText(texts.printerTitle));
}

void ShowNoReportHeaderRow(const ReportMessageTexts& texts)
{
    Platform::MsgBox(LangText(TxtNoReportHeaderRow), Platform::MbCritical | Platform::MbOkOnly,
                     LangText(texts.engineTitle));
}

}  // namespace Reports
