#pragma once
// The KV 671 settings editor's rules that need no window, as data and plain
// functions: the editor's tables (which control arrays have an element for an
// entry, what stands on each page), the Tags of the controls, the option lists
// by model variant and measure mode, the number formats, the captions of the
// fixed controls, the focus order of each page and the controls that follow
// the input type. The window (SetPH671Form) only draws what these say.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "families/common/editor/EntryEditorTables.h"

namespace SetPH671Rules {

constexpr int FirstEntry = 46, LastEntry = 149;
constexpr int PageCount = 12;
constexpr int HelpContext = 54;

// The tables the editor is built from.
const EntryEditor::EditorTables& Tables();

// ---------------------------------------------------------------- control arrays

using Array = EntryEditor::Array;
using EntryEditor::AlarmColumns;
// The entries an array has an element for, ascending.
const std::vector<int>& ArrayEntries(Array array);
bool HasElement(Array array, int entry);
constexpr int FirstAlarmRow = 130, LastAlarmRow = 145;

// ---------------------------------------------------------------- tags

// The Tag of an array element: its entry number, except the cleaning column
// (empty, but "135" for row 135) and the hold boxes of rows 130, 131, 132 and
// 140 and the SMS box of row 145 (empty: never enabled).
std::string ElementTag(Array array, int entry);
// The Tags of the named controls: "en" for the identification and calibration
// block, the entry number for the identifiers, and "en" for a frame when one
// of its entries is requested (else empty). `requested` tells an entry's flag.
std::vector<std::pair<std::string, std::string>> NamedTags(const std::function<bool(int)>& requested);

// ---------------------------------------------------------------- option lists

using EntryEditor::ListItem;
// The lists whose items carry their value (relays 1 and 2, output 2, input).
bool ListByItemData(int entry);
// The fixed lists set with the captions (items stand for their positions).
const std::vector<int>& FixedListEntries();
std::vector<ListItem> FixedList(int entry);
// The lists that follow the model variant (an unknown variant gets the lists
// of "every other variant").
const std::vector<int>& VariantListEntries();
std::vector<ListItem> VariantList(int entry, const std::string& variant);
// The list of analog output 2's mode for the measure mode (0 pH, 1 ORP, any
// other: no items).
std::vector<ListItem> OutputTwoModeList(int measureMode);
constexpr int OutputTwoModeEntry = 90;

// ---------------------------------------------------------------- number formats

using NumberFormats671 = std::array<std::string, LastEntry - FirstEntry + 1>;
// The patterns that do not follow the measure mode; the others empty.
NumberFormats671 InitNumberFormats();
// The patterns of the entries that show the main reading, for mode 0 or 1;
// any other mode leaves them.
void ApplyMeasureModeFormats(NumberFormats671& formats, int measureMode);
// The pattern of an entry 46..149 ("" outside or without one).
std::string FormatOf(const NumberFormats671& formats, int entry);

// ---------------------------------------------------------------- alarm-action rows

using EntryEditor::DecodeRelayActionCode;
using EntryEditor::RelayActionCode;
using EntryEditor::RelayActions;
// The row whose hold box cannot be cleared (E91).
constexpr int HoldAlwaysRow = 143;

// ---------------------------------------------------------------- fields

using EntryEditor::DayFits;
using EntryEditor::FirmwareText;
// The SMS column is shown for every variant but the measuring-only 910.
bool SMSColumnShown(const std::string& variant);

// The controls the input type enables (transmitter: whenDigital true).
struct InputControl {
    int entry;
    bool whenDigital;
    bool needsOwnRequest;  // also needs the entry's own Requested flag
};
const std::vector<InputControl>& InputControls();

// ---------------------------------------------------------------- captions and focus order

// The command buttons' captions: Set, Request, Print, Cancel, Help, (Refresh
// keeps its design caption), Save.
constexpr std::array<int, 7> CommandTexts{3501, 3502, 3503, 3504, 3505, 0, 3506};
// The caption of a fixed unit label.
using EntryEditor::UnitCaption;
UnitCaption StaticUnitCaption(int entry);
constexpr int PageTitleText = 3520;     // + page
constexpr int EntryCaptionText = 3600;  // + entry

using EntryEditor::FocusItem;
// The fields of a page in focus order (after the tab strip, before the buttons).
std::vector<FocusItem> PageFocusOrder(int page);
// The fields that come after the buttons (the mains frequency on page 10).
std::vector<FocusItem> AfterButtons(int page);
using EntryEditor::ButtonFocusOrder;

}  // namespace SetPH671Rules
