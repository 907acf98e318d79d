#pragma once
// The rules of a settings editor whose controls are arrays indexed by the
// command-table entry they edit, without any window: what a control's Tag
// means, and which value a list stands for (its position, or the value each
// item carries). No family's entry numbers live here.
#include <optional>
#include <string>
#include <vector>

namespace EntryControlRules {

// A Tag: a decimal entry number (enabled exactly when the entry is requested),
// "en" (always enabled) or anything else (never enabled).
struct TagMeaning {
    enum class Kind { Entry, Always, Never } kind = Kind::Never;
    int entry = 0;
};
TagMeaning ReadTag(const std::string& tag);
// Whether a control of that Tag is enabled, given the requested test of an entry.
template <class RequestedFn>
bool TagEnabled(const TagMeaning& t, RequestedFn requested) {
    switch (t.kind) {
    case TagMeaning::Kind::Entry: return requested(t.entry);
    case TagMeaning::Kind::Always: return true;
    case TagMeaning::Kind::Never: return false;
    }
    return false;
}

// The value of a list with `values` the values its items carry (by data) and
// `position` the selected item (-1 none): -1 when nothing is selected, the
// item's value by data, else the position.
int ListValue(const std::vector<int>& values, int position, bool byData);
// The position that stands for `value`: by data the first item carrying it,
// else the position itself (-1 selects nothing). Nothing when the list has no
// such item: the selection is then left as it is.
std::optional<int> ListPosition(const std::vector<int>& values, int value, bool byData);

}  // namespace EntryControlRules
