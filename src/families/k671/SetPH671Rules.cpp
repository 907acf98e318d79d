/*
 * Supplies the settings editor with its layout, tags, captions, option lists, number patterns and
 * focus order, with the entry number as the key that ties them together. Tables() joins the pages,
 * the element lists and pointers to several functions below into one object, built on first use.
 * The tags, option lists and patterns are asked for separately, with the Requested flags, the
 * model variant or the measure mode as input. Patterns take two steps on an array the caller owns:
 * InitNumberFormats creates it, ApplyMeasureModeFormats fills in the entries that follow the mode,
 * and FormatOf reads it.
 */
#include "families/k671/SetPH671Rules.h"

#include "families/common/editor/EditorPageRows.h"
#include "families/k671/Set671.h"
#include "families/k671/SettingsWorkTable671.h"

#include <algorithm>
#include <initializer_list>
#include <map>

namespace SetPH671Rules {

namespace {

using EntryEditor::Entries;
using EntryEditor::Listed;

// Compares whole strings, so an empty or unknown variant matches no list and VariantList falls
// through to its last return for that entry.
bool OneOf(const std::string& variant, const std::vector<std::string>& variants) {
    return std::find(variants.begin(), variants.end(), variant) != variants.end();
}

// Variants with both relay setpoints' relays (relay 1 offers SEt2, relay 2 exists).
const std::vector<std::string> TwoSetpointRelays{"212", "214", "222", "224", "912", "914", "922", "924"};
// Variants with relays 3 and 4 and the cleaning trigger.
const std::vector<std::string> CleaningRelays{"812", "814", "822", "824", "912", "914", "922", "924"};

}  // namespace

// In these lists a negative number closes a range begun by the number before it: 79, -85 stands
// for 79 to 85. Several lists depend on each other. Frames holds the entries that Pages() gives to
// EntryFrame as the frame's own entry, StaticUnitLabel holds those StaticUnitCaption has a caption
// for, and the alarm columns must span FirstAlarmRow to LastAlarmRow, because page 9 walks every
// column in every row. Change both sides together.
const std::vector<int>& ArrayEntries(Array array) {
    static const std::map<Array, std::vector<int>> arrays{
        {Array::Combo, Entries({46, 47, 52, 58, 79, -85, 88, 90, 91, 94, 96, 102, 127, 146, 147})},
        {Array::Text, Entries({48, 53, -57, 59, -66, 78, 86, 87, 89, 92, 93, 95, 97, -99, 101, 103, 106, -109, 112, 114,
                               116, -126, 128, 129, 148, 149})},
        {Array::Mask, Entries({67, 68, 69, 77, 110})},
        {Array::Check, Entries({51, 70, -76, 100, 104, 105, 115})},
        {Array::AlarmRelayCheck, Entries({130, -145})},
        {Array::Cur22Check, Entries({130, -145})},
        {Array::Cur3_6Check, Entries({130, -145})},
        {Array::HoldCheck, Entries({130, -145})},
        {Array::CleanCheck, Entries({130, -145})},
        {Array::SMSCheck, Entries({130, -145})},
        {Array::CtrlLabel, Entries({49, 50, 53, -57, 59, -69, 77, -82, 86, 87, 89, 92, 93, 95, 97, -99, 101, 103, 106,
                                    -110, 112, 114, 116, -126, 128, -149})},
        {Array::UnitLabel, Entries({53, 54, 55, 59, 60, 61, 64, 65, 86, 87, 89, 112})},
        {Array::StaticUnitLabel, Entries({48, 56, 57, 62, 63, 66, -69, 77, 78, 92, 93, 95, 97, 98, 101, 103, 106, 110,
                                          114, 116, -126, 148, 149})},
        {Array::Frames, Entries({46, 47, 48, 52, 58, 83, 84, 85, 88, 90, 91, 94, 96, 102, 112, 127, 148})},
    };
    // at() throws std::out_of_range for an array without a list above, so a new Array value needs
    // its own line in the map before it is asked for.
    return arrays.at(array);
}

bool HasElement(Array array, int entry) { return Listed(ArrayEntries(array), entry); }

namespace {

// A page's position in the returned list is its page number, counted from 0. PageFocusOrder,
// AfterButtons and the page titles rely on the same numbers, so inserting or moving a page means
// renumbering their cases too, and PageCount must stay equal to the length of this list. Pieces
// are given in layout order, and each Open needs its Close on the same page.
std::vector<std::vector<EntryEditor::PagePiece>> Pages() {
    using namespace EntryEditor;
    using Identification = EditorPages::IdentificationLabels;
    // Both analog outputs use the same run of six consecutive entries, so the first number fixes
    // the whole page. With 84 the frames are 84, 85 and 88 and the plain rows 86, 87 and 89; with
    // 90 they are 90, 91 and 94, then 92, 93 and 95.
    const auto analogOutput = [](int mode) {
        // Mode, type, minimum and maximum, value upon hold and the user's value.
        return std::vector<PagePiece>{EntryFrame(mode, {mode}), EntryFrame(mode + 1, {mode + 1}),
                                      Rows({mode + 2, mode + 3}), EntryFrame(mode + 4, {mode + 4}), Rows({mode + 5})};
    };
    return {
        {Labels("InstrIdentifyFrame", 3565,
                {{.captionName = "TypeLabel", .text = 3566, .kept = &Identification::LabelType},
                 {.captionName = "ModelLabel", .text = 3567, .kept = &Identification::LabelModel},
                 {.captionName = "FirmVerLabel", .text = 3568, .kept = &Identification::LabelFirmware},
                 {.captionName = "LabelSerialNumber", .text = 3569, .kept = &Identification::LabelSerialNoID},
                 {.captionEntry = 49, .kept = &Identification::LabelFactoryID},
                 {.captionEntry = 50, .kept = &Identification::LabelInstrID}}),
         EntryFrame(46, {46}), EntryFrame(47, {47}), EntryFrame(48, {48})},
        {Rows({51}), EntryFrame(52, Entries({52, -57})), EntryFrame(58, Entries({58, -63})),
         Frame("AlarmFrame", 3571, {64, 65}), Rows({66, 67}), Open("ControlTimingFrame", 3576),
         Frame("HoldModeFrame", 3577, Entries({70, -76})), Rows({68, 69}), Close(), Rows({77, 78})},
        {Frame("RelaysModeFrame", 3573, Entries({79, -82})), EntryFrame(83, {83})},
        {Rows({107, 108, 109, 110})},
        {Labels("LastCalibrFrame", 3579,
                {{.captionName = "LastCalibrDTLabel", .text = 3611, .valueName = "LabelCalibDateTime"},
                 {.captionName = "Buffer1Label", .text = 3618, .valueName = "LabelCalibBuffer_0"},
                 {.captionName = "Buffer2Label", .text = 3619, .valueName = "LabelCalibBuffer_1"},
                 {.captionName = "Buffer3Label", .text = 3620, .valueName = "LabelCalibBuffer_2"},
                 {.captionName = "OffsetLabel", .text = 3615, .valueName = "LabelCalibOffset",
                  .unitName = "OffsetUnitLabel", .unitText = 3547},
                 {.captionName = "Slope1Label", .text = 3616, .valueName = "LabelCalibSlope_0",
                  .unitName = "Slope1UnitLabel", .unitText = 3548},
                 {.captionName = "Slope2Label", .text = 3617, .valueName = "LabelCalibSlope_1",
                  .unitName = "Slope2UnitLabel", .unitText = 3548}})},
        analogOutput(84),
        analogOutput(90),
        {EntryFrame(112, {112, 114}), EntryFrame(148, {148, 149})},
        {Frame("SimpleCleanFrame", 3584, {120, 121}), Open("AdvCleanFrame", 3585), Rows(Entries({122, -126})),
         EntryFrame(127, {127}), Rows({128, 129}), Close()},
        {AlarmTable(FirstAlarmRow, LastAlarmRow), Rows({146})},
        {EntryFrame(96, {96, 99}), Frame("MeasValAnInputFrame", 3581, {97, 98}), Rows({100, 101}),
         EntryFrame(102, {102}), Rows({103}), Frame("ImpedTestFrame", 3587, {104, 105}), Rows({106, 147})},
        {Rows(Entries({115, -119}))},
    };
}

}  // namespace

const EntryEditor::EditorTables& Tables() {
    // The lambda runs once, at the first call, and later calls return the same object, so the
    // reference stays valid for the rest of the program.
    static const EntryEditor::EditorTables tables = [] {
        EntryEditor::EditorTables t =
            EntryEditor::EditorTables::Of(FirstEntry, LastEntry, Set671::ItemTable671(), &ArrayEntries, Pages());
        // Relay 1 and output 2 need this because their values can differ from the positions in the
        // list. Without the two-setpoint relays, the third item of entry 79 stands at position 2
        // but carries the value 3.
        t.listByItemData = &ListByItemData;
        t.focusOrder = &PageFocusOrder;
        t.afterButtons = &AfterButtons;
        t.elementTag = &ElementTag;
        t.staticUnitCaption = &StaticUnitCaption;
        t.sentAloneEntry = 46;  // G00, the measure mode
        t.holdAlwaysRow = HoldAlwaysRow;
        t.smsRow = LastAlarmRow;
        t.entryCaptionText = EntryCaptionText;
        // The offsets' frames have titles of their own; their entries' captions
        // stand on the caption labels.
        t.elementCaptions = {{Array::Frames, 112, 3771}, {Array::Frames, 148, 3772}};
        // Titles are consecutive language texts starting at PageTitleText, so page 4 takes text
        // 3524.
        for (int page = 0; page < PageCount; ++page) t.pageTitles.push_back(PageTitleText + page);
        t.commandTexts = CommandTexts;
        t.measureModeEntry = 46;
        t.firstRelayEntry = 79;  // O01..O04, then the hold output O05
        // The addresses of this table and of the field comparisons are kept, not copies, so Set671
        // must return tables that live at least as long as this one.
        t.relayCheckRules = &Set671::RelayCheckRules671();
        t.consistencyLists = {52, 58, 79, 80, 84, 90};
        t.consistencyTexts = {53, 54, 55, 59, 60, 61, 64, 65};
        t.fieldComparisons = &Set671::FieldComparisons671();
        t.dayEntry = 107;
        t.factoryIdEntry = 49;
        t.instrumentIdEntry = 50;
        t.setsQueuedText = 3773;
        t.setsQueuedTitle = 3500;
        return t;
    }();
    return tables;
}

// ---------------------------------------------------------------- tags

std::string ElementTag(Array array, int entry) {
    // The alarm table has a box in every row of every column; a box that must not follow its
    // entry's flag is singled out here by an empty tag instead of being left out of ArrayEntries.
    if (array == Array::CleanCheck) return entry == 135 ? "135" : "";
    if (array == Array::HoldCheck && (entry == 130 || entry == 131 || entry == 132 || entry == 140)) return "";
    if (array == Array::SMSCheck && entry == 145) return "";
    return std::to_string(entry);
}

// Returns name and tag pairs in a fixed order and touches no control itself. The identification
// and calibration names get "en" whatever the flags say; only the frames and the alarm table's
// headings depend on the callback.
std::vector<std::pair<std::string, std::string>> NamedTags(const std::function<bool(int)>& requested) {
    std::vector<std::pair<std::string, std::string>> tags;
    for (const char* name :
         {"Frame6", "InstrIdentifyFrame", "TypeLabel", "LabelType", "ModelLabel", "LabelModel", "FirmVerLabel",
          "LabelFirmware", "LabelSerialNumber", "LabelSerialNoID", "LastCalibrFrame", "LastCalibrDTLabel",
          "Buffer1Label", "Buffer2Label", "Buffer3Label", "OffsetLabel", "Slope1Label", "Slope2Label",
          "LabelCalibDateTime", "LabelCalibBuffer_0", "LabelCalibBuffer_1", "LabelCalibBuffer_2", "LabelCalibOffset",
          "LabelCalibSlope_0", "LabelCalibSlope_1", "OffsetUnitLabel", "Slope1UnitLabel", "Slope2UnitLabel"})
        tags.emplace_back(name, "en");
    tags.emplace_back("LabelFactoryID", "49");
    tags.emplace_back("LabelInstrID", "50");

    // Frames enabled while any of their entries is there, in this order (the
    // timing frame counts the hold-mode frame).
    const auto any = [&](std::initializer_list<int> ranges) {
        // Expands ranges first, so 79, -82 asks for 79, 80, 81 and 82, and stops at the first
        // requested entry.
        for (int e : Entries(ranges))
            if (requested(e)) return true;
        return false;
    };
    const auto frame = [&](const std::string& name, bool on) { tags.emplace_back(name, on ? "en" : ""); };
    frame("AlarmFrame", any({64, 65}));
    frame("RelaysModeFrame", any({79, -82}));
    const bool holdMode = any({70, -76});
    frame("HoldModeFrame", holdMode);
    // HoldModeFrame stands inside ControlTimingFrame on page 1, so the outer frame has to be on
    // whenever the inner one is. If only entry 72 is requested, both get "en".
    frame("ControlTimingFrame", holdMode || any({101, 78, 69, 68}));
    frame("SimpleCleanFrame", any({120, 121}));
    frame("AdvCleanFrame", any({122, -129}));
    // Entry 142 alone decides for all seven column headings; the flags of the other alarm rows are
    // not looked at.
    const bool alarmTable = requested(142);
    for (const char* label : {"AlarmActionLabel", "AlarmRelayLabel", "Cur22Label", "Cur3_6Label", "HoldLabel",
                              "CleanLabel", "SMSLabel"})
        frame(label, alarmTable);
    frame("ImpedTestFrame", any({104, 105}));
    frame("MeasValAnInputFrame", any({97, 98}));
    return tags;
}

// ---------------------------------------------------------------- option lists

bool ListByItemData(int entry) { return entry == 79 || entry == 80 || entry == 90 || entry == 96; }

// Together with VariantListEntries and OutputTwoModeEntry this covers each entry of the Combo
// array exactly once. A new combo entry belongs in one of the three, with a matching case in the
// function that makes its items; an entry listed here without a case in FixedList would get an
// empty list.
const std::vector<int>& FixedListEntries() {
    static const std::vector<int> entries{46, 47, 83, 84, 85, 88, 91, 94, 146, 102, 147};
    return entries;
}

std::vector<ListItem> FixedList(int entry) {
    using EntryEditor::ByPosition;
    using L = EntryEditor::CommonList;
    switch (entry) {
    case 46: return ByPosition({3990, 3991});
    case 47: return ByPosition({4000, 4001});
    case 83: return CommonListItems(L::HoldOutput);
    case 84: return CommonListItems(L::OutputMode);
    case 85:
    case 91: return CommonListItems(L::OutputType);
    case 88:
    case 94: return CommonListItems(L::HoldValue);
    case 146: return CommonListItems(L::AlarmRelay);
    case 102: return CommonListItems(L::LifeCheck);
    // These two items carry their caption as literal text with text number 0, while their values 0
    // and 1 still equal their positions.
    case 147: return {{0, 0, "50 Hz"}, {0, 1, "60 Hz"}};
    default: return {};
    }
}

const std::vector<int>& VariantListEntries() {
    static const std::vector<int> entries{52, 58, 79, 80, 81, 82, 96, 127};
    return entries;
}

std::vector<ListItem> VariantList(int entry, const std::string& v) {
    // The size before each push becomes the item's value, so texts 4016 to 4019 get the values 0
    // to 3. It fits only lists whose values have no gaps.
    const auto positions = [](std::initializer_list<int> texts) {
        std::vector<ListItem> items;
        for (int t : texts) items.push_back({t, static_cast<int>(items.size())});
        return items;
    };
    const std::vector<ListItem> fiveFunctions{{4010, 0}, {4011, 1}, {4012, 2}, {4013, 3}, {4014, 4}};
    // The fallbacks differ by entry: for an unknown variant 52 still offers three items and 79
    // four, whereas 58, 80, 81, 82 and 127 come back empty. Entry 96 ignores the variant.
    switch (entry) {
    case 52:
        if (OneOf(v, {"122", "124", "222", "224", "822", "824", "922", "924"}))
            return positions({4004, 4005, 4006, 4007, 4008});
        return positions({4004, 4005, 4006});
    case 58:
        if (OneOf(v, {"212", "214", "912", "914"})) return positions({4004, 4005, 4006});
        if (OneOf(v, {"222", "224", "922", "924"})) return positions({4004, 4005, 4006, 4007, 4008});
        return {};
    case 79:
        if (OneOf(v, TwoSetpointRelays)) return fiveFunctions;
        // Text 4012 with the value 2 is left out, but the items after it keep 3 and 4. Numbering
        // them by position would make text 4013 stand for 2, which means 4012 on the variants with
        // five functions.
        return {{4010, 0}, {4011, 1}, {4013, 3}, {4014, 4}};
    case 80: return OneOf(v, TwoSetpointRelays) ? fiveFunctions : std::vector<ListItem>{};
    case 81:
    case 82: return OneOf(v, CleaningRelays) ? positions({4016, 4017, 4018, 4019}) : std::vector<ListItem>{};
    case 96: return {{4038, 0}, {4040, 1}};
    case 127: return OneOf(v, CleaningRelays) ? positions({4047, 4048, 4049, 4050}) : std::vector<ListItem>{};
    default: return {};
    }
}

std::vector<ListItem> OutputTwoModeList(int measureMode) {
    if (measureMode == 0) return {{4033, 0}, {4034, 1}};
    // The values continue from the pH pair instead of starting again at 0, so a stored value
    // belongs to one mode only: 0 or 1 finds no item in ORP mode, and 2 or 3 none in pH mode.
    if (measureMode == 1) return {{4035, 2}, {4036, 3}};
    return {};
}

// ---------------------------------------------------------------- number formats

NumberFormats671 InitNumberFormats() {
    NumberFormats671 f;
    const auto set = [&](const char* pattern, std::initializer_list<int> entries) {
        // Entry 46 has slot 0, so entry 48 lands in slot 2. These lists are not expanded by
        // Entries: every entry must be written out and lie within 46 to 149, since a negative
        // range end would index outside the array.
        for (int e : entries) f[static_cast<size_t>(e - FirstEntry)] = pattern;
    };
    set("##0.0", {48, 56, 57, 62, 63, 92, 93, 95, 106, 114, 117, 119, 148, 149});
    set("#0", {66, 120, 122, 123, 124, 128, 129});
    set("##00", {121, 125, 126});
    set("00", {78, 99, 101, 107, 108});
    set("00:00", {77});
    set("00.0", {103});
    set("0000", {109});
    set("#0.00", {116, 118});
    return f;
}

// Both modes name the same fourteen entries, so a change of mode replaces every pattern set for
// the other one; entry 97 goes from "####0.0" to "####0". An entry added to one branch only would
// keep its old pattern after a switch.
void ApplyMeasureModeFormats(NumberFormats671& f, int measureMode) {
    const auto set = [&](const char* pattern, std::initializer_list<int> entries) {
        for (int e : entries) f[static_cast<size_t>(e - FirstEntry)] = pattern;
    };
    if (measureMode == 1) {
        set("####0", {53, 54, 55, 59, 60, 61, 64, 65, 86, 87, 89, 97, 98, 112});
    } else if (measureMode == 0) {
        set("#0.00", {53, 54, 55, 59, 60, 61, 64, 65, 86, 87, 89, 112});
        set("####0.0", {97, 98});
    }
}

std::string FormatOf(const NumberFormats671& f, int entry) {
    if (entry < FirstEntry || entry > LastEntry) return "";
    return f[static_cast<size_t>(entry - FirstEntry)];
}

// ---------------------------------------------------------------- fields

bool SMSColumnShown(const std::string& variant) { return variant != "910"; }

const std::vector<InputControl>& InputControls() {
    // After the entry come whenDigital and needsOwnRequest. Entry 99 is the only one enabled for
    // the digital input type, and 114 the only one that also needs its own Requested flag.
    static const std::vector<InputControl> controls{
        {99, true, false},   {100, false, false}, {102, false, false}, {103, false, false}, {104, false, false},
        {105, false, false}, {106, false, false}, {112, false, false}, {114, false, true},
    };
    return controls;
}

// ---------------------------------------------------------------- captions and focus order

UnitCaption StaticUnitCaption(int entry) {
    // The groups below do not overlap, so their order does not matter. Symbols go in as literal
    // text with text number 0, the others as language text numbers. The entries of the UnitLabel
    // array are absent and get an empty caption.
    const auto in = [entry](std::initializer_list<int> ranges) { return Listed(Entries(ranges), entry); };
    if (in({48, 92, 93, 95, 114, 117, 119, 148, 149})) return {0, "\u00B0C"};
    if (in({97, 98})) return {0, "mV"};
    if (entry == 101) return {3508};
    if (in({78, 120, 122, 123, 124})) return {3509};
    if (in({56, 57, 62, 63, 66, 121, 125, 126})) return {3510};
    if (in({67, 77})) return {3511};
    if (in({68, 69, 110})) return {3512};
    if (entry == 106) return {3545};
    if (in({116, 118})) return {3546};
    if (entry == 103) return {3548};
    return {};
}

// Order within the result is the focus order, and it may differ from the layout in Pages(). Page 4
// shows only labels, so it has no case and returns an empty list.
std::vector<FocusItem> PageFocusOrder(int page) {
    using A = Array;
    std::vector<FocusItem> order;
    const auto add = [&](A array, std::initializer_list<int> ranges) {
        for (int e : Entries(ranges)) order.push_back({array, e});
    };
    switch (page) {
    case 0: add(A::Combo, {46, 47}); add(A::Text, {48}); break;
    case 1:
        // Focus passes through the fields of ControlTimingFrame, 70 to 76 and then 68 and 69,
        // before it reaches 64 and 65 in AlarmFrame, although Pages() places AlarmFrame first.
        add(A::Check, {51}); add(A::Combo, {52}); add(A::Text, {53, -57}); add(A::Combo, {58});
        add(A::Text, {59, -63}); add(A::Check, {70, -76}); add(A::Mask, {68, 69}); add(A::Text, {64, 65, 66});
        add(A::Mask, {67}); add(A::Text, {78}); add(A::Mask, {77});
        break;
    case 2: add(A::Combo, {79, -83}); break;
    case 3: add(A::Text, {107, 108, 109}); add(A::Mask, {110}); break;
    case 5: add(A::Combo, {84, 85}); add(A::Text, {86, 87}); add(A::Combo, {88}); add(A::Text, {89}); break;
    case 6: add(A::Combo, {90, 91}); add(A::Text, {92, 93}); add(A::Combo, {94}); add(A::Text, {95}); break;
    case 7: add(A::Text, {112, 114, 148, 149}); break;
    case 8: add(A::Text, {120, -126}); add(A::Combo, {127}); add(A::Text, {128, 129}); break;
    case 9:
        // Rows form the outer loop, so focus crosses all columns of row 130 before moving to row
        // 131.
        for (int r = FirstAlarmRow; r <= LastAlarmRow; ++r)
            for (A column : AlarmColumns) order.push_back({column, r});
        add(A::Combo, {146});
        break;
    case 10:
        add(A::Combo, {96}); add(A::Text, {99, 97, 98}); add(A::Check, {104, 105}); add(A::Combo, {102});
        add(A::Text, {103, 106}); add(A::Check, {100}); add(A::Text, {101});
        break;
    case 11: add(A::Check, {115}); add(A::Text, {116, -119}); break;
    default: break;
    }
    return order;
}

// Entry 147 is deliberately absent from page 10 in PageFocusOrder; listing it there as well would
// put it in the focus order twice.
std::vector<FocusItem> AfterButtons(int page) {
    if (page == 10) return {{Array::Combo, 147}};
    return {};
}

}  // namespace SetPH671Rules
