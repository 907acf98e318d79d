#pragma once
// The KV 671 settings editor's work table: one row per setup entry 46..149
// with the value read from the instrument, the value the editor's control
// holds, how the entry is shown (kind of control, tab page, caption control)
// and the changed and enabled flags. The cross-field checks read it through
// SettingsWorkView; the static columns are data.
#include <array>
#include <cstdint>

#include "families/common/SettingsWorkView.h"

namespace Set671 {

// The kind of control that edits an entry.
namespace ControlKind {
constexpr int16_t None = 0, CheckBox = 1, TextBox = 3, List = 4, Identification = 5, Time = 6, AlarmAction = 7;
}
// Which control shows the entry's caption (language text 3600 + entry).
namespace CaptionKind {
constexpr int16_t None = 0, CheckBox = 1, Label = 2, Frame = 3, AlarmRowLabel = 4;
}

struct SettingsWorkRow671 {
    double ControllerValue = 0;
    double EditedValue = 0;
    int16_t ControlKind = 0;
    int16_t TabPage = 0;
    int16_t CaptionKind = 0;
    int16_t Changed = 0;
    int16_t Enabled = 0;
};

class SettingsWorkTable671 : public SettingsWorkView {
public:
    static constexpr int First = 46, Last = 149;

    // The row of an entry 46..149; any other entry is a programming error
    // (std::out_of_range).
    SettingsWorkRow671& Row(int entry);
    const SettingsWorkRow671& Row(int entry) const;
    static bool HasRow(int entry) { return entry >= First && entry <= Last; }

    // SettingsWorkView: rows outside 46..149 are never enabled.
    double EditedValue(int entry) const override;
    bool Enabled(int entry) const override;
    double MeasureModeAsRead() const override { return Row(First).ControllerValue; }

private:
    std::array<SettingsWorkRow671, Last - First + 1> rows_{};
};

// Clears the Changed and Enabled flags of every row and writes the static
// columns (control kind, tab page, caption kind); the values stay.
void InitSettingsWorkTable(SettingsWorkTable671& table);

}  // namespace Set671
