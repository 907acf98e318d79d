#include "logs/ReportTexts.h"

namespace Reports {

namespace {
TextSource& Source()
{
    static TextSource source;
    return source;
}
}  // namespace

std::string LangText(int number) { return Source() ? Source()(number) : std::string(); }

void SetTextSource(TextSource source) { Source() = std::move(source); }

std::string FormatText(const std::string& templ, const std::vector<std::string>& values)
{
    std::string text = templ;
    for (const auto& v : values) {
        const size_t at = text.find("%v");
        if (at == std::string::npos) break;
        text.replace(at, 2, v);
    }
    for (size_t at; (at = text.find("\\n")) != std::string::npos;) text.replace(at, 2, "\r");
    return text;
}

}  // namespace Reports
