/*
 * Holds the settings editor's fields as data, with the rules that adapt them to a device: captions
 * by sub type, choice lists by model group and firmware, frame rules and tab order. The
 * command-table entry number is the key that ties the parts together: a field found in kFields has
 * its list in OptionList, its place in TabOrder and, for some entries, a mention in FollowsOwnRow
 * or FrameRules. These lists are kept by hand, so a new field has to be entered in each one that
 * concerns it. Nothing here reads or changes a device; callers pass in the group, sub type and
 * firmware.
 */
#include "families/qma/QMAEditorCatalogue.h"

#include <algorithm>

#include "families/qma/QMAEditorTexts.h"

namespace QMAEditorCatalogue {

namespace {

using C = Control;
namespace Txt = QMAEditorTexts;

using namespace FrameNames;

constexpr const char* MgL = "mg/L";
constexpr const char* PH = "pH";
constexpr const char* MV = "mV";
// The literal is in two pieces because a hex escape takes in every hex digit that follows it:
// written as one, the C would become part of the \xB0 escape. The two bytes are the degree sign in
// UTF-8.
constexpr const char* Celsius = "\xC2\xB0" "C";

// In the order the fields stand on their tabs.
const std::vector<Field> kFields = {
    // tab 1, general
    {58, C::DateBox, 1, DateTime, Txt::DateDayMonthYear, 0, 0, nullptr, 10, GAll},
    {56, C::TimeBox, 1, DateTime, Txt::TimeHoursMinutes, 0, 0, nullptr, 5, GAll},
    {53, C::Combo, 1, Analog, 0, 0, 0, nullptr, 0, GAll},
    {92, C::Combo, 1, Analog, Txt::Quantity, 0, 0, nullptr, 0, GAll},
    {140, C::Combo, 1, Analog2, 0, 0, 0, nullptr, 0, G29},
    {141, C::Combo, 1, Analog2, Txt::Quantity, 0, 0, nullptr, 0, G29},
    // tab 2, working mode
    {76, C::Combo, 2, nullptr, Txt::WorkingMode, 0, 0, nullptr, 0, GAll},
    {77, C::Combo, 2, nullptr, Txt::AlarmRelay, 0, 0, nullptr, 0, GAll},
    {78, C::Combo, 2, nullptr, Txt::ChlorineDosingRelay, +1, 0, nullptr, 0, GAll},
    {99, C::Combo, 2, nullptr, Txt::PHDosingRelay, 0, 0, nullptr, 0, GPH},
    {79, C::Combo, 2, nullptr, Txt::SystemErrorOutput, 0, 0, nullptr, 0, GAll},
    {80, C::Combo, 2, nullptr, Txt::Stirrer, 0, 0, nullptr, 0, GAll},
    {81, C::Combo, 2, nullptr, Txt::Valve, 0, 0, nullptr, 0, GAll},
    {82, C::Combo, 2, nullptr, Txt::CellLed, 0, 0, nullptr, 0, GAll},
    {83, C::Combo, 2, nullptr, Txt::ReagentPump, 0, 0, nullptr, 0, GAll},
    // tab 3, halogen
    {46, C::Integer, 3, nullptr, Txt::Period, 0, 0, "min", 2, GAll},
    {49, C::Float, 3, Alarms0, Txt::HighAlarm, 0, 0, MgL, 4, GAll},
    {50, C::Combo, 3, Alarms0, Txt::Status, 0, 0, nullptr, 0, GAll},
    {51, C::Float, 3, Alarms0, Txt::LowAlarm, 0, 0, MgL, 4, GAll},
    {52, C::Combo, 3, Alarms0, Txt::Status, 0, 0, nullptr, 0, GAll},
    {131, C::Combo, 3, Alarms0, Txt::AllAlarms, 0, 0, nullptr, 0, GAll},
    {54, C::Float, 3, Range0, Txt::Minimum, 0, 0, MgL, 4, GAll},
    {55, C::Float, 3, Range0, Txt::Maximum, 0, 0, MgL, 4, GAll},
    {47, C::Float, 3, Dosing0, Txt::ChlorineSetpoint, -1, 0, MgL, 4, GAll},
    {48, C::Combo, 3, Dosing0, Txt::Delta, 0, 0, MgL, 0, GAll},
    {100, C::Float, 3, Dosing0, Txt::LowPoint, 0, 0, MgL, 4, GAll},
    {101, C::Combo, 3, Dosing0, Txt::DosingStatus, 0, 0, nullptr, 0, GAll},
    {135, C::Integer, 3, Dosing0, Txt::MaximumOnTime, 0, 0, "min", 0, GAll},
    {136, C::Combo, 3, Dosing0, Txt::StatusAtMaximumOnTime, 0, 0, nullptr, 0, GAll},
    // tab 4, pH
    {102, C::Combo, 4, Dosing1, Txt::DosingControl, 0, 0, nullptr, 0, GPH},
    {103, C::Combo, 4, Dosing1, Txt::Type, 0, 0, nullptr, 0, GPH},
    {104, C::Integer, 4, Dosing1, Txt::Period, 0, 0, "sec", 3, GPH},
    {105, C::Float, 4, Dosing1, Txt::PHSetpoint, 0, 0, PH, 5, GPH},
    {106, C::Float, 4, Dosing1, Txt::Delta, 0, 0, nullptr, 3, GPH},
    {107, C::Float, 4, Dosing1, Txt::Hysteresis, 0, 0, PH, 4, GPH},
    {137, C::Integer, 4, Dosing1, Txt::MaximumOnTime, 0, 0, "min", 0, GPH},
    {138, C::Combo, 4, Dosing1, Txt::StatusAtMaximumOnTime, 0, 0, nullptr, 0, GPH},
    {113, C::Float, 4, Range1, Txt::Minimum, 0, 0, PH, 5, GPH},
    {112, C::Float, 4, Range1, Txt::Maximum, 0, 0, PH, 5, GPH},
    {108, C::Float, 4, Alarms1, Txt::HighAlarm, 0, 0, PH, 5, GPH},
    {109, C::Combo, 4, Alarms1, Txt::Status, 0, 0, nullptr, 0, GPH},
    {110, C::Float, 4, Alarms1, Txt::LowAlarm, 0, 0, PH, 5, GPH},
    {111, C::Combo, 4, Alarms1, Txt::Status, 0, 0, nullptr, 0, GPH},
    {132, C::Combo, 4, Alarms1, Txt::AllAlarms, 0, 0, nullptr, 0, GPH},
    // tab 5, temperature
    {124, C::Combo, 5, TempUnits, Txt::Unit, 0, 0, nullptr, 0, GPH},
    {125, C::Float, 5, Alarms2, Txt::HighAlarm, 0, 0, Celsius, 5, GPH},
    {126, C::Combo, 5, Alarms2, Txt::Status, 0, 0, nullptr, 0, GPH},
    {127, C::Float, 5, Alarms2, Txt::LowAlarm, 0, 0, Celsius, 5, GPH},
    {128, C::Combo, 5, Alarms2, Txt::Status, 0, 0, nullptr, 0, GPH},
    {134, C::Combo, 5, Alarms2, Txt::AllAlarms, 0, 0, nullptr, 0, GPH},
    {130, C::Float, 5, Range2, Txt::Minimum, 0, 0, Celsius, 5, GPH},
    {129, C::Float, 5, Range2, Txt::Maximum, 0, 0, Celsius, 5, GPH},
    // tab 6, ORP
    {118, C::Integer, 6, Alarms3, Txt::HighAlarm, 0, 0, MV, 4, G28},
    {119, C::Combo, 6, Alarms3, Txt::Status, 0, 0, nullptr, 0, G28},
    {120, C::Integer, 6, Alarms3, Txt::LowAlarm, 0, 0, MV, 4, G28},
    {121, C::Combo, 6, Alarms3, Txt::Status, 0, 0, nullptr, 0, G28},
    {133, C::Combo, 6, Alarms3, Txt::AllAlarms, 0, 0, nullptr, 0, G28},
    {123, C::Integer, 6, Range3, Txt::Minimum, 0, 0, MV, 4, G28},
    {122, C::Integer, 6, Range3, Txt::Maximum, 0, 0, MV, 4, G28},
    // tab 7, GSM
    {62, C::Combo, 7, nullptr, Txt::SendSms, 0, 0, nullptr, 0, GAll},
    {64, C::Combo, 7, Phone, Txt::Telephone1Enabled, 0, 0, nullptr, 0, GAll},
    {65, C::Integer, 7, Phone, Txt::TelephoneNumber1, 0, 0, nullptr, 15, GAll},
    {66, C::Combo, 7, Phone, Txt::Telephone2Enabled, 0, 0, nullptr, 0, GAll},
    {67, C::Integer, 7, Phone, Txt::TelephoneNumber2, 0, 0, nullptr, 15, GAll},
    {68, C::Combo, 7, Gsm, Txt::GsmChargeCheck, 0, 0, nullptr, 0, GAll},
    {72, C::Integer, 7, Gsm, Txt::RemainingSms, 0, 0, nullptr, 4, GAll},
    {73, C::Integer, 7, Gsm, Txt::Repetitions, 0, 0, nullptr, 1, GAll},
    {74, C::Integer, 7, Gsm, Txt::Delay, 0, 0, "min.", 2, GAll},
    {75, C::Combo, 7, Gsm, Txt::Remote, 0, 0, nullptr, 0, GAll},
    {69, C::ExpiryBox, 7, Gsm, Txt::ExpiryDate, 0, 0, nullptr, 10, GAll},
    {93, C::Combo, 7, AlarmSms, Txt::ChlorineEventsName, +1, Txt::Events, nullptr, 0, GAll},
    {94, C::Combo, 7, AlarmSms, Txt::PHEvents, 0, 0, nullptr, 0, GPH},
    {95, C::Combo, 7, AlarmSms, Txt::ORPEvents, 0, 0, nullptr, 0, G28},
    {96, C::Combo, 7, AlarmSms, Txt::TemperatureEvents, 0, 0, nullptr, 0, GPH},
    {97, C::Combo, 7, InfoSms, Txt::SettingsAfterSms, 0, 0, nullptr, 0, GAll},
    {98, C::Combo, 7, InfoSms, Txt::ErrorsAfterSms, 0, 0, nullptr, 0, GAll},
};

// An item is either a language text, given by its number, or a fixed text with number 0. F passes
// on the bare pointer, so its text must outlive the item; the callers here use string literals.
Item T(int n) { return {n, nullptr}; }
Item F(const char* s) { return {0, s}; }

// The order of the items matters: Off is position 0 and On is position 1, which FirstSelection
// relies on.
std::vector<Item> TwoState() { return {T(Txt::Off), T(Txt::On)}; }
std::vector<Item> Outputs() { return {T(Txt::Disabled), T(Txt::Enabled)}; }
// Here " 4..20 mA" is position 0, while in the longer list for entry 53 it is position 3. A
// position therefore has a meaning only together with the model group.
std::vector<Item> CurrentRanges() { return {F(" 4..20 mA"), F(" 0..20 mA"), T(Txt::ControllerOutput)}; }

// The halogen dosing deltas of the sub type; the firmware family "1.2x" holds
// the first twelve (positions 0..11) for every halogen.
std::vector<Item> DeltaList(int s, QMA2XX::FirmwareClass firmware) {
    // The same position means a different delta for each halogen: position 4 is "0.5" for chlorine
    // but "1.0" for bromine and iodine. Sub type and firmware must therefore be known before a
    // position is turned into a delta or back.
    std::vector<Item> items;
    if (s == 1 || s == 2) {
        for (const char* d : {"0.2", "0.4", "0.6", "0.8", "1.0", "1.2", "1.4", "1.6", "1.8", "2.0", "3.0", "4.0"})
            items.push_back(F(d));
        if (s == 2) items.push_back(F("5.0"));
    } else {
        // Chlorine, and a sub type that names no halogen.
        for (const char* d : {"0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8", "0.9", "1.0", "1.5", "2.0",
                              "3.0", "4.0", "5.0"})
            items.push_back(F(d));
    }
    // Cutting to twelve takes "3.0", "4.0" and "5.0" from the fifteen chlorine deltas and "5.0"
    // from the thirteen for iodine. Bromine has exactly twelve and stays whole. The cut is at the
    // end, so the remaining positions keep their meaning.
    constexpr size_t deltasOf12x = 12;
    if (firmware == QMA2XX::FirmwareClass::V12x && items.size() > deltasOf12x) items.resize(deltasOf12x);
    return items;
}

bool In(int entry, std::initializer_list<int> rows) { return std::find(rows.begin(), rows.end(), entry) != rows.end(); }

}  // namespace

// Gives the bit to test against a field's group mask. None gives 0, which matches no mask, so a
// device without a group gets no fields. The switch has no default, which lets a compiler warn
// when a new group is not handled.
unsigned GroupBit(QMA2XX::ModelGroup group) {
    switch (group) {
    case QMA2XX::ModelGroup::QMA26: return G26;
    case QMA2XX::ModelGroup::QMA27: return G27;
    case QMA2XX::ModelGroup::QMA28: return G28;
    case QMA2XX::ModelGroup::QMA29: return G29;
    case QMA2XX::ModelGroup::None: break;
    }
    return 0;
}

const std::vector<Field>& Fields() { return kFields; }

// Searches from the front and returns a pointer into the constant table, which stays valid while
// the program runs. Callers must expect null: entries such as 57, 59 and 60 belong to a box but
// have no field of their own.
const Field* FieldOf(int entry) {
    for (const Field& f : kFields)
        if (f.entry == entry) return &f;
    return nullptr;
}

// Halogen captions rely on the language texts of the three sub types having consecutive numbers.
// The step gives the direction: the setpoint has -1, so sub type 2 takes the text two below the
// chlorine one, while the dosing relay has +1 and takes the one two above. A step of 0 keeps the
// caption fixed.
int CaptionText(const Field& f, int subType) { return f.caption + f.captionPerSubType * subType; }

// Unit labels carry their entry's number except for these two, so callers should ask here and not
// use the entry directly. The 0 for entry 74 is a real label index, not a sign for "no unit".
int UnitLabelIndex(int entry) {
    if (entry == 46) return 9;
    if (entry == 74) return 0;
    return entry;
}

// One date or time box covers several entries, and the key is the one under which the box stands
// in kFields. The order is part of the result: the date boxes end with their key, the time box
// begins with it. An empty result means that the entry is not such a box.
std::vector<int> BoxEntries(int key) {
    if (key == 58) return {60, 59, 58};
    if (key == 69) return {71, 70, 69};
    if (key == 56) return {56, 57};
    return {};
}

// Builds the choices of a combo field. An empty list means that the entry has no choices, either
// because it is not a combo or because the model group lacks the function; the pH lists, for
// instance, are empty for QMA26. The position in the list is what tells the choices apart, so
// items may not be reordered or inserted without regard to that.
std::vector<Item> OptionList(int entry, QMA2XX::ModelGroup group, int s, QMA2XX::FirmwareClass firmware) {
    using G = QMA2XX::ModelGroup;
    const bool g2729 = group == G::QMA27 || group == G::QMA29;
    const bool g28 = group == G::QMA28;
    const bool ph = g2729 || g28;
    // The halogen names run downwards from chlorine, so sub type 1 takes the number one below and
    // sub type 2 the number two below.
    const Item halogen = T(Txt::ChlorineName - s);
    switch (entry) {
    case 48: return DeltaList(s, firmware);
    case 53:
        // The QMA29 has no voltage ranges here, so its list begins with the current ranges that
        // the other groups have from position 3 on.
        if (group == G::QMA29) return CurrentRanges();
        return {F(" 0..10 mV"), F(" 0..100 mV"), F(" 0..1 V"),
                F(" 4..20 mA"), F(" 0..20 mA"), T(Txt::ControllerOutput)};
    case 92:
        if (g2729) return {halogen, T(Txt::PH), T(Txt::Temperature)};
        // ORP stands before temperature, which moves temperature to position 3 on the QMA28; on
        // the QMA27 and QMA29 it is position 2.
        if (g28) return {halogen, T(Txt::PH), T(Txt::ORP), T(Txt::Temperature)};
        return {halogen};
    case 140: return group == G::QMA29 ? CurrentRanges() : std::vector<Item>{};
    case 141: return g2729 ? std::vector<Item>{halogen, T(Txt::PH), T(Txt::Temperature)} : std::vector<Item>{};
    case 76: return {T(Txt::ControllerOff), T(Txt::Automatic), T(Txt::Manual)};
    case 77: case 78: case 79: case 80: case 81: case 82: case 83: return Outputs();
    case 99: return ph ? Outputs() : std::vector<Item>{};
    case 102: return ph ? std::vector<Item>{T(Txt::DosingOff), T(Txt::DosingOn)} : std::vector<Item>{};
    case 103: return ph ? std::vector<Item>{T(Txt::Proportional), T(Txt::OnOff)} : std::vector<Item>{};
    case 124: return ph ? std::vector<Item>{T(Txt::Celsius), T(Txt::Fahrenheit)} : std::vector<Item>{};
    case 50: case 52: case 101: case 136: case 131:
    case 62: case 64: case 66: case 68: case 75: case 93: case 97: case 98: return TwoState();
    case 94: case 96: case 109: case 111: case 138: case 126: case 128: case 132: case 134:
        return ph ? TwoState() : std::vector<Item>{};
    case 95: case 119: case 121: case 133: return g28 ? TwoState() : std::vector<Item>{};
    default: return {};
    }
}

// Entries 131 to 134 are the "all alarms" fields. Their lists come from TwoState, so 1 preselects
// On where other lists start at their first item.
int FirstSelection(int entry) { return entry >= 131 && entry <= 134 ? 1 : 0; }

// The list holds the fields of the GPH and G28 masks, and also 135 and 136, which belong to all
// groups. The QMA29 fields 140 and 141 are not in it. It is not derived from kFields, so a new pH,
// temperature or ORP field must be added here as well.
bool FollowsOwnRow(int entry) {
    return In(entry, {99, 112, 113, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 132, 125, 126, 127, 128, 134,
                      124, 129, 130, 118, 119, 120, 121, 133, 122, 123, 94, 95, 96, 136, 138, 135, 137});
}

// Each rule joins a frame to one entry and a list of further entries. The lists can reach beyond
// their own frame: the rule of Alarms2 also names 129 and 130, which stand in Range2, and that of
// Alarms3 names 122 and 123 from Range3. The rules are built on the first call and the reference
// stays valid afterwards.
const std::vector<FrameRule>& FrameRules() {
    static const std::vector<FrameRule> rules = {
        {LastCalibrationPH, 115, {}},
        {Range1, 112, {112, 113}},
        {Dosing1, 102, {104, 105, 107, 137}},
        {Alarms1, 108, {108, 110}},
        {Alarms2, 125, {125, 127, 129, 130}},
        {TempUnits, 124, {}},
        {Range2, 129, {}},
        {Alarms3, 118, {118, 120, 122, 123}},
        {Range3, 122, {}},
    };
    return rules;
}

// The version is tested first and wins over the class, so a version below "1.1a" gives all four
// rows even with class "1.2x". For "1.2x" the maximum on-times 135 and 137 are left out of the
// result, and just the status rows 136 and 138 remain.
std::vector<int> FirmwareGateRows(const std::string& version, const std::string& versionClass) {
    if (QMA2XX::VersionBelow11a(version)) return {136, 138, 135, 137};
    if (versionClass == "1.2x") return {136, 138};
    return {};
}

// Lists the stops of a tab in the order the Tab key visits them, which differs from the order in
// kFields: tab 3 starts at 49, not at 46. Entry 0 marks the place of the buttons. The lists are
// not filtered by model group, so 99 is in tab 2 even for a QMA26. An unknown tab gives an empty
// list.
std::vector<Stop> TabOrder(int tab) {
    const auto stops = [](std::initializer_list<int> entries) {
        std::vector<Stop> out;
        for (int e : entries) out.push_back({e});
        return out;
    };
    switch (tab) {
    case 0: return stops({0});
    // The second analog output's lists (shown on the QMA 29 alone) come
    // after the buttons, where the Tab key does not reach them.
    case 1: return stops({58, 56, 53, 92, 0, 140, 141});
    case 2: return stops({76, 77, 78, 99, 79, 80, 81, 82, 83, 0});
    // As on tab 1, the entries after the 0 come behind the buttons; here these are the "all
    // alarms" list and the two maximum on-time fields.
    case 3: return stops({49, 50, 51, 52, 46, 54, 55, 47, 48, 100, 101, 0, 131, 135, 136});
    case 4: return stops({102, 103, 105, 104, 106, 107, 113, 112, 108, 109, 110, 111, 0, 132, 137, 138});
    case 5: return stops({125, 126, 127, 128, 124, 130, 129, 0, 134});
    case 6: return stops({118, 119, 120, 121, 123, 122, 0, 133});
    case 7: return stops({62, 64, 65, 66, 67, 93, 94, 95, 96, 68, 72, 73, 74, 75, 69, 97, 98, 0});
    default: return {};
    }
}

// The sequence is not numeric: button 6 comes between 1 and 2, and there is no 5.
const std::vector<int>& ButtonOrder() {
    static const std::vector<int> order{0, 1, 6, 2, 3, 4};
    return order;
}

}  // namespace QMAEditorCatalogue
