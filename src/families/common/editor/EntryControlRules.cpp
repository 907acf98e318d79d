/*
 * Turns a control's Tag text into an enabling rule and converts between a list's value and its
 * position, without touching a widget. ListPosition reverses ListValue when both get the same
 * byData flag.
 */
#include "families/common/editor/EntryControlRules.h"

#include <cctype>

namespace EntryControlRules {

TagMeaning ReadTag(const std::string& tag) {
    TagMeaning t;
    if (tag == "en") {
        t.kind = TagMeaning::Kind::Always;
        return t;
    }
    // At most six digits reach std::stoi below, so the largest entry, 999999, fits an int and the
    // conversion cannot throw.
    if (tag.empty() || tag.size() > 6) return t;
    for (char c : tag)
        if (!std::isdigit(static_cast<unsigned char>(c))) return t;
    t.kind = TagMeaning::Kind::Entry;
    t.entry = std::stoi(tag);
    return t;
}

int ListValue(const std::vector<int>& values, int position, bool byData) {
    if (position < 0 || position >= static_cast<int>(values.size())) return -1;
    return byData ? values[static_cast<size_t>(position)] : position;
}

std::optional<int> ListPosition(const std::vector<int>& values, int value, bool byData) {
    if (byData) {
        for (size_t i = 0; i < values.size(); ++i)
            if (values[i] == value) return static_cast<int>(i);
        return std::nullopt;
    }
    // -1 passes through as "select nothing": with three items, -1 to 2 are accepted and 3 gives no
    // position.
    if (value < -1 || value >= static_cast<int>(values.size())) return std::nullopt;
    return value;
}

}  // namespace EntryControlRules
