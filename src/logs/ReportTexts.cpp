/*
 * Gives report code its wording, from the language texts or from a replacement source held in one
 * variable shared by the whole program.
 */
#include "logs/ReportTexts.h"

#include "platform/StateRegistry.h"
#include "services/FormatMessage.h"
#include "services/LanguageTexts.h"

namespace Reports {

namespace {
TextSource textSource;  // set by a test; the language texts without one
}  // namespace

std::string LangText(int number) { return textSource ? textSource(number) : LanguageTexts(number); }

void SetTextSource(TextSource source) { textSource = std::move(source); }

std::string FormatText(const std::string& templ, const std::vector<std::string>& values)
{
    std::vector<Set671::MessageValue> v(values.begin(), values.end());
    return Set671::FormatMessage(templ, v);
}

}  // namespace Reports

// A null source makes the function empty, which LangText takes as the sign to use LanguageTexts.
KV_REGISTER_WIRING_RESET([] { Reports::SetTextSource(nullptr); });
