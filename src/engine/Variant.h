#pragma once
// A value of a command-table field: empty, a whole number, a real number or a
// text, as the answers and the settings editors leave it. Numbers stored as text
// in display units are read back with either "." or "," as decimal separator.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

class Variant {
public:
    Variant() = default;
    Variant(int v) : v_(static_cast<int64_t>(v)) {}
    Variant(int64_t v) : v_(v) {}
    Variant(double v) : v_(v) {}
    Variant(const std::string& v) : v_(v) {}
    Variant(std::string&& v) : v_(std::move(v)) {}
    Variant(const char* v) : v_(std::string(v)) {}

    bool IsEmpty() const { return std::holds_alternative<std::monostate>(v_); }
    bool IsText() const { return std::holds_alternative<std::string>(v_); }
    bool IsReal() const { return std::holds_alternative<double>(v_); }

    // The value as a number: numbers as they are, an empty value as 0, a text
    // when it reads as a number (blanks around it allowed); nothing otherwise.
    std::optional<double> ToNumber() const;
    double ToDouble(double fallback = 0) const { return ToNumber().value_or(fallback); }
    // The value as text: whole numbers without decimals, real numbers with up to
    // 15 significant digits and "." as separator, an empty value as "".
    std::string ToText() const;

    bool operator==(const Variant& o) const { return v_ == o.v_; }

private:
    std::variant<std::monostate, int64_t, double, std::string> v_;
};

// Reads a number written with "." or "," as decimal separator; nothing when the
// text is not a number.
std::optional<double> ParseNumber(const std::string& text);
// Writes a number the way a value is shown as text (see Variant::ToText).
std::string NumberText(double value);
