#include "families/qma/QMAEditorCatalogue.h"

#include <algorithm>

namespace QMAEditorCatalogue {

namespace {

using C = Control;

using namespace FrameNames;

constexpr const char* MgL = "mg/L";
constexpr const char* PH = "pH";
constexpr const char* MV = "mV";
constexpr const char* Celsius = "\xC2\xB0" "C";

// In the order the fields stand on their tabs.
const std::vector<Field> kFields = {
    // tab 1, general
    {58, C::DateBox, 1, DateTime, 4872, 0, 0, nullptr, 10, GAll},
    {56, C::TimeBox, 1, DateTime, 4873, 0, 0, nullptr, 5, GAll},
    {53, C::Combo, 1, Analog, 0, 0, 0, nullptr, 0, GAll},
    {92, C::Combo, 1, Analog, 4978, 0, 0, nullptr, 0, GAll},
    {140, C::Combo, 1, Analog2, 0, 0, 0, nullptr, 0, G29},
    {141, C::Combo, 1, Analog2, 4978, 0, 0, nullptr, 0, G29},
    // tab 2, working mode
    {76, C::Combo, 2, nullptr, 4891, 0, 0, nullptr, 0, GAll},
    {77, C::Combo, 2, nullptr, 4892, 0, 0, nullptr, 0, GAll},
    {78, C::Combo, 2, nullptr, 4940, +1, 0, nullptr, 0, GAll},
    {99, C::Combo, 2, nullptr, 4994, 0, 0, nullptr, 0, GPH},
    {79, C::Combo, 2, nullptr, 4894, 0, 0, nullptr, 0, GAll},
    {80, C::Combo, 2, nullptr, 4895, 0, 0, nullptr, 0, GAll},
    {81, C::Combo, 2, nullptr, 4896, 0, 0, nullptr, 0, GAll},
    {82, C::Combo, 2, nullptr, 4897, 0, 0, nullptr, 0, GAll},
    {83, C::Combo, 2, nullptr, 4898, 0, 0, nullptr, 0, GAll},
    // tab 3, halogen
    {46, C::Integer, 3, nullptr, 4900, 0, 0, "min", 2, GAll},
    {49, C::Float, 3, Alarms0, 4864, 0, 0, MgL, 4, GAll},
    {50, C::Combo, 3, Alarms0, 4866, 0, 0, nullptr, 0, GAll},
    {51, C::Float, 3, Alarms0, 4865, 0, 0, MgL, 4, GAll},
    {52, C::Combo, 3, Alarms0, 4866, 0, 0, nullptr, 0, GAll},
    {131, C::Combo, 3, Alarms0, 4996, 0, 0, nullptr, 0, GAll},
    {54, C::Float, 3, Range0, 4869, 0, 0, MgL, 4, GAll},
    {55, C::Float, 3, Range0, 4870, 0, 0, MgL, 4, GAll},
    {47, C::Float, 3, Dosing0, 4960, -1, 0, MgL, 4, GAll},
    {48, C::Combo, 3, Dosing0, 4863, 0, 0, MgL, 0, GAll},
    {100, C::Float, 3, Dosing0, 4980, 0, 0, MgL, 4, GAll},
    {101, C::Combo, 3, Dosing0, 4981, 0, 0, nullptr, 0, GAll},
    {135, C::Integer, 3, Dosing0, 4965, 0, 0, "min", 0, GAll},
    {136, C::Combo, 3, Dosing0, 4966, 0, 0, nullptr, 0, GAll},
    // tab 4, pH
    {102, C::Combo, 4, Dosing1, 4983, 0, 0, nullptr, 0, GPH},
    {103, C::Combo, 4, Dosing1, 4855, 0, 0, nullptr, 0, GPH},
    {104, C::Integer, 4, Dosing1, 4900, 0, 0, "sec", 3, GPH},
    {105, C::Float, 4, Dosing1, 4962, 0, 0, PH, 5, GPH},
    {106, C::Float, 4, Dosing1, 4863, 0, 0, nullptr, 3, GPH},
    {107, C::Float, 4, Dosing1, 4984, 0, 0, PH, 4, GPH},
    {137, C::Integer, 4, Dosing1, 4965, 0, 0, "min", 0, GPH},
    {138, C::Combo, 4, Dosing1, 4966, 0, 0, nullptr, 0, GPH},
    {113, C::Float, 4, Range1, 4869, 0, 0, PH, 5, GPH},
    {112, C::Float, 4, Range1, 4870, 0, 0, PH, 5, GPH},
    {108, C::Float, 4, Alarms1, 4864, 0, 0, PH, 5, GPH},
    {109, C::Combo, 4, Alarms1, 4866, 0, 0, nullptr, 0, GPH},
    {110, C::Float, 4, Alarms1, 4865, 0, 0, PH, 5, GPH},
    {111, C::Combo, 4, Alarms1, 4866, 0, 0, nullptr, 0, GPH},
    {132, C::Combo, 4, Alarms1, 4996, 0, 0, nullptr, 0, GPH},
    // tab 5, temperature
    {124, C::Combo, 5, TempUnits, 4985, 0, 0, nullptr, 0, GPH},
    {125, C::Float, 5, Alarms2, 4864, 0, 0, Celsius, 5, GPH},
    {126, C::Combo, 5, Alarms2, 4866, 0, 0, nullptr, 0, GPH},
    {127, C::Float, 5, Alarms2, 4865, 0, 0, Celsius, 5, GPH},
    {128, C::Combo, 5, Alarms2, 4866, 0, 0, nullptr, 0, GPH},
    {134, C::Combo, 5, Alarms2, 4996, 0, 0, nullptr, 0, GPH},
    {130, C::Float, 5, Range2, 4869, 0, 0, Celsius, 5, GPH},
    {129, C::Float, 5, Range2, 4870, 0, 0, Celsius, 5, GPH},
    // tab 6, ORP
    {118, C::Integer, 6, Alarms3, 4864, 0, 0, MV, 4, G28},
    {119, C::Combo, 6, Alarms3, 4866, 0, 0, nullptr, 0, G28},
    {120, C::Integer, 6, Alarms3, 4865, 0, 0, MV, 4, G28},
    {121, C::Combo, 6, Alarms3, 4866, 0, 0, nullptr, 0, G28},
    {133, C::Combo, 6, Alarms3, 4996, 0, 0, nullptr, 0, G28},
    {123, C::Integer, 6, Range3, 4869, 0, 0, MV, 4, G28},
    {122, C::Integer, 6, Range3, 4870, 0, 0, MV, 4, G28},
    // tab 7, GSM
    {62, C::Combo, 7, nullptr, 4879, 0, 0, nullptr, 0, GAll},
    {64, C::Combo, 7, Phone, 4881, 0, 0, nullptr, 0, GAll},
    {65, C::Integer, 7, Phone, 4882, 0, 0, nullptr, 15, GAll},
    {66, C::Combo, 7, Phone, 4883, 0, 0, nullptr, 0, GAll},
    {67, C::Integer, 7, Phone, 4884, 0, 0, nullptr, 15, GAll},
    {68, C::Combo, 7, Gsm, 4885, 0, 0, nullptr, 0, GAll},
    {72, C::Integer, 7, Gsm, 4886, 0, 0, nullptr, 4, GAll},
    {73, C::Integer, 7, Gsm, 4887, 0, 0, nullptr, 1, GAll},
    {74, C::Integer, 7, Gsm, 4888, 0, 0, "min.", 2, GAll},
    {75, C::Combo, 7, Gsm, 4889, 0, 0, nullptr, 0, GAll},
    {69, C::ExpiryBox, 7, Gsm, 4890, 0, 0, nullptr, 10, GAll},
    {93, C::Combo, 7, AlarmSms, 4997, +1, 4987, nullptr, 0, GAll},
    {94, C::Combo, 7, AlarmSms, 4988, 0, 0, nullptr, 0, GPH},
    {95, C::Combo, 7, AlarmSms, 4990, 0, 0, nullptr, 0, G28},
    {96, C::Combo, 7, AlarmSms, 4989, 0, 0, nullptr, 0, GPH},
    {97, C::Combo, 7, InfoSms, 4992, 0, 0, nullptr, 0, GAll},
    {98, C::Combo, 7, InfoSms, 4993, 0, 0, nullptr, 0, GAll},
};

Item T(int n) { return {n, nullptr}; }
Item F(const char* s) { return {0, s}; }

std::vector<Item> TwoState() { return {T(4841), T(4842)}; }
std::vector<Item> Outputs() { return {T(4844), T(4845)}; }
std::vector<Item> CurrentRanges() { return {F(" 4..20 mA"), F(" 0..20 mA"), T(4843)}; }

std::vector<Item> DeltaList(int s) {
    std::vector<Item> items;
    if (s == 1 || s == 2) {
        for (const char* d : {"0.2", "0.4", "0.6", "0.8", "1.0", "1.2", "1.4", "1.6", "1.8", "2.0", "3.0", "4.0"})
            items.push_back(F(d));
        if (s == 2) items.push_back(F("5.0"));
        return items;
    }
    // Chlorine, and a sub type that names no halogen.
    for (const char* d : {"0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8", "0.9", "1.0", "1.5", "2.0", "3.0",
                          "4.0", "5.0"})
        items.push_back(F(d));
    return items;
}

bool In(int entry, std::initializer_list<int> rows) { return std::find(rows.begin(), rows.end(), entry) != rows.end(); }

}  // namespace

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

const Field* FieldOf(int entry) {
    for (const Field& f : kFields)
        if (f.entry == entry) return &f;
    return nullptr;
}

int CaptionText(const Field& f, int subType) { return f.caption + f.captionPerSubType * subType; }

int UnitLabelIndex(int entry) {
    if (entry == 46) return 9;
    if (entry == 74) return 0;
    return entry;
}

std::vector<int> BoxEntries(int key) {
    if (key == 58) return {60, 59, 58};
    if (key == 69) return {71, 70, 69};
    if (key == 56) return {56, 57};
    return {};
}

std::vector<Item> OptionList(int entry, QMA2XX::ModelGroup group, int s) {
    using G = QMA2XX::ModelGroup;
    const bool g2729 = group == G::QMA27 || group == G::QMA29;
    const bool g28 = group == G::QMA28;
    const bool ph = g2729 || g28;
    const Item halogen = T(4970 - s);
    switch (entry) {
    case 48: return DeltaList(s);
    case 53:
        if (group == G::QMA29) return CurrentRanges();
        return {F(" 0..10 mV"), F(" 0..100 mV"), F(" 0..1 V"), F(" 4..20 mA"), F(" 0..20 mA"), T(4843)};
    case 92:
        if (g2729) return {halogen, T(4961), T(4964)};
        if (g28) return {halogen, T(4961), T(4963), T(4964)};
        return {halogen};
    case 140: return group == G::QMA29 ? CurrentRanges() : std::vector<Item>{};
    case 141: return g2729 ? std::vector<Item>{halogen, T(4961), T(4964)} : std::vector<Item>{};
    case 76: return {T(4836), T(4834), T(4835)};
    case 77: case 78: case 79: case 80: case 81: case 82: case 83: return Outputs();
    case 99: return ph ? Outputs() : std::vector<Item>{};
    case 102: return ph ? std::vector<Item>{T(4971), T(4972)} : std::vector<Item>{};
    case 103: return ph ? std::vector<Item>{T(4973), T(4974)} : std::vector<Item>{};
    case 124: return ph ? std::vector<Item>{T(4975), T(4976)} : std::vector<Item>{};
    case 50: case 52: case 101: case 136: case 131:
    case 62: case 64: case 66: case 68: case 75: case 93: case 97: case 98: return TwoState();
    case 94: case 96: case 109: case 111: case 138: case 126: case 128: case 132: case 134:
        return ph ? TwoState() : std::vector<Item>{};
    case 95: case 119: case 121: case 133: return g28 ? TwoState() : std::vector<Item>{};
    default: return {};
    }
}

int FirstSelection(int entry) { return entry >= 131 && entry <= 134 ? 1 : 0; }

bool FollowsOwnRow(int entry) {
    return In(entry, {99, 112, 113, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 132, 125, 126, 127, 128, 134,
                      124, 129, 130, 118, 119, 120, 121, 133, 122, 123, 94, 95, 96, 136, 138, 135, 137});
}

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

std::vector<int> FirmwareGateRows(const std::string& version, const std::string& versionClass) {
    if (QMA2XX::VersionBelow11a(version)) return {136, 138, 135, 137};
    if (versionClass == "1.2x") return {136, 138};
    return {};
}

std::vector<Stop> TabOrder(int tab) {
    const auto stops = [](std::initializer_list<int> entries) {
        std::vector<Stop> out;
        for (int e : entries) out.push_back({e});
        return out;
    };
    switch (tab) {
    case 0: return stops({0});
    // The second analog output's lists (shown on the QMA 29 alone) follow the first's.
    case 1: return stops({58, 56, 53, 92, 140, 141, 0});
    case 2: return stops({76, 77, 78, 99, 79, 80, 81, 82, 83, 0});
    case 3: return stops({49, 50, 51, 52, 46, 54, 55, 47, 48, 100, 101, 0, 131, 135, 136});
    case 4: return stops({102, 103, 105, 104, 106, 107, 113, 112, 108, 109, 110, 111, 0, 132, 137, 138});
    case 5: return stops({125, 126, 127, 128, 124, 130, 129, 0, 134});
    case 6: return stops({118, 119, 120, 121, 123, 122, 0, 133});
    case 7: return stops({62, 64, 65, 66, 67, 93, 94, 95, 96, 68, 72, 73, 74, 75, 69, 97, 98, 0});
    default: return {};
    }
}

const std::vector<int>& ButtonOrder() {
    static const std::vector<int> order{0, 1, 6, 2, 3, 4};
    return order;
}

}  // namespace QMAEditorCatalogue
