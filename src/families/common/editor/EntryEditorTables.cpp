/*
 * Builds the plain data that describes an entry-table editor: entry lists, page pieces, control
 * references, list items and the arrays of an EditorTables. A family composes pages from the piece
 * functions and passes them to EditorTables::Of, which also asks the family for the entries of its
 * control arrays. The rest are rules without state: packing and unpacking the alarm actions of a
 * row, checking a date, and forming the firmware and entry name texts.
 */
#include "families/common/editor/EntryEditorTables.h"

#include <algorithm>

#include "services/LanguageTexts.h"

namespace EntryEditor {

std::vector<int> Entries(std::initializer_list<int> runs) {
    std::vector<int> out;
    for (int n : runs) {
        // A negative number closes a run from the last entry listed, so it needs a number before
        // it; as the first element it is stored as it stands. A run that ends at or below the last
        // entry adds nothing.
        if (n < 0 && !out.empty()) {
            for (int e = out.back() + 1; e <= -n; ++e) out.push_back(e);
        } else {
            out.push_back(n);
        }
    }
    return out;
}

bool Listed(const std::vector<int>& list, int entry) { return std::find(list.begin(), list.end(), entry) != list.end(); }

// These texts become part of object names, so changing one changes the name its controls are found
// by.
const char* ArrayName(Array a) {
    using A = Array;
    switch (a) {
    case A::Combo: return "Combo";
    case A::Text: return "Text";
    case A::Mask: return "Mask";
    case A::Check: return "Check";
    case A::AlarmRelayCheck: return "AlarmRelayCheck";
    case A::Cur22Check: return "Cur22Check";
    case A::Cur3_6Check: return "Cur3_6Check";
    case A::HoldCheck: return "HoldCheck";
    case A::CleanCheck: return "CleanCheck";
    case A::SMSCheck: return "SMSCheck";
    case A::CtrlLabel: return "CtrlLabel";
    case A::UnitLabel: return "UnitLabel";
    case A::StaticUnitLabel: return "StaticUnitLabel";
    case A::Frames: return "Frames";
    }
    return "";
}

// ---------------------------------------------------------------- pages

namespace {

// The name pointer is stored, not the characters, so it must outlive the piece, as a string
// literal does. Fields that are not parameters here, such as text and labels, keep their defaults
// until the calling function sets them.
PagePiece Piece(PagePiece::Kind kind, std::vector<int> entries = {}, int entry = 0, const char* name = nullptr) {
    PagePiece p;
    p.kind = kind;
    p.entries = std::move(entries);
    p.entry = entry;
    p.name = name;
    return p;
}

}  // namespace

PagePiece Rows(std::vector<int> entries) { return Piece(PagePiece::Kind::Rows, std::move(entries)); }

PagePiece EntryFrame(int frameEntry, std::vector<int> entries) {
    return Piece(PagePiece::Kind::EntryFrame, std::move(entries), frameEntry);
}

PagePiece Frame(const char* name, int text, std::vector<int> entries) {
    PagePiece p = Piece(PagePiece::Kind::Frame, std::move(entries), 0, name);
    p.text = text;
    return p;
}

// The piece carries no entries: what stands in the frame is given by the pieces that follow it in
// the page's list, so a matching Close has to come after them.
PagePiece Open(const char* name, int text) {
    PagePiece p = Piece(PagePiece::Kind::Open, {}, 0, name);
    p.text = text;
    return p;
}

PagePiece Close() { return Piece(PagePiece::Kind::Close); }

PagePiece Labels(const char* name, int text, std::vector<EditorPages::LabelLine> lines) {
    PagePiece p = Piece(PagePiece::Kind::Labels, {}, 0, name);
    p.text = text;
    p.labels = std::move(lines);
    return p;
}

PagePiece AlarmTable(int firstRow, int lastRow) {
    PagePiece p = Piece(PagePiece::Kind::AlarmTable);
    // Both ends are included: rows 3 to 5 give 3, 4, 5, and a last row below the first gives an
    // empty table.
    for (int r = firstRow; r <= lastRow; ++r) p.entries.push_back(r);
    return p;
}

PagePiece Block(const char* name) { return Piece(PagePiece::Kind::Block, {}, 0, name); }

// ---------------------------------------------------------------- captions

ControlRef Named(const char* name) { return {ControlRef::Kind::Named, name, Array::Combo, 0}; }
ControlRef Element(Array array, int entry) { return {ControlRef::Kind::Element, nullptr, array, entry}; }

std::vector<ListItem> ByPosition(std::initializer_list<int> texts) {
    std::vector<ListItem> items;
    // The size is read before the item is added, so the first text carries 0, the second 1, and so
    // on.
    for (int t : texts) items.push_back({t, static_cast<int>(items.size())});
    return items;
}

namespace {

// The language texts of the common lists' items.
namespace Txt {
constexpr int HoldOff = 4021, Hold = 4022;             // "*OFF - off", "HOLd - hold"
constexpr int Recorder = 4024, Setpoint = 4025;        // "rECO - recorder", "*SEt - setpoint"
constexpr int From0To20mA = 4027, From4To20mA = 4028;  // "0-20 mA", "4-20 mA"
constexpr int ValueSet = 4030, LastValue = 4031;       // "USEr - value set", "HOLd - last value"
constexpr int CheckOff = 4042, Hour = 4043;            // "OFF", "1 hour"
constexpr int Hours2 = 4044, Hours4 = 4045;            // "2 hours", "4 hours"
constexpr int Level = 4052, Pulse = 4053;              // "**LE - level", "PULS - pulse"
constexpr int FirstParamName = 3800;  // the name of entry 0 in messages; entry n's is 3800 + n
}  // namespace Txt

}  // namespace

// The order of the texts in a list sets the values its items carry: in LifeCheck, CheckOff is 0
// and Hours4 is 3. Reordering them would change what a chosen item means.
std::vector<ListItem> CommonListItems(CommonList list) {
    switch (list) {
    case CommonList::HoldOutput: return ByPosition({Txt::HoldOff, Txt::Hold});
    case CommonList::OutputMode: return ByPosition({Txt::Recorder, Txt::Setpoint});
    case CommonList::OutputType: return ByPosition({Txt::From0To20mA, Txt::From4To20mA});
    case CommonList::HoldValue: return ByPosition({Txt::ValueSet, Txt::LastValue});
    case CommonList::LifeCheck: return ByPosition({Txt::CheckOff, Txt::Hour, Txt::Hours2, Txt::Hours4});
    case CommonList::AlarmRelay: return ByPosition({Txt::Level, Txt::Pulse});
    }
    return {};
}

// An array that was never filled counts as having no elements. The lookup uses find because it
// must not add a key to the map, and the search does not depend on the entries being sorted.
bool EditorTables::HasElement(Array array, int entry) const {
    const auto it = arrays.find(array);
    return it != arrays.end() && std::find(it->second.begin(), it->second.end(), entry) != it->second.end();
}

// Sets only the entry range, items, arrays and pages. The other members keep their defaults, which
// mostly mean "none", until the family assigns them.
EditorTables EditorTables::Of(int first, int last, std::vector<ItemColumns> items,
                              const std::vector<int>& (*entriesOf)(Array), std::vector<std::vector<PagePiece>> pages) {
    EditorTables t;
    t.firstEntry = first;
    t.lastEntry = last;
    t.items = std::move(items);
    t.FillArrays(entriesOf);
    t.pages = std::move(pages);
    return t;
}

void EditorTables::FillArrays(const std::vector<int>& (*entriesOf)(Array)) {
    // The list names the enumerators one by one, so a new Array value has to be added here too, or
    // HasElement will answer false for it.
    for (Array a : {Array::Combo, Array::Text, Array::Mask, Array::Check, Array::AlarmRelayCheck, Array::Cur22Check,
                    Array::Cur3_6Check, Array::HoldCheck, Array::CleanCheck, Array::SMSCheck, Array::CtrlLabel,
                    Array::UnitLabel, Array::StaticUnitLabel, Array::Frames})
        arrays[a] = entriesOf(a);
}

// ---------------------------------------------------------------- shared rules

int RelayActionCode(const RelayActions& a) {
    // The low part holds the alarm relay and the two currents, the high part the other three
    // actions. Alarm relay, 3.6 mA, hold and SMS give 1 + 4 + 6 x (1 + 4) = 35. At most one of the
    // two currents may be set for the code to be unique: both together give 6, which is also hold
    // alone.
    return int(a.alarmRelay) + 2 * int(a.cur22) + 4 * int(a.cur3_6) +
           6 * (int(a.hold) + 2 * int(a.cleaning) + 4 * int(a.sms));
}

RelayActions DecodeRelayActionCode(int code) {
    RelayActions a;
    // Undoes the packing: 35 gives low 5 and high 5, so alarm relay and 3.6 mA come from the low
    // part, hold and SMS from the high part.
    const int low = code % 6, high = code / 6;
    // The high part adds a multiple of 6, which is even, so the parity of the whole code is that
    // of the alarm relay.
    a.alarmRelay = code % 2 != 0;
    a.cur22 = (low & 2) != 0;
    a.cur3_6 = (low & 4) != 0;
    a.hold = (high & 1) != 0;
    a.cleaning = (high & 2) != 0;
    a.sms = (high & 4) != 0;
    return a;
}

bool DayFits(int day, int month, int year) {
    // Element 0 is padding so that the month indexes the table directly; the range check below
    // must stay ahead of that access.
    static constexpr int DaysInMonth[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12 || day < 1) return false;
    // Century years are leap years only when divisible by 400: 29 February fits 2000 but not 1900.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= DaysInMonth[month] + (month == 2 && leap ? 1 : 0);
}

std::optional<std::string> FirmwareText(const std::string& identification) {
    // The positions 8 and 9 below count from zero, so ten characters are the least that holds both
    // digits; "ABCDEFGH12" gives "1.2".
    if (identification.size() < 10) return std::nullopt;
    return identification.substr(8, 1) + "." + identification.substr(9, 1);
}

// Uses the fixed base, not the nameText of a family's tables: entry 5 reads language text 3805.
std::string ParamNameText(int entry) { return LanguageTexts(Txt::FirstParamName + entry); }

}  // namespace EntryEditor
