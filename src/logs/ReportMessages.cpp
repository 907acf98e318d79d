#include "logs/ReportMessages.h"

#include "logs/ReportTexts.h"
#include "platform/MessageBox.h"
#include "platform/ReportError.h"

namespace Reports {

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
        MsgBox(FormatText(LangText(4345), {reportFile}), MbCritical | MbOkOnly, LangText(658));
        return true;
    case ReportErrEngine:
        MsgBox(LangText(texts.enginePrompt) + "\r" + LangText(texts.engineDetail), MbCritical | MbOkOnly,
               LangText(texts.engineTitle));
        return true;
    default: {
        std::string prompt = LangText(texts.enginePrompt) + "\r" + std::to_string(code);
        if (!description.empty()) prompt += ": " + description;
        MsgBox(prompt, MbCritical | MbOkOnly, LangText(texts.engineTitle));
        return true;
    }
    }
}

}  // namespace Reports
