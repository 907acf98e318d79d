#pragma once
// What the conductivity settings editor sets up per model, as data: the
// editor's set-up of each of the device window's set-ups (the same choice by
// type code and variant, so every served variant gets its lists), its lists
// (relay modes from the family's variant table, the analog output, the
// measuring ranges in uS/mS or ppm/ppt) and the groups of controls it
// disables. Plain C++; the editor window shows what these give.
#include <array>
#include <map>
#include <optional>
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

// ---------------------------------------------------------------- field checks

// A number box left by the operator: the text as the box shows it then (the
// regional decimal mark, the pattern of the box: "###0.00" for entries 51 and
// 54, "##0.0" for the reset and rate times, the range's pattern for the
// others) and the value handed to the check (that number times the entry's
// scale). Nothing for a text that is not a number.
// The pattern of a number box: "###0.00" for entries 51 and 54, "##0.0" for
// the reset and rate times, else the range's.
std::string PatternOf(int entry, const std::string& rangePattern);
struct FloatEntry {
    std::string shown;
    double asked = 0;
};
std::optional<FloatEntry> FloatEntryOf(int entry, const std::string& text, const std::string& rangePattern, int scale);

// A whole-number box: the text handed to the check, "0" or "00" appended at a
// scale of 10 or 100; nothing when a character is not a digit (an empty text
// passes).
std::optional<std::string> IntegerAsked(const std::string& text, int scale);

// The texts of the boxes of the alarms (67 maximum, 68 minimum) and of the
// analog output's ends (73 low, 74 high).
struct PairTexts {
    std::string max67, min68, low73, high74;
};
// A refusal: the message's language text and the page brought to the front.
struct Refusal {
    int text;
    int page;
};
// The pair check of a box just accepted: the maximum alarm above the minimum,
// the high end above the low one (equal values fail); the other box counts
// only when it holds a number.
std::optional<Refusal> PairRefusal(int entry, const PairTexts& boxes);
// The order of entry: the minimum alarm only after the maximum holds a number
// (749), the low end only after the high end (750); the box that gets the
// focus instead is `focus`.
struct OrderGuard {
    int text;
    int focus;
};
std::optional<OrderGuard> EntryOrderGuard(int entry, const PairTexts& boxes);

// ---------------------------------------------------------------- saving

// What a control of the editor shows when Set is pressed, keyed by the entry
// it edits (a date box by its day's entry, an option pair by its entry with
// `listIndex` the option chosen).
struct Shown {
    bool enabled = false;
    std::string text;
    int listIndex = -1;
    bool checked = false;
};

// Set's walk over the controls in their order. The first refusal ends it and
// names the control (by the key of `shown`), its message and its page; the
// relay deviation of relay 2 brings its page to the front only after its
// message. Nothing is collected on a refusal, so nothing is stored.
struct SaveOutcome {
    bool ok = false;
    int step = 0;  // 1..37, the step refused
    int control = 0;
    int text = 0;
    int page = 0;
    bool pageAfterMessage = false;
    std::vector<std::pair<int, std::string>> stores;  // entry, value
};
SaveOutcome CollectSettings(const std::map<int, Shown>& shown);

}  // namespace ECEditorRules
