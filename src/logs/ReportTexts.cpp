#include "logs/ReportTexts.h"

#include "services/FormatMessage.h"
#include "services/LanguageTexts.h"

namespace Reports {

namespace {
TextSource& Source()
{
    static TextSource source;
    return source;
}
}  // namespace

std::string LangText(int number) { return Source() ? Source()(number) : LanguageTexts(number); }

void SetTextSource(TextSource source) { Source() = std::move(source); }

std::string FormatText(const std::string& templ, const std::vector<std::string>& values)
{
    std::vector<Set671::MessageValue> v(values.begin(), values.end());
    return Set671::FormatMessage(templ, v);
}

}  // namespace Reports
