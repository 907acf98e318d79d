/*
 * Turns the text of settings fields into numbers and back, without touching a window. Reading goes
 * through ToNumber: the range check, the date and time fields, the spin step and the collecting
 * walk accept a number only when it passes there. Writing goes through FormatPattern, which falls
 * back to GeneralForm for an empty pattern; FormatRounded rounds halves away from zero before it.
 * Both directions use LocaleDecimal, so a text should be read under the separator it was written
 * with. CollectValues stores nothing itself but hands its caller pairs of entry and text.
 */
#include "families/common/editor/FieldRules.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "services/Globals.h"
#include "services/NumberText.h"
#include "services/Utilities.h"

namespace FieldRules {

std::optional<double> ToNumber(const std::string& text) {
    // Plain decimal numbers only: no exponent, no hexadecimal, no "inf"/"nan".
    for (char c : text)
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == ' ' || c == '+' || c == '-' || c == '.' ||
              c == ',' || (!LocaleDecimal.empty() && c == LocaleDecimal[0])))
            return std::nullopt;
    // The filter above judges single characters only, so an empty text or "1-2" still gets here;
    // the parser decides whether they form a number.
    return NumberText::ToNumber(text);
}

bool IsNumeric(const std::string& text) { return ToNumber(text).has_value(); }

std::string FormatPattern(double value, const std::string& pattern) {
    // No pattern: the number as it is, not rounded to a whole one.
    if (pattern.empty()) return GeneralForm(value);
    // "00:00": a whole number of at least four digits, a colon before the last two.
    if (pattern == "00:00") {
        // Four digits at least keep the insert position valid: 730 gives "0730", then "07:30".
        std::string digits = FormatPattern(value, "0000");
        return digits.insert(digits.size() - 2, ":");
    }
    // "00:00:00": at least six digits, in pairs from the right.
    if (pattern == "00:00:00") {
        std::string digits = FormatPattern(value, "000000");
        // The first colon makes the text one longer, hence 5 and not 4 for the second: "000130"
        // becomes "0001:30", then "00:01:30".
        digits.insert(digits.size() - 2, ":");
        return digits.insert(digits.size() - 5, ":");
    }
    const auto dot = pattern.find('.');
    // Places written "#" count here too; the number is printed with all of them and trimmed
    // further down.
    const int decimals = dot == std::string::npos ? 0 : static_cast<int>(pattern.size() - dot - 1);
    const std::string whole = pattern.substr(0, dot);
    const int minDigits = static_cast<int>(std::count(whole.begin(), whole.end(), '0'));
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    std::string s = buf;
    if (s == "-0" || s.rfind("-0.", 0) == 0) {
        // A value that rounds to zero shows without a sign.
        bool allZero = true;
        // With "#0.0", -0.04 prints as "-0.0" and loses its sign, while -0.5 has a digit other
        // than zero and keeps it.
        for (char c : s.substr(1))
            if (c != '0' && c != '.') allZero = false;
        if (allZero) s = s.substr(1);
    }
    // Leading zeros up to the pattern's count of "0" digits before the point.
    const size_t sign = s[0] == '-' ? 1 : 0;
    // Without a point find gives npos, and min turns that into the whole length. The sign is left
    // out of the count, so -5 with "0000" becomes "-0005".
    const size_t intDigits = std::min(s.find('.'), s.size()) - sign;
    if (static_cast<int>(intDigits) < minDigits) s.insert(sign, minDigits - intDigits, '0');
    // Decimals written "#" are shown only when significant.
    if (dot != std::string::npos && s.find('.') != std::string::npos) {
        const int kept = static_cast<int>(std::count(pattern.begin() + static_cast<long>(dot), pattern.end(), '0'));
        const size_t point = s.find('.');
        size_t end = s.size();
        while (end > point + 1 + static_cast<size_t>(kept) && s[end - 1] == '0') --end;
        // Nothing is left behind the point, so it goes as well: with "###0.###", 3 prints as
        // "3.000" and ends as "3", while 2.5 ends as "2.5".
        if (end == point + 1) --end;
        s.erase(end);
    }
    const auto p = s.find('.');
    // The regional separator comes last because the steps above search for a plain point.
    if (p != std::string::npos && !LocaleDecimal.empty()) s.replace(p, 1, LocaleDecimal);
    return s;
}

double RoundHalfAway(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    // A relative nudge lets a decimal half stored a little below (2.675) count as one.
    const double scaled = value * scale;
    // 1.005 times 100 is stored just below 100.5 and would round down to 1.00; the nudge lifts it
    // over the half and gives 1.01. It follows the sign, so negative halves also move away from
    // zero.
    const double nudged = scaled + (scaled >= 0 ? 1 : -1) * std::fabs(scaled) * 1e-12;
    return std::round(nudged) / scale;
}

std::string FormatRounded(double value, const std::string& pattern) {
    const auto dot = pattern.find('.');
    // A pattern without a point, such as "00:00", rounds to a whole number.
    const int decimals = dot == std::string::npos ? 0 : static_cast<int>(pattern.size() - dot - 1);
    return FormatPattern(RoundHalfAway(value, decimals), pattern);
}

RangeCheck CheckRange(const std::string& text, double minimum, double maximum, const std::string& pattern) {
    const auto x = ToNumber(text);
    // The typed number is compared, not the rounded one: with a maximum of 14 and "#0.0", 14.04 is
    // refused although it would show as 14.0.
    if (x && *x >= minimum && *x <= maximum) return {true, FormatRounded(*x, pattern), {}};
    return {false, text,
            "Please enter a numeric value between " + FormatRounded(minimum, pattern) + " and " +
                FormatRounded(maximum, pattern)};
}

std::string RangePattern(bool integer, int decimals, const std::string& format) {
    if (!format.empty()) return format;
    if (integer || decimals <= 0) return "#0";
    return "#0." + std::string(static_cast<size_t>(decimals), '0');
}

std::string GeneralForm(double value) {
    char buf[64];
    // Fifteen significant digits hide the binary tail, so 0.1 + 0.2 shows as 0.3. From 1e15 on
    // this form has an exponent, which ToNumber refuses.
    std::snprintf(buf, sizeof buf, "%.15g", value);
    std::string s = buf;
    const auto p = s.find('.');
    if (p != std::string::npos && !LocaleDecimal.empty()) s.replace(p, 1, LocaleDecimal);
    return s;
}

namespace {
std::optional<int> WholeField(const std::string& text, size_t pos, size_t len) {
    // substr would throw or return a shorter piece if the text ended early.
    if (text.size() < pos + len) return std::nullopt;
    const std::string part = text.substr(pos, len);
    if (!IsNumeric(part)) return std::nullopt;
    return static_cast<int>(std::lround(*ToNumber(part)));
}
}  // namespace

bool DateAccepted(const std::string& text) {
    // The characters at positions 2 and 5 are separators and are not examined.
    const auto day = WholeField(text, 0, 2), month = WholeField(text, 3, 2), year = WholeField(text, 6, 4);
    if (!day || !month || !year) return false;
    if (*year < 1997 || *year > 2099) return false;
    if (*month < 1 || *month > 12) return false;
    // The month has to be checked before this line, as it indexes DaysInMonth.
    const int last = DaysInMonth[*month] + Global::IsLeapFebruary(static_cast<int16_t>(*year), static_cast<int16_t>(*month));
    return *day >= 1 && *day <= last;
}

std::optional<std::string> TimeFieldValue(const std::string& text) {
    if (text.size() < 5) return std::nullopt;
    const std::string first = text.substr(0, 2), second = text.substr(3, 2);
    // The pairs need only read as numbers; "25:70" gives "2570", and limits are left to the
    // caller's check.
    if (!IsNumeric(first) || !IsNumeric(second)) return std::nullopt;
    // A field of hours, minutes and seconds gives all three pairs.
    if (text.size() >= 8 && text[5] == ':') {
        const std::string third = text.substr(6, 2);
        if (!IsNumeric(third)) return std::nullopt;
        return first + second + third;
    }
    return first + second;
}

std::string SpinStep(const std::string& text, int low, int high, bool up) {
    // An unreadable text keeps this start: within 0 to 10, up shows 10 and down shows 9.
    long v = high;
    if (const auto n = ToNumber(text)) {
        const double r = std::nearbyint(*n);  // halves to the even neighbour
        // A value beyond the 16-bit range comes only from an unchecked text: clamp it.
        v = static_cast<long>(std::max(-32768.0, std::min(32767.0, r)));
    }
    if (up)
        v = v < high ? v + 1 : high;
    else
        v = v > low ? v - 1 : low;
    return FormatPattern(static_cast<double>(v), "#0");
}

namespace {
std::optional<int> TagEntry(const std::string& tag) {
    // Four characters at most, all digits, mean std::stoi below can neither throw nor overflow.
    if (tag.empty() || tag.size() > 4) return std::nullopt;
    for (char c : tag)
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    const int n = std::stoi(tag);
    if (n <= 0 || n > 431) return std::nullopt;
    return n;
}
}  // namespace

SaveOutcome CollectValues(const std::vector<ControlKind>& kinds, const std::vector<ControlContent>& controls) {
    SaveOutcome out;
    for (size_t i = 0; i < kinds.size() && i < controls.size(); ++i) {
        const ControlContent& c = controls[i];
        // Skipped before the tag is read, so a disabled control may have no valid tag.
        if (!c.enabled) continue;
        const auto refuse = [&] {
            // ok is still false here, since it is set only after the whole walk.
            out.failedStep = static_cast<int>(i);
            out.stores.clear();
            return out;
        };
        const std::optional<int> entry = TagEntry(c.tag);
        if (!entry) return refuse();  // an enabled control always carries its entry
        switch (kinds[i]) {
        case ControlKind::Check: out.stores.emplace_back(*entry, c.checked ? "1" : "0"); break;
        case ControlKind::Text:
            if (!IsNumeric(c.text)) return refuse();
            out.stores.emplace_back(*entry, c.text);
            break;
        case ControlKind::List:
            if (c.listIndex < 0) return refuse();
            out.stores.emplace_back(*entry, std::to_string(c.listIndex));
            break;
        case ControlKind::HoursMinutes: {
            const auto v = TimeFieldValue(c.text);
            if (!v) return refuse();
            out.stores.emplace_back(*entry, *v);
            break;
        }
        case ControlKind::Date: {
            // Ten characters are needed for the year's four digits at position 6.
            if (c.text.size() < 10) return refuse();
            const std::string parts[] = {c.text.substr(0, 2), c.text.substr(3, 2), c.text.substr(6, 4)};
            for (const auto& p : parts)
                if (!IsNumeric(p)) return refuse();
            // The tag carries the day's entry, and month and year follow it: tag 20 with
            // "05/03/2024" stores "05" in 20, "03" in 21 and "2024" in 22.
            for (int k = 0; k < 3; ++k) out.stores.emplace_back(*entry + k, parts[k]);
            break;
        }
        }
    }
    out.ok = true;
    return out;
}

}  // namespace FieldRules
