#pragma once
// A settings editor's work table as the cross-field checks read it, for
// tests of the checks: the values by entry, the rows switched off, and the
// measure mode as read. Every row is enabled unless switched off, or, with
// onlyValued, only the rows that hold a value.
#include <map>
#include <set>

#include "families/common/editor/SettingsWorkView.h"

namespace TestSupport {

class FakeWorkView : public SettingsWorkView {
public:
    double EditedValue(int entry) const override {
        const auto it = values.find(entry);
        return it == values.end() ? 0 : it->second;
    }
    bool Enabled(int entry) const override {
        return disabled.count(entry) == 0 && (!onlyValued || values.count(entry) != 0);
    }
    double MeasureModeAsRead() const override { return mode; }

    std::map<int, double> values;
    std::set<int> disabled;
    double mode = 0;
    bool onlyValued = false;
};

}  // namespace TestSupport
