#pragma once
// The work table of a settings editor that keeps its own copy of the settings:
// one row per command-table entry from a first to a last entry, both given when
// the table is made. A family that needs more columns brings its own row type;
// the editors built on EntryTableEditor use WorkRow, whose static columns (kind
// of control, tab page, caption kind) come from the family's item table.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "families/common/editor/SettingsWorkView.h"

namespace EntryEditor {

// The kind of control that edits an entry.
namespace ControlKind {
constexpr int16_t None = 0, CheckBox = 1, TextBox = 3, List = 4, Identification = 5, Time = 6, AlarmAction = 7;
}
// Which control shows the entry's caption (the family's caption text + entry).
namespace CaptionKind {
constexpr int16_t None = 0, CheckBox = 1, Label = 2, Frame = 3, AlarmRowLabel = 4;
}

// A line of a family's item table: the static columns of a run of entries.
struct ItemColumns {
    int16_t first, last;
    int16_t controlKind, tabPage, captionKind;
};

// The row of one entry: the value read from the instrument, the value the
// control holds, how the entry is shown, and the changed and enabled flags.
struct WorkRow {
    double ControllerValue = 0;
    double EditedValue = 0;
    int16_t ControlKind = 0;
    int16_t TabPage = 0;
    int16_t CaptionKind = 0;
    int16_t Changed = 0;
    int16_t Enabled = 0;
};

template <class R>
class WorkTable {
public:
    WorkTable(int first, int last) : first_(first), last_(last), rows_(static_cast<size_t>(last - first + 1)) {}

    int FirstEntry() const { return first_; }
    int LastEntry() const { return last_; }
    bool HasRow(int entry) const { return entry >= first_ && entry <= last_; }
    // The row of an entry of the table; any other entry is a programming error
    // (std::out_of_range).
    R& Row(int entry) {
        if (!HasRow(entry)) throw std::out_of_range("no work-table row for entry " + std::to_string(entry));
        return rows_[static_cast<size_t>(entry - first_)];
    }
    const R& Row(int entry) const { return const_cast<WorkTable*>(this)->Row(entry); }

    // Clears the Changed and Enabled flags of every row and writes the static
    // columns from the item table (entries it does not list get 0); the values
    // stay. For rows with those columns.
    void InitStaticColumns(const std::vector<ItemColumns>& items) {
        for (R& row : rows_) {
            row.Changed = row.Enabled = 0;
            row.ControlKind = row.TabPage = row.CaptionKind = 0;
        }
        for (const ItemColumns& c : items)
            for (int e = c.first; e <= c.last; ++e) {
                R& row = Row(e);
                row.ControlKind = c.controlKind;
                row.TabPage = c.tabPage;
                row.CaptionKind = c.captionKind;
            }
    }

private:
    int first_, last_;
    std::vector<R> rows_;
};

// The table of WorkRows as the cross-field checks read it; the measure mode is
// the first entry's value as read.
class SettingsWorkTable : public WorkTable<WorkRow>, public SettingsWorkView {
public:
    using WorkTable<WorkRow>::WorkTable;
    // Rows outside the table are never enabled.
    double EditedValue(int entry) const override { return HasRow(entry) ? Row(entry).EditedValue : 0; }
    bool Enabled(int entry) const override { return HasRow(entry) && Row(entry).Enabled != 0; }
    double MeasureModeAsRead() const override { return Row(FirstEntry()).ControllerValue; }
};

}  // namespace EntryEditor
