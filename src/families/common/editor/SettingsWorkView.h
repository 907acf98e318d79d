#pragma once
// The settings an editor is working on, as the cross-field checks read them:
// per command-table entry the value its control holds and whether it is
// enabled, and the measure mode as read from the instrument. The entry-table
// editors' work tables implement it; the relay checks (RelayChecks) read it.
class SettingsWorkView {
public:
    virtual ~SettingsWorkView() = default;
    // The value the entry's control holds (0 for a row never filled).
    virtual double EditedValue(int entry) const = 0;
    // The entry is there for the device and its control is enabled. A rule
    // naming a row that is not enabled does not apply.
    virtual bool Enabled(int entry) const = 0;
    // The measure mode as read from the instrument (not as edited).
    virtual double MeasureModeAsRead() const = 0;
};
