/*
 * Turns clock readings and numbers into display text. The regional separators are read at each
 * call, with a colon or a point used when one is empty.
 */
#include "families/common/ValueTexts.h"

#include <cmath>
#include <cstdio>

#include "services/Globals.h"

namespace ValueTexts {
namespace {

std::string Two(int n) {
    char b[16];
    std::snprintf(b, sizeof b, "%02d", n);
    return b;
}

}  // namespace

std::string DateText(const Platform::LocalDateTime& t) {
    return Two(t.day) + "/" + Two(t.month) + "/" + std::to_string(t.year);
}

std::string TimeText(const Platform::LocalDateTime& t) {
    const std::string sep = LocaleTimeSep.empty() ? ":" : LocaleTimeSep;
    return Two(t.hour) + sep + Two(t.minute) + sep + Two(t.second);
}

std::string FormatFixed(double value, int decimals) {
    const double factor = std::pow(10.0, decimals);
    // Rounding comes first because snprintf may print an exact half such as 2.5 as 2 when no
    // decimals are asked for; std::round gives 3.
    double rounded = std::round(value * factor) / factor;  // halves away from zero
    // At two decimals -0.004 rounds to negative zero, which also compares equal to 0.
    if (rounded == 0) rounded = 0;                          // no "-0.00"
    char b[64];
    std::snprintf(b, sizeof b, "%.*f", decimals, rounded);
    std::string s = b;
    const std::string sep = LocaleDecimal.empty() ? "." : LocaleDecimal;
    if (sep != ".") {
        const auto dot = s.find('.');
        if (dot != std::string::npos) s.replace(dot, 1, sep);
    }
    return s;
}

}  // namespace ValueTexts
