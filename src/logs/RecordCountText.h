#pragma once
// A count of records as the windows show it: "1 record", "25 records".
#include <string>

#include "services/LanguageTexts.h"

namespace Global {

// The count before the plural language text `pluralText`, or before "record"
// for one.
inline std::string RecordCountText(long long count, int pluralText) {
    constexpr int OneRecord = 7958;
    return std::to_string(count) + " " + LanguageTexts(count == 1 ? OneRecord : pluralText);
}

}  // namespace Global
