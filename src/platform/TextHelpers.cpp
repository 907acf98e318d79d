/*
 * Plain helpers that keep no state and work on their arguments alone. Letters and digits are told
 * by fixed ASCII ranges instead of the locale, so bytes above 0x7F, such as those of UTF-8
 * letters, pass through a change of case untouched.
 */
#include "platform/TextHelpers.h"

#include <cstdio>

namespace TextHelpers {

std::string Trim(const std::string& text, const char* blanks) {
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return {};
    // The search cannot fail here, because a kept character was found above; "  ab " has first 2
    // and last 3, so two characters are taken.
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::string TrimLeft(const std::string& text, const char* blanks) {
    const size_t first = text.find_first_not_of(blanks);
    return first == std::string::npos ? std::string() : text.substr(first);
}

std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::string Upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

std::string TwoDigits(long n) {
    char b[24];
    std::snprintf(b, sizeof b, "%02ld", n);
    return b;
}

std::optional<int> DigitPair(const std::string& text, size_t pos) {
    if (text.size() < pos + 2) return std::nullopt;
    const char a = text[pos], b = text[pos + 1];
    if (a < '0' || a > '9' || b < '0' || b > '9') return std::nullopt;
    return (a - '0') * 10 + (b - '0');
}

}  // namespace TextHelpers
