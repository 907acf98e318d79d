#pragma once
// The texts of the analyzer's error, alarm and warning bits 0..15 for one sub
// type ("0" chlorine, "1" bromine, "2" iodine; an empty or non-numeric sub type
// counts as chlorine). The device window's message list and the log decoder
// both take them from here, each for the analyzer it shows or decodes.
#include <array>
#include <string>

namespace QMA2XX {

struct BitTexts {
    std::array<std::string, 16> Errors, Alarms, Warnings;
};
BitTexts BitTextsFor(const std::string& subType);
// The numeric value of a sub type text; 0 for an empty or non-numeric one.
int SubTypeNumber(const std::string& subType);

}  // namespace QMA2XX
