/*
 * Splices values into a message template as text, first filling placeholders and then converting
 * line-break marks.
 */
#include "services/FormatMessage.h"

#include "services/NumberText.h"

namespace Set671 {

std::string MessageValue::Text() const {
    if (auto s = std::get_if<std::string>(&v_)) return *s;
    if (auto i = std::get_if<int64_t>(&v_)) return std::to_string(*i);
    if (auto d = std::get_if<double>(&v_)) return NumberText::GeneralNumber(*d);
    return {};
}

std::string FormatMessage(std::string text, const std::vector<MessageValue>& values) {
    size_t k = 0;
    // Each pass uses up one value, so the loop ends even if values contain "%v". "%v of %v" with 3
    // and 10 gives "3 of 10".
    for (size_t at = text.find("%v"); at != std::string::npos && k < values.size(); at = text.find("%v")) {
        text.replace(at, 2, values[k].Text());
        ++k;
    }
    for (size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n"))
        text.replace(at, 2, "\r");
    return text;
}

}  // namespace Set671
