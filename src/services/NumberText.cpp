/*
 * Converts between numbers and text through one scanner, Scan, which copies the characters it
 * accepts into a form with "." as decimal mark. LeadingNumber takes whatever number the text
 * begins with and uses "." only, while ToNumber demands that the whole trimmed text be used up and
 * follows LocaleDecimal. GeneralNumber goes the other way and puts the regional mark back.
 */
#include "services/NumberText.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "services/Globals.h"

namespace NumberText {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Scans a number at s[i..]; on success returns the end position and fills a
// plain C-locale copy ("." as decimal mark) for strtod.
std::optional<size_t> Scan(const std::string& s, size_t i, const std::string& mark, std::string& plain) {
    plain.clear();
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) plain += s[i++];
    size_t digits = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) { plain += s[i++]; ++digits; }
    // The mark is compared as a whole string, so it may be longer than one character.
    if (!mark.empty() && s.compare(i, mark.size(), mark) == 0) {
        size_t j = i + mark.size();
        size_t frac = 0;
        std::string f;
        while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) { f += s[j++]; ++frac; }
        // A mark counts only with a digit on at least one side: "5." and ".5" are numbers, a lone
        // "." is not.
        if (digits + frac > 0) {
            plain += '.';
            plain += f;
            digits += frac;
            i = j;
        }
    }
    if (digits == 0) return std::nullopt;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        size_t j = i + 1;
        std::string e = "e";
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) e += s[j++];
        size_t ed = 0;
        while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) { e += s[j++]; ++ed; }
        // An exponent without digits is left unread: for "12e+" the end stays before the "e", so
        // LeadingNumber gives 12 and ToNumber refuses the text.
        if (ed > 0) {
            plain += e;
            i = j;
        }
    }
    return i;
}

}  // namespace

double LeadingNumber(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    std::string plain;
    if (!Scan(text, i, ".", plain)) return 0;
    return std::strtod(plain.c_str(), nullptr);
}

std::optional<double> ToNumber(const std::string& text) {
    size_t b = 0, e = text.size();
    while (b < e && IsBlank(text[b])) ++b;
    while (e > b && IsBlank(text[e - 1])) --e;
    const std::string s = text.substr(b, e - b);
    std::string plain;
    auto end = Scan(s, 0, LocaleDecimal.empty() ? std::string(".") : LocaleDecimal, plain);
    if (!end || *end != s.size()) return std::nullopt;
    double v = std::strtod(plain.c_str(), nullptr);
    // "1E999" scans correctly but overflows to infinity, which is refused here.
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

std::string GeneralNumber(double value) {
    // Negative zero also compares equal to 0, so it is written "0" and not "-0".
    if (value == 0) return "0";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15G", value);
    std::string s = buf;
    // "%G" writes the exponent with a sign and at least two digits, as wanted.
    if (!LocaleDecimal.empty() && LocaleDecimal != ".") {
        auto dot = s.find('.');
        if (dot != std::string::npos) s.replace(dot, 1, LocaleDecimal);
    }
    return s;
}

}  // namespace NumberText
