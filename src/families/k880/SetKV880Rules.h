#pragma once
// The KV 880 settings editor's rules that need no window, as data and plain
// functions: the editor's tables (which control arrays have an element for an
// item, what stands on each page), the Tags of the controls, the option lists
// by model variant and measure mode, the number formats, the captions of the
// controls, the unit captions that follow an item's decimal-point indicator,
// the focus order of each page, the single fields' comparisons and the
// relay-settings consistency check of the family's items. The window
// (SetKV880Form) only draws what these say.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "families/common/editor/EntryEditorTables.h"
#include "families/common/editor/RelayChecks.h"

namespace SetKV880Rules {

constexpr int FirstEntry = 46, LastEntry = 161;
constexpr int PageCount = 12;
constexpr int HelpContext = 54;
// The items' names (in messages and the report): language text 5600 + item.
constexpr int ReportLabelText = 5600;
constexpr int FirstAlarmRow = 143, LastAlarmRow = 160;
// The row whose hold box cannot be cleared (E91) and the SMS error row (E50).
constexpr int HoldAlwaysRow = 159, SMSRow = 153;

// The tables the editor is built from.
const EntryEditor::EditorTables& Tables();

using Array = EntryEditor::Array;
using EntryEditor::ListItem;
const std::vector<int>& ArrayEntries(Array array);

// ---------------------------------------------------------------- tags

// The Tag of an array element: its item, except the alarm-table cells of
// actions an error does not offer (empty: never enabled).
std::string ElementTag(Array array, int entry);
// The Tags of the named controls: "en" for the identification and calibration
// frames, the items 53 and 54 for their labels, and "en" for a frame when one
// of its items is requested (else empty). `requested` tells an item's flag.
std::vector<std::pair<std::string, std::string>> NamedTags(const std::function<bool(int)>& requested);

// ---------------------------------------------------------------- option lists

// The lists whose items carry their value (70, 72, 106, 107, 117, 123).
bool ListByItemData(int entry);
// The lists filled with the captions, and those that follow the model variant.
const std::vector<int>& FixedListEntries();
std::vector<ListItem> FixedList(int entry);
const std::vector<int>& VariantListEntries();
std::vector<ListItem> VariantList(int entry, const std::string& variant);
// Analog output 2's mode list, made anew by every InitInstrument.
constexpr int OutputTwoModeEntry = 117;
std::vector<ListItem> OutputTwoModeList();
// The SMS column is shown for every variant but the measuring-only 910.
bool SMSColumnShown(const std::string& variant);

// ---------------------------------------------------------------- number formats

using ItemFormats880 = std::array<std::string, LastEntry - FirstEntry + 1>;
// The patterns of the items that keep theirs whatever the mode, written only
// when the measure mode as read is 0, 1 or 2; another mode (or none read)
// leaves them.
void InitMaskFormats(ItemFormats880& formats, std::optional<int> measureMode);
// The patterns of the setpoint, alarm and analog-output items for the mode
// (0: conductivity, 1 and 2: two decimals); another mode leaves them. In
// conductivity mode a level item shows the decimals its divisor gives it (the
// instrument's range: 100 two, 10 one, else none), as the instrument shows it;
// without `scaleOf` every level item counts as whole.
void ApplyMeasureModeFormats(ItemFormats880& formats, int measureMode,
                             const std::function<int(int entry)>& scaleOf = {});
// That pattern of one level item anew, for the divisor of its last answer;
// any other item, or another mode, is left.
void ApplyLevelFormat(ItemFormats880& formats, int measureMode, int entry, int scale);
std::string FormatOf(const ItemFormats880& formats, int entry);

// ---------------------------------------------------------------- units

// The items whose unit caption follows the decimal-point indicator of their
// last answer, and that caption's language text for the work mode and the
// indicator (nothing: the caption stays).
bool UnitFollowsIndicator(int entry);
std::optional<int> UnitTextByIndicator(int workMode, const std::string& indicator);

// ---------------------------------------------------------------- captions and focus order

// The captions of the array elements (each element once): the frames, check
// boxes and caption labels take the items' own names.
std::vector<EntryEditor::ElementCaption> ElementCaptions();
// The command buttons' captions: Set, Request, Print, Cancel, Help, (Refresh
// keeps its design caption), Save.
constexpr std::array<int, 7> CommandTexts{3501, 3502, 3503, 3504, 3505, 0, 3506};
// The unit labels that never change.
using EntryEditor::UnitCaption;
UnitCaption StaticUnitCaption(int entry);
constexpr int PageTitles[PageCount] = {3520, 3521, 5480, 3523, 3524, 3525, 3526, 5479, 3528, 3529, 3530, 5467};

using EntryEditor::FocusItem;
// The fields of a page in focus order (after the tab strip, before the buttons).
std::vector<FocusItem> PageFocusOrder(int page);

// ---------------------------------------------------------------- cross-field checks

// The comparisons of single fields: the analog outputs' limits and hold
// values, the cleaning pauses.
const RelayChecks::FieldComparisons& FieldComparisons880();
// The relay-settings consistency check over the family's items, with the
// range of the measured quantity for the work mode.
const RelayChecks::RelayCheckRules& RelayCheckRules880();
std::pair<double, double> MeasureRange880(double workMode);

}  // namespace SetKV880Rules
