/*
 * Turns item numbers into what a settings editor has to show and check: page layout, tags, option
 * lists, number patterns, units, captions, focus order and comparison rules. MakeTables gathers
 * the fixed data and the addresses of several of the functions into one structure, and Tables
 * hands that structure out. The item number is the key that joins the lists, so an item added or
 * moved in one of them usually needs the same change in others. No changing state is kept here:
 * the static tables are filled on first use and then read, while the pattern arrays belong to the
 * caller, who also supplies the model variant and the measure mode.
 */
#include "families/k880/SetKV880Rules.h"

#include <algorithm>
#include <initializer_list>
#include <map>

#include "families/common/editor/EditorPageRows.h"
#include "families/k880/SettingsWorkTable880.h"
#include "families/k880/WorkModes880.h"

namespace SetKV880Rules {

namespace {

using EntryEditor::Entries;

// Takes the run notation used throughout: a negative number closes a run begun by the number
// before it, so {96, -102} means the seven items 96 to 102. The list is expanded into a new vector
// on each call and searched from the front, which suits the short lists here.
bool In(std::initializer_list<int> runs, int entry) {
    const std::vector<int> list = Entries(runs);
    return std::find(list.begin(), list.end(), entry) != list.end();
}

// Variants with a second setpoint relay (relay 1 offers code 2, relay 2 exists).
bool SecondSetpointRelay(const std::string& v) { return v == "222" || v == "224" || v == "922" || v == "924"; }
// Variants with relays 3 and 4 and the cleaning trigger.
bool CleaningRelays(const std::string& v) { return v == "822" || v == "824" || v == "922" || v == "924"; }

using EntryEditor::ByPosition;

// The position in the outer vector is the page number, the same one that indexes PageTitles and
// that PageFocusOrder switches on. A page inserted or moved here must be moved in both of those,
// and PageCount must follow.
std::vector<std::vector<EntryEditor::PagePiece>> Pages() {
    using namespace EntryEditor;
    using Identification = EditorPages::IdentificationLabels;
    // An analog output: mode and type lists, minimum and maximum, the value
    // upon hold with the user's value.
    const auto output = [](int mode) {
        // Both outputs use six items in a row with the same meaning, so the first number fixes the
        // rest. output(111) frames 111 and 112, puts 113 and 114 in plain rows, and frames 115
        // together with 116; output(117) does the same with 117 to 122.
        return std::vector<PagePiece>{EntryFrame(mode, {mode}), EntryFrame(mode + 1, {mode + 1}),
                                      Rows({mode + 2, mode + 3}), EntryFrame(mode + 4, {mode + 4, mode + 5})};
    };
    // Pieces between Open and Close lie inside the opened frame, so their order in the list is
    // also their nesting. HoldModeFrame, for one, stands within ControlTimingFrame, and each Open
    // needs its Close on the same page.
    return {
        {Labels("InstrIdentifyFrame", 3565,
                {{.captionName = "TypeLabel", .text = 3566, .kept = &Identification::LabelType},
                 {.captionName = "ModelLabel", .text = 3567, .kept = &Identification::LabelModel},
                 {.captionName = "FirmVerLabel", .text = 3568, .kept = &Identification::LabelFirmware},
                 {.captionName = "LabelSerialNumber", .text = 3569, .kept = &Identification::LabelSerialNoID},
                 {.captionName = "FactoryIDLabel", .text = ReportLabelText + 53, .kept = &Identification::LabelFactoryID},
                 {.captionName = "InstrIDLabel", .text = ReportLabelText + 54, .kept = &Identification::LabelInstrID}}),
         EntryFrame(46, {46}), EntryFrame(47, {47}), EntryFrame(48, {48}), EntryFrame(49, {49}), EntryFrame(50, {50}),
         Rows({51, 52})},
        {Rows({76}), EntryFrame(77, Entries({77, -82})), EntryFrame(83, Entries({83, -88})),
         Frame("AlarmFrame", 4982, {89, 90}), Rows({91, 92, 93}), Open("ControlTimingFrame", 3576),
         Frame("HoldModeFrame", 3577, Entries({96, -102})), Rows({94, 95, 104}), Close(), Rows({103, 105})},
        {Rows(Entries({62, -65})), Block("TempTableBlock")},
        {Rows(Entries({129, -132}))},
        {Labels("LastCalibrFrame", 3579,
                {{.captionName = "CalStatus", .text = 4866, .valueName = "CalStatusValLabel"},
                 {.captionName = "LastCalibrDateLabel", .text = 235, .valueName = "CalDateValLabel"},
                 {.captionName = "LastCalibrTimeLabel", .text = 236, .valueName = "CalTimeValLabel"},
                 {.captionName = "CalTypeLabel", .text = 5522, .valueName = "CalTypeValueLabel"},
                 {.captionName = "CalCelFactorLabel", .text = 5521, .valueName = "CalCelFactorValLabel"}})},
        output(111),
        output(117),
        {Rows({70, 71, 72}), EntryFrame(73, Entries({73, -75})), Block("CurveTableBlock")},
        {Frame("SimpleCleanFrame", 5428, {133, 134}), Open("AdvCleanFrame", 5429), Rows(Entries({135, -139})),
         EntryFrame(140, {140}),
         Rows({141, 142}), Close()},
        {AlarmTable(FirstAlarmRow, LastAlarmRow), Rows({161})},
        {Frame("RelaysModeFrame", 3573, Entries({106, -109})), EntryFrame(110, {110}), EntryFrame(123, {123, 124}),
         EntryFrame(127, {127}), Rows({126, 128})},
        {Rows(Entries({56, -61})), EntryFrame(66, {66, 67}), EntryFrame(69, {69})},
    };
}

}  // namespace

// Tells which items have an element in a control array. The result refers to static storage, so it
// stays valid after the call. An item shown by several controls appears under several arrays: 66
// has a text box, a caption label, a unit label and a frame.
const std::vector<int>& ArrayEntries(Array array) {
    static const std::map<Array, std::vector<int>> arrays{
        {Array::Combo, Entries({46, -50, 56, 58, 59, 60, 70, 72, 77, 83, 106, -112, 115, 117, 118, 121, 123, 127, 140, 161})},
        {Array::Text, Entries({51, 52, 57, 61, -67, 69, 71, 73, -75, 78, -82, 84, -91, 93, 104, 113, 114, 116, 119, 120,
                               122, 124, 126, 129, -131, 133, -139, 141, 142})},
        {Array::Mask, Entries({92, 94, 95, 103, 105, 132})},
        {Array::Check, Entries({76, 96, -102, 128})},
        {Array::CtrlLabel, Entries({51, 52, 56, -67, 69, -75, 78, -82, 84, -95, 103, -109, 113, 114, 116, 119, 120, 122,
                                    124, 126, 129, -139, 141, -161})},
        {Array::UnitLabel, Entries({64, 78, 79, 80, 84, 85, 86, 89, 90, 93, 113, 114, 116})},
        {Array::StaticUnitLabel, Entries({57, 61, 65, 66, 67, 69, 73, 74, 75, 81, 82, 87, 88, 91, 92, 94, 95, 103, 104,
                                          105, 119, 120, 122, 126, 132, -139})},
        {Array::Frames, Entries({46, -50, 66, 69, 73, 77, 83, 110, 111, 112, 115, 117, 118, 121, 123, 127, 140})},
    };
    // The six columns of the alarm table have its rows.
    static const std::vector<int> alarmRows = Entries({FirstAlarmRow, -LastAlarmRow});
    // The alarm columns are looked for first because they share one row list instead of having a
    // map entry each. For an array that is neither a column nor a key, at() throws
    // std::out_of_range rather than adding an empty list.
    const auto& columns = EntryEditor::AlarmColumns;
    if (std::find(columns.begin(), columns.end(), array) != columns.end()) return alarmRows;
    return arrays.at(array);
}

namespace {

// Of() takes the item range, the item table, the array lookup and the pages; the assignments after
// it fill in what is particular to this family. Function addresses are stored where the answer
// depends on an item, array or page, so these functions must keep their signatures.
EntryEditor::EditorTables MakeTables() {
    EntryEditor::EditorTables t =
        EntryEditor::EditorTables::Of(FirstEntry, LastEntry, SetKV880::ItemTable880(), &ArrayEntries, Pages());
    t.sentAloneEntry = t.measureModeEntry = 46;  // G00
    t.holdAlwaysRow = HoldAlwaysRow;
    t.smsRow = SMSRow;
    t.pageTitles.assign(std::begin(PageTitles), std::end(PageTitles));
    t.commandTexts = CommandTexts;
    t.elementCaptions = ElementCaptions();
    t.firstRelayEntry = 106;  // O01..O04, then the hold output O05
    t.relayCheckRules = &RelayCheckRules880();
    // These six lists and the eight text items of the next line are together the fourteen items
    // named in RelayCheckRules880. A change to the items there has to be made here as well.
    t.consistencyLists = {77, 83, 106, 107, 111, 117};
    t.consistencyTexts = {78, 79, 80, 84, 85, 86, 89, 90};
    t.fieldComparisons = &FieldComparisons880();
    t.nameText = ReportLabelText;
    t.dayEntry = 129;
    t.factoryIdEntry = 53;
    t.instrumentIdEntry = 54;
    // The same three items get unit text 3513 in StaticUnitCaption, while the other mask items 94,
    // 95 and 132 get 3512. Keep the two places in step.
    t.longTimes = {92, 103, 105};
    t.setsQueuedText = 3773;
    t.setsQueuedTitle = 3500;
    t.listByItemData = &ListByItemData;
    t.focusOrder = &PageFocusOrder;
    t.elementTag = &ElementTag;
    t.staticUnitCaption = &StaticUnitCaption;
    return t;
}

}  // namespace

// The structure is built at the first call and once only, since a local static is initialised a
// single time even when threads race for it. Callers may keep the reference.
const EntryEditor::EditorTables& Tables() {
    static const EntryEditor::EditorTables tables = MakeTables();
    return tables;
}

// ---------------------------------------------------------------- tags

std::string ElementTag(Array array, int entry) {
    // The actions an error does not offer.
    const bool off = (array == Array::HoldCheck && In({143, 144, 145, 149, 151, 153, 154, 155, 156, 158, 159, 160}, entry)) ||
                     (array == Array::CleanCheck && In({149, -155, 157, -160}, entry)) ||
                     (array == Array::SMSCheck && entry == SMSRow);
    // An element without a tag here is a cell that must stay disabled. For row 149 the hold and
    // clean boxes both get an empty tag, for row 146 both get "146", and the SMS box is empty for
    // row 153. Elements of other arrays get their item number whatever it is.
    return off ? "" : std::to_string(entry);
}

// The set of names returned is the same for every model; what changes is whether a tag is "en" or
// empty. `requested` must hold a function, because calling an empty std::function throws
// std::bad_function_call.
std::vector<std::pair<std::string, std::string>> NamedTags(const std::function<bool(int)>& requested) {
    std::vector<std::pair<std::string, std::string>> tags{{"LabelFactoryID", "53"}, {"LabelInstrID", "54"}};
    // These get "en" without asking `requested`, as identification and calibration data do not
    // depend on which setup items a model has.
    for (const char* name : {"Frame6", "InstrIdentifyFrame", "TypeLabel", "LabelType", "ModelLabel", "LabelModel",
                             "FirmVerLabel", "LabelFirmware", "LabelSerialNumber", "LabelSerialNoID", "FactoryIDLabel",
                             "InstrIDLabel", "LastCalibrFrame", "LastCalibrDateLabel", "LastCalibrTimeLabel", "CalStatus",
                             "CalTypeLabel", "CalCelFactorLabel", "CalStatusValLabel", "CalDateValLabel",
                             "CalTimeValLabel", "CalTypeValueLabel", "CalCelFactorValLabel"})
        tags.emplace_back(name, "en");
    // A frame of several items is enabled while one of them is there; the
    // timing frame also while the hold-mode frame is.
    const auto any = [&](std::initializer_list<int> runs) {
        const std::vector<int> items = Entries(runs);
        return std::any_of(items.begin(), items.end(), requested);
    };
    // Worked out once because two frames need it: Pages() puts HoldModeFrame inside
    // ControlTimingFrame, so the outer frame has to be enabled whenever the inner one is.
    const bool holdMode = any({96, -102});
    const std::pair<const char*, bool> frames[] = {
        {"AlarmFrame", any({89, 90})},          {"RelaysModeFrame", any({106, -109})},
        {"HoldModeFrame", holdMode},            {"ControlTimingFrame", holdMode || any({126, 104, 95, 94})},
        {"SimpleCleanFrame", any({133, 134})},  {"AdvCleanFrame", any({135, -142})},
    };
    // A frame with none of its items requested is still listed, with an empty tag, so the caller
    // receives an answer for it instead of a gap.
    for (const auto& [name, on] : frames) tags.emplace_back(name, on ? "en" : "");
    // Item 158 alone decides for the headings of the whole alarm table; the other rows are not
    // asked.
    const bool alarmTable = requested(158);
    tags.emplace_back(EntryEditor::AlarmActionHeading, alarmTable ? "en" : "");
    for (const char* heading : EntryEditor::AlarmColumnHeadings) tags.emplace_back(heading, alarmTable ? "en" : "");
    return tags;
}

// ---------------------------------------------------------------- option lists

bool ListByItemData(int entry) { return In({70, 72, 106, 107, 117, 123}, entry); }

// Must name the same items as the cases of FixedList, which gives an empty list for an item
// without a case. These 15, the 12 of VariantListEntries and OutputTwoModeEntry make up the 28
// entries of the Combo array, each filled from one source.
const std::vector<int>& FixedListEntries() {
    static const std::vector<int> entries{46, 47, 48, 49, 50, 70, 72, 110, 111, 112, 115, 118, 121, 127, 161};
    return entries;
}

// Each option holds a language text number, the code stored for the item, and a literal. The code
// is what the instrument's value is matched with, so changing it changes the meaning of a setting,
// while the text is for display.
std::vector<ListItem> FixedList(int entry) {
    using L = EntryEditor::CommonList;
    switch (entry) {
    // A literal with a language text after it: the literal stands in `fixed`,
    // the text is added by the window (ListItem::text).
    case 46: return {{5381, 0, " "}, {5382, 1, " "}, {5383, 2, " "}};
    case 47: return {{5384, 0, " "}, {5363, 1, "  1999 "}, {5364, 2, " 19.99 "}, {5364, 3, " 199.9 "}, {5364, 4, "  2000 "}};
    // Text number 0 means that the option has no language text and the literal is the whole
    // caption. Option 0 of this list takes its words from text 5384 instead.
    case 48: return {{5384, 0, " "}, {0, 1, "  1000 ppm"}, {0, 2, " 10.00 ppt"}, {0, 3, " 100.0 ppt"}, {0, 4, "  1000 ppt"}};
    case 49: return {{5385, 0, " "}, {0, 1, " ppm"}, {0, 2, " ppt"}, {0, 3, " %"}};
    case 50: return {{0, 0, " XXXX "}, {0, 1, " XXX.x"}, {0, 2, " XX.xx"}, {0, 3, " X.xxx"}};
    case 70:
    // The codes begin at 1, so code 1 stands at list position 0. That is why ListByItemData names
    // 70 and 72: their value has to be read from the option, not from its position.
    case 72: return {{0, 1, "1"}, {0, 2, "2"}, {0, 3, "3"}, {0, 4, "4"}};
    case 110: return CommonListItems(L::HoldOutput);
    case 111: return CommonListItems(L::OutputMode);
    case 112:
    case 118: return CommonListItems(L::OutputType);
    case 115:
    case 121: return CommonListItems(L::HoldValue);
    case 127: return CommonListItems(L::LifeCheck);
    case 161: return CommonListItems(L::AlarmRelay);
    default: return {};
    }
}

// Entries 106 to 109 and 140 differ between variants; the others listed get the same options
// whatever the variant is.
const std::vector<int>& VariantListEntries() {
    static const std::vector<int> entries{56, 58, 59, 60, 77, 83, 106, 107, 108, 109, 123, 140};
    return entries;
}

// An empty result means that the variant does not have the item. With "222", 107 has five options
// and 108 none; with "822", 107 has none and 108 four; with "922" both are filled. A variant
// string not known to the two tests above is treated as having neither the second setpoint relay
// nor the cleaning relays.
std::vector<ListItem> VariantList(int entry, const std::string& v) {
    switch (entry) {
    case 56: return ByPosition({223, 224});
    case 58: return ByPosition({5376, 5377});
    case 59: return ByPosition({5484, 5485, 5486});
    case 60: return {{5376, 0, "20 "}, {5376, 1, "25 "}};
    case 77:
    case 83: return ByPosition({4004, 4005, 4006, 4007, 4008});
    case 106:
        if (SecondSetpointRelay(v)) return {{4010, 0}, {4011, 1}, {4012, 2}, {4013, 3}, {4014, 4}};
        // Code 2 drops out but 3 and 4 keep their numbers, so code 3 now stands at position 2.
        // Position and code no longer agree, which is why 106 is among the items of
        // ListByItemData.
        return {{4010, 0}, {4011, 1}, {4013, 3}, {4014, 4}};
    case 107:
        if (SecondSetpointRelay(v)) return {{4010, 0}, {4011, 1}, {4012, 2}, {4013, 3}, {4014, 4}};
        return {};
    case 108:
    case 109: return CleaningRelays(v) ? ByPosition({4016, 4017, 4018, 4019}) : std::vector<ListItem>{};
    case 123: return {{5419, 0}, {4040, 1}};
    case 140: return CleaningRelays(v) ? ByPosition({4047, 4048, 4049, 4050}) : std::vector<ListItem>{};
    default: return {};
    }
}

// Item 117 is also in ListByItemData, so the codes 0 and 1 given here are what counts, not the
// order of the two options.
std::vector<ListItem> OutputTwoModeList() { return {{4033, 0}, {4037, 1}}; }

bool SMSColumnShown(const std::string& variant) { return variant != "910"; }

// ---------------------------------------------------------------- number formats

namespace {
// The array starts at FirstEntry, so item 46 goes to slot 0 and item 161 to slot 115. Entries must
// lie within that range, since the index is not checked; the callers pass fixed lists or an item
// already found in LevelItems.
void Put(ItemFormats880& f, const char* pattern, std::initializer_list<int> entries) {
    for (int e : entries) f[static_cast<size_t>(e - FirstEntry)] = pattern;
}
}  // namespace

// The test for a missing mode must come first, as the comparisons after it read the optional's
// value. None of the items written here is touched by ApplyMeasureModeFormats, so the two may run
// in either order.
void InitMaskFormats(ItemFormats880& f, std::optional<int> mode) {
    if (!mode || *mode < 0 || *mode > 2) return;
    Put(f, "##0.0", {81, 82, 87, 88, 119, 120, 122});
    Put(f, "#0", {91, 133, 135, 136, 137, 141, 142});
    Put(f, "00", {104, 124, 126, 129, 130});
    Put(f, "##00", {134, 138, 139});
    Put(f, "0000", {131});
    Put(f, "#0.000", {75});
}

namespace {
// Item 78 is left out because it has a pattern of its own in mode 0 and takes no divisor;
// ApplyMeasureModeFormats writes it separately.
constexpr std::initializer_list<int> LevelItems{79, 80, 84, 85, 86, 89, 90, 113, 114, 116};
}

void ApplyLevelFormat(ItemFormats880& f, int mode, int entry, int scale) {
    // In modes 1 and 2 the level items have two decimals whatever their divisor, so an answer
    // arriving then must not change the pattern.
    if (mode != 0 || !In(LevelItems, entry)) return;
    // The larger bound has to be tested first, since 100 also passes the test for 10. A divisor of
    // 100 gives "#0.00", 10 gives "##0.0", and 1, or anything else below 10, gives "####0".
    Put(f, scale >= 100 ? "#0.00" : scale >= 10 ? "##0.0" : "####0", {entry});
}

// Both branches write the same eleven items, 78 and the ten level items, so after a change between
// modes 0, 1 and 2 no pattern of the former mode is left behind.
void ApplyMeasureModeFormats(ItemFormats880& f, int mode, const std::function<int(int entry)>& scaleOf) {
    const std::initializer_list<int> levels = LevelItems;
    if (mode == 0) {
        Put(f, "###0.###", {78});
        // Each item is asked for its own divisor, so neighbouring level items may show different
        // numbers of decimals.
        for (int entry : levels) ApplyLevelFormat(f, mode, entry, scaleOf ? scaleOf(entry) : 1);
    } else if (mode == 1 || mode == 2) {
        Put(f, "#0.00", {78});
        Put(f, "#0.00", levels);
    }
}

std::string FormatOf(const ItemFormats880& f, int entry) {
    // The range is tested before the cast because a negative difference would turn into a huge
    // size_t. An item outside the range gets the same empty pattern as one for which no pattern
    // was written.
    if (entry < FirstEntry || entry > LastEntry) return "";
    return f[static_cast<size_t>(entry - FirstEntry)];
}

// ---------------------------------------------------------------- units

bool UnitFollowsIndicator(int entry) { return In({64, 78, 79, 80, 84, 85, 86, 89, 90, 93, 113, 114, 116}, entry); }

// Serves the 13 items of UnitFollowsIndicator, the same ones that have a UnitLabel element. An
// empty result asks the caller to leave the caption as it is, not to clear it.
std::optional<int> UnitTextByIndicator(int mode, const std::string& indicator) {
    // The length is checked before the character is read, so an empty answer ends here. Just the
    // single characters 0 to 3 pass, which keeps the index below within the four texts; "12" or "
    // 1" gives nothing.
    if (indicator.size() != 1 || indicator[0] < '0' || indicator[0] > '3') return std::nullopt;
    // The rows of a work mode (the two of a concentration alike) give the unit.
    for (const KV880Code::WorkModeRow& row : KV880Code::WorkModes) {
        // The first row with this mode decides, which holds as long as all rows of one mode carry
        // the same unit texts.
        if (row.Entry46 != mode) continue;
        const int text = row.IndicatorUnitTexts[static_cast<size_t>(indicator[0] - '0')];
        if (text == 0) return std::nullopt;
        return text;
    }
    return std::nullopt;
}

// ---------------------------------------------------------------- captions and focus order

std::vector<EntryEditor::ElementCaption> ElementCaptions() {
    // The setpoint frames, the maximum relay on time and the alarm mask time
    // take the items' own names ("C32 Maximum relay on time", "C33 Alarm mask
    // time"): the texts 3730, 3731, 3666 and 3867 are the KV 671 editor's and
    // name other settings there.
    std::vector<EntryEditor::ElementCaption> c;
    // Appends to the list in the order of the calls. An element must be named once only, so check
    // the loops below as well as the tables before adding a pair.
    const auto add = [&](Array array, std::initializer_list<std::pair<int, int>> pairs) {
        for (const auto& [entry, text] : pairs) c.push_back({array, entry, text});
    };
    add(Array::Frames, {{46, 5513}, {47, 5386}, {48, 5387}, {49, 5388}, {50, 5389}, {77, 5677}, {83, 5683},
                        {111, 3684}, {112, 3685}, {115, 3688}, {117, 3690}, {118, 3691}, {121, 3694}, {73, 5501},
                        {140, 5740}, {110, 3683}, {123, 5723}, {127, 3702}, {66, 5474}, {69, 5477}});
    add(Array::Check, {{76, 4733}, {128, 5728}});
    // The error rows by their own names (several English texts of the
    // numbers 3732..3744 are the KV 671 editor's rows).
    for (int row = FirstAlarmRow; row <= LastAlarmRow; ++row)
        c.push_back({Array::CtrlLabel, row, ReportLabelText + row});
    // The seven day boxes use consecutive texts: item 96 gets 3670 and item 102 gets 3676.
    for (int day = 96; day <= 102; ++day) c.push_back({Array::Check, day, 3670 + day - 96});
    // The two setpoint groups have the same five captions, so items 78 and 84 both get text 3653,
    // and 82 and 88 both get 3657.
    for (int i = 0; i < 5; ++i) {
        c.push_back({Array::CtrlLabel, 78 + i, 3653 + i});
        c.push_back({Array::CtrlLabel, 84 + i, 3653 + i});
    }
    // Leaves out rows 78 to 82, 84 to 88 and 143 to 160, which the loops have already added. Items
    // 133 and 134 deliberately share the texts of 137 and 138, so a caption here is not simply
    // ReportLabelText plus the item.
    add(Array::CtrlLabel,
        {{51, 5390}, {52, 5391}, {89, 569}, {90, 568}, {91, 5691}, {94, 3668}, {95, 3669}, {104, 3678}, {103, 3677},
         {92, 5692}, {93, 5416}, {105, 5494}, {62, 5495}, {63, 5466}, {64, 5496}, {65, 5462}, {129, 5729},
         {130, 5730}, {131, 5731}, {132, 5732}, {113, 3686}, {114, 3687}, {116, 3689}, {119, 3692}, {120, 3693},
         {122, 3695}, {70, 5497}, {71, 5498}, {72, 5500}, {73, 5502}, {74, 5503}, {75, 5504}, {5, 5499},
         {133, 5737}, {134, 5738}, {135, 5735}, {136, 5736}, {137, 5737}, {138, 5738}, {139, 5739}, {141, 5741},
         {142, 5742}, {161, 5761}, {106, 3679}, {107, 3680}, {108, 3681}, {109, 3682},
         {124, 5724}, {126, 3701}, {56, 5468}, {57, 5469}, {58, 5470}, {59, 5471}, {60, 5472}, {61, 5473},
         {66, 5475}, {67, 5476}, {69, 5478}});
    return c;
}

// Answers for each of the 32 entries of the StaticUnitLabel array; any other item gets an empty
// caption. A new entry in that array needs a unit here too.
UnitCaption StaticUnitCaption(int entry) {
    if (In({81, 82, 87, 88, 91, 134, 138, 139}, entry)) return {3510};
    if (In({92, 103, 105}, entry)) return {3513};
    if (In({132, 94, 95}, entry)) return {3512};
    if (In({104, 133, 135, 136, 137}, entry)) return {3509};
    if (In({57, 65, 66, 67, 69}, entry)) return {5376};
    // The escape takes exactly four hexadecimal digits, so the C after it is a letter of its own
    // and not part of the code.
    if (In({119, 120, 122}, entry)) return {0, "\u00B0C"};
    switch (entry) {
    // Built from two parts, the literal "%/" and then language text 5376, the unit that items 57,
    // 65, 66, 67 and 69 show by themselves.
    case 61: return {0, "%/", 5376};
    case 73: return {5363};
    case 74: return {5253};
    case 75: return {5508};
    case 126: return {5763};
    default: return {};
    }
}

// The order of the calls is the order in which the fields take the focus, and it need not follow
// the item numbers: on page 1 the day boxes 96 to 102 come before 94 and 95.
std::vector<FocusItem> PageFocusOrder(int page) {
    using A = Array;
    std::vector<FocusItem> order;
    const auto add = [&](A array, std::initializer_list<int> runs) {
        for (int e : Entries(runs)) order.push_back({array, e});
    };
    // Adds one element per alarm column, including cells that ElementTag leaves without a tag, so
    // each row contributes the same number of elements.
    const auto alarmRow = [&](int row) {
        for (A column : EntryEditor::AlarmColumns) order.push_back({column, row});
    };
    // Page 4 has no case because it consists of calibration labels with nothing to enter. It gets
    // an empty order, as does a page number out of range.
    switch (page) {
    case 0: add(A::Combo, {46, -48}); break;
    case 1:
        add(A::Check, {76}); add(A::Combo, {77}); add(A::Text, {78, -82}); add(A::Combo, {83}); add(A::Text, {84, -88});
        add(A::Check, {96, -102}); add(A::Mask, {94, 95}); add(A::Text, {89, 90, 91}); add(A::Mask, {92});
        add(A::Text, {104}); add(A::Mask, {103});
        break;
    // The couple being edited, then its two values.
    case 2: add(A::Text, {62, -65}); break;
    case 3: add(A::Text, {129, -131}); add(A::Mask, {132}); break;
    case 5: add(A::Combo, {111, 112}); add(A::Text, {113, 114}); add(A::Combo, {115}); add(A::Text, {116}); break;
    case 6: add(A::Combo, {117, 118}); add(A::Text, {119, 120}); add(A::Combo, {121}); add(A::Text, {122}); break;
    case 7: add(A::Combo, {70}); add(A::Text, {71}); add(A::Combo, {72}); add(A::Text, {73, -75}); break;
    case 8: add(A::Text, {133, -139}); add(A::Combo, {140}); add(A::Text, {141, 142}); break;
    case 9:
        // Row 151's boxes are placed a second time at positions 61..66, which
        // moves them behind row 153.
        for (int row = FirstAlarmRow; row <= LastAlarmRow; ++row)
            if (row != 151) {
                alarmRow(row);
                // Row 151 is skipped in its turn and added here, so the rows run 150, 152, 153,
                // 151, 154.
                if (row == 153) alarmRow(151);
            }
        add(A::Combo, {161});
        break;
    // The relay functions, the hold output, the input and its address, the
    // life check, the calibration time-out and the probe test, top to bottom.
    case 10: add(A::Combo, {106, -110, 123}); add(A::Text, {124}); add(A::Combo, {127}); add(A::Text, {126}); add(A::Check, {128}); break;
    case 11: add(A::Combo, {56}); add(A::Text, {57}); add(A::Combo, {58, -60}); add(A::Text, {61, 66, 67, 69}); break;
    default: break;
    }
    return order;
}

// ---------------------------------------------------------------- cross-field checks

const RelayChecks::FieldComparisons& FieldComparisons880() {
    // The outputs' limits (output 1's span follows the mode, output 2's is
    // 10), and the pause time not below its minimum.
    static const RelayChecks::FieldComparisons rows = RelayChecks::JoinComparisons({
        RelayChecks::AnalogOutputComparisons(113, 114, 116, 0, true),
        RelayChecks::AnalogOutputComparisons(119, 120, 122, 10, false),
        RelayChecks::NotBelowComparisons(138, 139),
    });
    return rows;
}

// The measured quantity runs from 0 to the bounds of the setpoints in the
// work mode: 2000000 in conductivity and concentration, 1000000 in TDS.
std::pair<double, double> MeasureRange880(double workMode) { return {0, workMode == 2 ? 1000000 : 2000000}; }

// The values are given by position, so their order must match the members of RelayCheckRules: the
// two setpoint groups from 77 and 83, the alarms 89 and 90, the relays 106 and 107, then the
// output modes 111 and 117. The range is passed as a function because it depends on the work mode,
// which is not known when this static is built.
const RelayChecks::RelayCheckRules& RelayCheckRules880() {
    // The alarms are levels of their own (low and high), not offsets framing
    // the setpoints.
    static const RelayChecks::RelayCheckRules rules{
        77, 78, 79, 80, 83, 84, 85, 86, 89, 90, 106, 107, 111, 117, &MeasureRange880, false, ReportLabelText};
    return rules;
}

}  // namespace SetKV880Rules
