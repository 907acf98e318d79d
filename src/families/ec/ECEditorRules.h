#pragma once
// What the conductivity settings editor sets up per model, as data: the
// editor's set-up of each of the device window's set-ups (the same choice by
// type code and variant, so every served variant gets its lists), its lists
// (relay modes from the family's variant table, the analog output, the
// measuring ranges in uS/mS or ppm/ppt) and the groups of controls it
// disables. Plain C++; the editor window shows what these give.
#include <array>
#include <string>
#include <vector>

namespace ECEditorRules {

// Groups of controls a set-up disables.
enum Group : unsigned {
    TdsFactorGroup = 1,     // the TDS factor box and frame
    AnalogOutputGroup = 2,  // the analog output frames, list, ends and their units; its notice shown
    TuningGroup = 4,        // the proportional period, both relays' deviation, reset and rate times
};

struct EditorSetUp {
    bool analogItems;  // the analog output list filled
    bool tdsRanges;    // the range list in ppm and ppt
    unsigned disabled;
};

// The editor's set-up for a row of the device window's set-ups (named as
// that row; the "212" rows are the editor's KV 53 and KV 54 set-ups); null
// for -1.
const EditorSetUp* EditorSetUpOf(int setUpRow);
// The language texts of the relay-mode list of that row (five or three modes);
// empty for -1.
std::vector<int> RelayModeTexts(int setUpRow);
// The analog output list's six items as the editor shows them (15 characters).
std::vector<std::string> AnalogOutputItems();
// The measuring-range list's four items (20 characters): item k is range k + 1.
const std::array<const char*, 4>& RangeItems(bool tds);

constexpr int SelectedAnalogItem = 2, SelectedRangeItem = 3;

}  // namespace ECEditorRules
