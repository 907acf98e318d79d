#pragma once
// Message templates: "%v" marks where a value goes, the two characters "\n" a
// line break. Almost every message with values passes through FormatMessage.
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Set671 {

// One value of a message: a text, a whole number, a floating-point number or
// nothing (the empty text). It is turned into text only when it is used.
class MessageValue {
public:
    MessageValue() = default;
    MessageValue(std::string text) : v_(std::move(text)) {}
    MessageValue(const char* text) : v_(std::string(text ? text : "")) {}
    MessageValue(std::string_view text) : v_(std::string(text)) {}
    template <std::integral T>
        requires(!std::same_as<T, bool> && !std::same_as<T, char>)
    MessageValue(T whole) : v_(static_cast<int64_t>(whole)) {}
    MessageValue(double number) : v_(number) {}
    MessageValue(float number) : v_(static_cast<double>(number)) {}
    MessageValue(bool) = delete;

    // The value in its ordinary text form (numbers with the regional decimal mark).
    std::string Text() const;

private:
    std::variant<std::monostate, std::string, int64_t, double> v_;
};

// Fills the template's placeholders with the values in order and turns each
// "\n" into a carriage return. Every search starts again at the beginning of
// the text, so a "%v" brought in by a value is filled by the next value, and a
// "\n" inside a value becomes a line break too. Values beyond the placeholders
// are not used; placeholders beyond the values are left as they stand.
std::string FormatMessage(std::string templ, const std::vector<MessageValue>& values = {});

}  // namespace Set671
