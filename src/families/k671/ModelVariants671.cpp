/*
 * Answers which setup entries a variant lacks, which ones follow the measure mode and which depend
 * on the input type, all from constant tables. A variant row names its absent sets by letter, and
 * VariantSet671 turns each letter into entry numbers; the mode rules list their entries directly.
 * Lookups compare exact text and give null or an empty list when nothing fits. Tables inside
 * functions are built on the first call and last until the program ends, so returned references
 * and pointers stay valid.
 */
#include "families/k671/ModelVariants671.h"

#include <map>

#include "services/NumberText.h"

namespace pH671Code {

namespace {

// Both ends are included: Range(107, 110) gives 107, 108, 109 and 110. A first above last gives an
// empty list.
std::vector<int> Range(int first, int last) {
    std::vector<int> out;
    for (int e = first; e <= last; ++e) out.push_back(e);
    return out;
}
// Keeps the order of the parts and does not remove duplicates, so the parts should not overlap.
std::vector<int> Join(std::initializer_list<std::vector<int>> parts) {
    std::vector<int> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

const std::vector<int> OneRelayMarks{46, 51, 52, 53, 64};
// Adds 58, 59 and 65 to the one-relay marks. These belong to set B, which the rows using
// OneRelayMarks list as absent and the rows using this list do not.
const std::vector<int> TwoRelayMarks{46, 51, 52, 53, 58, 59, 64, 65};

// The entries every rule but 910's switches.
const std::vector<int> BaseSet{47, 48, 101, 103, 104, 114, 115, 116, 117, 118, 119, 134, 136, 137, 138, 139};
const std::vector<int> BaseSetWithoutF11{47, 48, 101, 103, 104, 115, 116, 117, 118, 119, 134, 136, 137, 138, 139};
const std::vector<int> Outputs2{91, 92, 93, 94, 95};
const std::vector<int> Outputs2WithoutO21{92, 93, 94, 95};

}  // namespace

const std::vector<int>& VariantSet671(char set) {
    static const std::map<char, std::vector<int>> sets{
        {'A', {55, 56, 57, 77, 84}},
        {'B', {58, 59, 60, 65, 80, 131}},
        {'C', {61, 62, 63}},
        {'D', {81, 82, 122, 123, 124, 125, 126, 127, 128, 129}},
        {'E', {90}},
        {'F', {91, 92, 93, 94, 95}},
        {'G', {97, 98, 111, 113, 147}},
        {'K', {96, 99, 141}},
    };
    // The function returns a reference, so the empty result needs an object that outlives the
    // call.
    static const std::vector<int> none;
    auto it = sets.find(set);
    return it == sets.end() ? none : it->second;
}

const std::vector<VariantRow671>& ModelVariants671() {
    // The rows copy the mark lists above, so the first call must come after those lists are
    // initialised. Reading a row: "924" names just G, so it lacks 97, 98, 111, 113 and 147.
    static const std::vector<VariantRow671> rows{
        {"112", "ABCDEFG", true, OneRelayMarks, true},
        {"114", "ABCDEG", true, OneRelayMarks, true},
        {"122", "BCDEFG", true, OneRelayMarks, true},
        {"124", "BCDEG", true, OneRelayMarks, true},
        {"212", "ACDEFG", false, TwoRelayMarks, true},
        {"214", "ACDEG", false, TwoRelayMarks, true},
        {"222", "DEFG", false, TwoRelayMarks, false},
        {"224", "DG", false, TwoRelayMarks, false},
        {"812", "ABCEFG", true, OneRelayMarks, false},
        {"814", "ABCEG", true, OneRelayMarks, false},
        {"822", "BCEFG", true, OneRelayMarks, false},
        {"824", "BCEG", true, OneRelayMarks, false},
        {"912", "ACEFG", false, TwoRelayMarks, false},
        {"914", "ACEG", false, TwoRelayMarks, false},
        {"922", "EFG", false, TwoRelayMarks, false},
        {"924", "G", false, TwoRelayMarks, false},
    };
    return rows;
}

const VariantRow671* VariantRowOf(const std::string& variant) {
    // The loop variable must stay a reference: its address is returned and has to point into the
    // table, not at a local copy.
    for (const auto& r : ModelVariants671())
        if (variant == r.variant) return &r;
    return nullptr;
}

const std::vector<int>& Variant910Absent() {
    // The gaps matter: 102 to 110, 112, 114 and 147 are not listed. The date entries 107 to 110
    // fall in the first gap and are handled apart by firmware.
    static const std::vector<int> absent = Join({Range(51, 101), {111, 113}, Range(115, 146), {148, 149}});
    return absent;
}

const std::vector<int>& Variant910DateEntries() {
    static const std::vector<int> dates = Range(107, 110);
    return dates;
}

const std::vector<MeasureModeRule671>& MeasureModeRules671() {
    // Where a variant also has a row in ModelVariants671, 91 to 95 join its rule if that row does
    // not list set F: "112" lists F and gets BaseSet alone, "114" gets all five, "224" gets them
    // without 91. A rule does not imply a row: "523", "612" and "910" have none.
    static const std::vector<MeasureModeRule671> rules{
        {"DI671", {"112", "122", "212", "222", "612", "622", "712", "722", "812", "822", "912", "922"}, BaseSet,
         true, true},
        {"DI671", {"114", "124", "214", "814", "824", "914"}, Join({BaseSet, Outputs2}), true, true},
        {"DI671", {"224", "924"}, Join({BaseSet, Outputs2WithoutO21}), true, true},
        {"DI671", {"523"}, Join({BaseSetWithoutF11, Outputs2WithoutO21}), false, true},
        {"DI671", {"910"}, {47, 48, 103, 104, 114}, false, false},
        {"FKV55", {"112", "122", "212", "222", "812", "822", "912", "922"}, BaseSet, false, true},
        {"FKV55", {"114", "124", "214", "814", "824", "914"}, Join({BaseSet, Outputs2}), false, true},
        {"FKV55", {"224", "924"}, Join({BaseSet, Outputs2WithoutO21}), false, true},
    };
    return rules;
}

const MeasureModeRule671* MeasureModeRuleOf(const std::string& typeCode, const std::string& variant) {
    for (const auto& rule : MeasureModeRules671()) {
        // The type code must match as well, because variants recur: "112" has the same entries
        // under both codes but differs in inputEntriesToSupported.
        if (typeCode != rule.typeCode) continue;
        for (const auto& v : rule.variants)
            if (variant == v) return &rule;
    }
    return nullptr;
}

const std::vector<int>& InputDependentEntries() {
    // The same five entries consult the Supported flag for a probe in InputTypeRules671; keep the
    // two lists in step.
    static const std::vector<int> entries{47, 48, 103, 104, 114};
    return entries;
}

// The last two columns are probe, then transmitter; 99 is the one row switched on for a
// transmitter. The array size must equal the row count, since a shorter list would leave zeroed
// rows at the end.
const std::array<InputTypeRow671, 11> InputTypeRules671{{
    {47, "G01", InputRequest::Supported, InputRequest::Off},
    {48, "G02", InputRequest::Supported, InputRequest::Off},
    {112, "F01", InputRequest::On, InputRequest::Off},
    {114, "F11", InputRequest::WithAutomaticTemperature, InputRequest::Off},
    {99, "I03", InputRequest::Off, InputRequest::On},
    {100, "I04", InputRequest::On, InputRequest::Off},
    {102, "I11", InputRequest::On, InputRequest::Off},
    {103, "I12", InputRequest::Supported, InputRequest::Off},
    {104, "I13", InputRequest::Supported, InputRequest::Off},
    {105, "I14", InputRequest::On, InputRequest::Off},
    {106, "I15", InputRequest::On, InputRequest::Off},
}};

bool KeepsInstrumentLog(const std::string& variant, const std::string& firmware) {
    // Version 19 of a 910 gives false and 20 gives true; for other variants the firmware text is
    // not even parsed. InstrumentLog671::Offered repeats this test on the device record, so change
    // both together.
    return variant != "910" || NumberText::LeadingNumber(firmware) >= 20;
}

}  // namespace pH671Code
