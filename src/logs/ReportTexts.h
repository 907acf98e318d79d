#pragma once
// The language texts that the report procedures and report messages use, read
// through one function so that the report code does not depend on how the
// language table is kept. The program points it at the language table at start-up.
#include <functional>
#include <string>
#include <vector>

namespace Reports {

using TextSource = std::function<std::string(int number)>;

// The text of a number in the current language ("" when there is none).
std::string LangText(int number);
// Replaces where texts come from; an empty function makes every text "".
void SetTextSource(TextSource source);

// The k-th "%v" replaced by the k-th value, then every "\n" by a carriage return.
std::string FormatText(const std::string& templ, const std::vector<std::string>& values);

}  // namespace Reports
