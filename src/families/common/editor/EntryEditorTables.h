#pragma once
// The tables a family writes to have an entry-table settings editor
// (EntryTableEditor): which entries each control array has, what stands on
// each page and in which frame, the static columns of the work table, the
// captions, and the shared rules such an editor applies whatever the family:
// the alarm-action code of an error row, the date of three entries, the
// firmware text of the identification answer.
#include <array>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "families/common/editor/EntryWorkTable.h"
#include "families/common/editor/LabelLine.h"
#include "families/common/editor/RelayChecks.h"

namespace EntryEditor {

// ---------------------------------------------------------------- control arrays

enum class Array {
    Combo, Text, Mask, Check,
    AlarmRelayCheck, Cur22Check, Cur3_6Check, HoldCheck, CleanCheck, SMSCheck,
    CtrlLabel, UnitLabel, StaticUnitLabel, Frames,
};
// The name of an array's controls, as the designer gave it: its elements are
// named "<name>_<entry>".
const char* ArrayName(Array a);

// The six columns of an alarm-action row, left to right.
constexpr std::array<Array, 6> AlarmColumns{Array::AlarmRelayCheck, Array::Cur22Check, Array::Cur3_6Check,
                                            Array::HoldCheck,       Array::CleanCheck, Array::SMSCheck};

// Entries from single numbers and runs written {first, -last}: {53, -57, 59}
// is 53, 54, 55, 56, 57, 59.
std::vector<int> Entries(std::initializer_list<int> runs);
// Whether the entry is one of the list.
bool Listed(const std::vector<int>& list, int entry);

// A field in the focus order: an array's element.
struct FocusItem {
    Array array;
    int entry;
    bool operator==(const FocusItem&) const = default;
};

// The command buttons in focus order after a page's fields: Set, Request,
// Save, Print, Cancel, Help (Refresh is never placed).
constexpr std::array<int, 6> ButtonFocusOrder{0, 1, 6, 2, 3, 4};

// ---------------------------------------------------------------- pages

// One piece of a page, in the order it stands on the page.
struct PagePiece {
    enum class Kind {
        Rows,        // entry rows (caption, control, unit labels)
        EntryFrame,  // a frame that is the Frames element of `entry`, holding entry rows
        Frame,       // a named frame holding entry rows
        Open,        // a named frame holding the pieces that follow, up to Close
        Close,
        Labels,      // a named frame of fixed label rows
        AlarmTable,  // the alarm-action rows `entries` with their column headings
        Block,       // a named block the family builds itself (a grid and its buttons)
    };
    Kind kind = Kind::Rows;
    std::vector<int> entries;
    int entry = 0;
    const char* name = nullptr;
    int text = 0;  // the language text of a named frame's title
    std::vector<EditorPages::LabelLine> labels;
};
PagePiece Rows(std::vector<int> entries);
// A frame that is an entry's Frames element takes the caption the tables give
// the element; a named frame takes the title `text`.
PagePiece EntryFrame(int frameEntry, std::vector<int> entries);
PagePiece Frame(const char* name, int text, std::vector<int> entries);
PagePiece Open(const char* name, int text);
PagePiece Close();
PagePiece Labels(const char* name, int text, std::vector<EditorPages::LabelLine> lines);
PagePiece AlarmTable(int firstRow, int lastRow);
PagePiece Block(const char* name);

// The names of the alarm table's headings: the action column, then the six
// columns of AlarmColumns; and their language texts ("Alarm action", "Alarm
// relay", "22 mA", "3.6 mA", "Hold", "Cleaning", "SMS").
constexpr const char* AlarmActionHeading = "AlarmActionLabel";
constexpr std::array<const char*, 6> AlarmColumnHeadings{"AlarmRelayLabel", "Cur22Label", "Cur3_6Label",
                                                        "HoldLabel",       "CleanLabel", "SMSLabel"};
constexpr int AlarmActionHeadingText = 3592;
constexpr std::array<int, 6> AlarmColumnHeadingTexts{3593, 3594, 3595, 3596, 3597, 3770};
// The frame of the command buttons.
constexpr const char* CommandFrame = "Frame6";

// ---------------------------------------------------------------- controls and captions

// A control as a family's tables name it: a single control by its name, or an
// element of a control array.
struct ControlRef {
    enum class Kind { Named, Element } kind = Kind::Named;
    const char* name = nullptr;
    Array array = Array::Combo;
    int index = 0;
};
ControlRef Named(const char* name);
ControlRef Element(Array array, int entry);

// The caption of an array's element the family gives it: the array, the
// entry and the language text.
struct ElementCaption {
    Array array;
    int entry;
    int text;
};

// The caption of a fixed unit label: a language text, a fixed text, or a
// fixed text followed by a language text.
struct UnitCaption {
    int text = 0;
    const char* fixed = nullptr;
    int suffixText = 0;  // a language text after the fixed text
};

// A list item: its language text, a fixed text, or a fixed text followed by
// the language text, and the value it carries.
struct ListItem {
    int text = 0;
    int value = 0;
    const char* fixed = nullptr;
};

// A list whose items stand for their positions, one language text each.
std::vector<ListItem> ByPosition(std::initializer_list<int> texts);
// The lists the families' editors offer alike: the hold output, an analog
// output's mode, type and value upon hold, the life check, the alarm relay.
enum class CommonList { HoldOutput, OutputMode, OutputType, HoldValue, LifeCheck, AlarmRelay };
std::vector<ListItem> CommonListItems(CommonList list);

// ---------------------------------------------------------------- a family's tables

struct EditorTables {
    int firstEntry = 0, lastEntry = 0;
    // The static columns of the work table.
    std::vector<ItemColumns> items;
    // The entries each control array has an element for, ascending; the
    // builder makes an entry row's controls from them.
    std::map<Array, std::vector<int>> arrays;
    // The pieces of each page; the tab control has one page per line.
    std::vector<std::vector<PagePiece>> pages;
    // The entry whose change is sent alone (the measure mode); 0 none.
    int sentAloneEntry = 0;
    // The alarm row whose hold box cannot be cleared; 0 none.
    int holdAlwaysRow = 0;
    // The alarm row of the SMS errors, hidden with the SMS column; 0 none.
    int smsRow = 0;
    // The caption of an entry (on the control its row's CaptionKind names) is
    // language text entryCaptionText + entry, unless `elementCaptions` gives
    // the element one of its own; the page titles are language texts, and so
    // are the command buttons' captions (0: the design caption).
    int entryCaptionText = 0;
    std::vector<ElementCaption> elementCaptions;
    std::vector<int> pageTitles;
    std::array<int, 7> commandTexts{};

    // The measure-mode entry: its value as held picks the gap of the field
    // comparisons that follow the mode; 0 none.
    int measureModeEntry = 0;
    // The first of the four relay-function lists (relays 1..4, one entry
    // after the other; the hold output's list follows them and is recorded
    // with them); 0 none.
    int firstRelayEntry = 0;
    // The relay-settings consistency check (its entries), run when one of the
    // lists or text fields named here is left; null none.
    const RelayChecks::RelayCheckRules* relayCheckRules = nullptr;
    std::vector<int> consistencyLists, consistencyTexts;
    // The items' names in the checks' messages: language text nameText + entry.
    int nameText = 3800;
    // The comparisons of single fields; null none.
    const RelayChecks::FieldComparisons* fieldComparisons = nullptr;
    // The day of the instrument's date (day, month, year: three entries); 0 none.
    int dayEntry = 0;
    // The identification entries shown in LabelFactoryID ("0000") and
    // LabelInstrID ("##00"); 0 none.
    int factoryIdEntry = 0, instrumentIdEntry = 0;
    // Time fields of hours, minutes and seconds ("00:00:00"); the other time
    // fields hold hours and minutes.
    std::vector<int> longTimes;
    // The question asked when the editor closes while SETs still wait (Yes
    // closes); 0 closes without asking.
    int setsQueuedText = 0, setsQueuedTitle = 0;

    bool HasElement(Array array, int entry) const;
    // The family's rules the editor asks by entry or page; null gives the
    // defaults: every list by position, no focus order of its own, nothing
    // after the buttons, each element tagged with its entry.
    bool (*listByItemData)(int entry) = nullptr;
    std::vector<FocusItem> (*focusOrder)(int page) = nullptr;
    std::vector<FocusItem> (*afterButtons)(int page) = nullptr;
    std::string (*elementTag)(Array array, int entry) = nullptr;
    // The caption of each fixed unit label (StaticUnitLabel); null none.
    UnitCaption (*staticUnitCaption)(int entry) = nullptr;

    // A family's tables: its entries, item table, control arrays and pages.
    static EditorTables Of(int first, int last, std::vector<ItemColumns> items,
                           const std::vector<int>& (*entriesOf)(Array), std::vector<std::vector<PagePiece>> pages);
    // Every control array's entries, as the family lists them.
    void FillArrays(const std::vector<int>& (*entriesOf)(Array));
};

// ---------------------------------------------------------------- shared rules

// The actions of an alarm row, one per column.
struct RelayActions {
    bool alarmRelay = false, cur22 = false, cur3_6 = false, hold = false, cleaning = false, sms = false;
    bool operator==(const RelayActions&) const = default;
};
// alarm + 2 x 22 mA + 4 x 3.6 mA + 6 x (hold + 2 x cleaning + 4 x SMS).
int RelayActionCode(const RelayActions& a);
RelayActions DecodeRelayActionCode(int code);

// The instrument's day fits its month and year (February of a leap year has 29).
bool DayFits(int day, int month, int year);
// The firmware text "d.d" from characters 9 and 10 of the identification
// answer; nothing when it is shorter than 10 characters.
std::optional<std::string> FirmwareText(const std::string& identification);

// The display name of an entry in messages: language text 3800 + entry.
std::string ParamNameText(int entry);

}  // namespace EntryEditor
