#pragma once
// The language texts of the report procedures and report messages: the texts of
// the language in use, unless a test points them elsewhere.
#include <functional>
#include <string>
#include <vector>

namespace Reports {

using TextSource = std::function<std::string(int number)>;

// The text of a number in the current language ("" when there is none).
std::string LangText(int number);
// Takes texts from another source; an empty function goes back to the language in use.
void SetTextSource(TextSource source);

// The k-th "%v" replaced by the k-th value, then every "\n" by a carriage return.
std::string FormatText(const std::string& templ, const std::vector<std::string>& values);

}  // namespace Reports
