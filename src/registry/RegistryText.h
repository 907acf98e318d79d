#pragma once
// Language texts as the registry reads them, by number. Until the program-wide
// text table is in place the texts come straight from the English language file
// of the program folder; a test or the start-up may install another source.
#include <functional>
#include <string>

namespace Registry {

std::string Text(int number);
void SetTextSource(std::function<std::string(int)> source);  // empty restores the default

// A prompt taken from a language text, with its "\n" marks turned into line breaks.
std::string Prompt(int number);

}  // namespace Registry
