/*
 * Turns table values into numbers and text and back. ToNumber and ToText branch on the type held
 * and hand texts to ParseNumber and reals to NumberText. ParseNumber checks the whole text before
 * strtod sees it, because strtod alone would accept a number followed by rubbish.
 */
#include "engine/Variant.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/TextHelpers.h"

std::optional<double> ParseNumber(const std::string& text) {
    std::string t = TextHelpers::Trim(text, " \t");
    if (t.empty()) return std::nullopt;
    int separators = 0;
    for (char& c : t) {
        // Commas become dots in this copy, so "1,5" reads as 1.5, while "1.234,5" counts two
        // separators and is refused.
        if (c == ',') { c = '.'; }
        if (c == '.') ++separators;
    }
    if (separators > 1) return std::nullopt;
    bool digit = false;
    for (size_t i = 0; i < t.size(); ++i) {
        char c = t[i];
        if (c >= '0' && c <= '9') { digit = true; continue; }
        if (c == '.') continue;
        if ((c == '+' || c == '-') && i == 0) continue;
        // An "e" before any digit, or as the last character, falls through to the refusal below.
        if ((c == 'e' || c == 'E') && digit && i + 1 < t.size()) {
            // an exponent: sign and digits only
            size_t j = i + 1;
            if (t[j] == '+' || t[j] == '-') ++j;
            if (j >= t.size()) return std::nullopt;
            for (; j < t.size(); ++j)
                if (t[j] < '0' || t[j] > '9') return std::nullopt;
            break;
        }
        return std::nullopt;
    }
    if (!digit) return std::nullopt;
    return std::strtod(t.c_str(), nullptr);
}

std::string NumberText(double value) {
    // The 1e15 limit keeps the cast within int64_t; 1e15 itself is written as "1e+15".
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15) {
        return std::to_string(static_cast<int64_t>(value));
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", value);
    return buf;
}

std::optional<double> Variant::ToNumber() const {
    if (IsEmpty()) return 0.0;
    if (auto i = std::get_if<int64_t>(&v_)) return static_cast<double>(*i);
    if (auto d = std::get_if<double>(&v_)) return *d;
    return ParseNumber(std::get<std::string>(v_));
}

std::string Variant::ToText() const {
    if (IsEmpty()) return {};
    if (auto i = std::get_if<int64_t>(&v_)) return std::to_string(*i);
    if (auto d = std::get_if<double>(&v_)) return NumberText(*d);
    return std::get<std::string>(v_);
}
