#pragma once
// The KV 671 family's model variants and setting rules as data: which setup
// entries each variant lacks (the sets A..G and K), which entries it marks for
// refresh, the measure-mode rules by type code and variant, the firmware-
// dependent entries, and the input-type rule. The exceptions are written out
// row by row rather than derived from the variant codes.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace pH671Code {

// The entries of an availability set 'A'..'G' or 'K'; empty for any other letter.
const std::vector<int>& VariantSet671(char set);

struct VariantRow671 {
    const char* variant;
    const char* absentSets;          // letters of the sets the variant lacks (FKV55 adds K)
    bool clearsMinAlarmAndRelay2;    // MinAlarmShow and R2SetPointShow set to 0
    std::vector<int> refreshMarks;   // under both type codes
    bool marksInputTypeUnderDI671;   // 96 I00 marked as well under DI671
};
// The sixteen variants shared by DI671 and FKV55.
const std::vector<VariantRow671>& ModelVariants671();
const VariantRow671* VariantRowOf(const std::string& variant);

// Variant 910 (DI671 only): absent ranges, and the date entries r00..r03 absent
// only below firmware 20.
const std::vector<int>& Variant910Absent();
const std::vector<int>& Variant910DateEntries();
constexpr int Variant910DateFirmware = 20;
// Whether the instrument keeps a log to download: every variant but the
// measuring-only 910 before firmware 20.
bool KeepsInstrumentLog(const std::string& variant, const std::string& firmware);

// The measure-mode rules. The entries of a rule are switched on in pH mode and
// off in ORP mode; G01, G02, I12, I13 and F11 go into Supported where the rule
// says so, every other entry into Requested.
struct MeasureModeRule671 {
    const char* typeCode;
    std::vector<std::string> variants;
    std::vector<int> entries;
    bool inputEntriesToSupported;
    bool firmwareRule;
};
const std::vector<MeasureModeRule671>& MeasureModeRules671();
// The rule of a type code and variant code (exact text); null when none.
const MeasureModeRule671* MeasureModeRuleOf(const std::string& typeCode, const std::string& variant);
// G01, G02, I12, I13, F11: the entries that also depend on the input type.
const std::vector<int>& InputDependentEntries();

// E21, U00, U01: present from firmware 31, shown only in pH mode.
constexpr std::array<int, 3> FirmwareEntries{140, 148, 149};
constexpr int FirmwareEntriesFrom = 31;

// The input-type rule: what an entry's Requested becomes for a probe and for a
// transmitter.
enum class InputRequest : uint8_t {
    Off,            // 0
    On,             // -1
    Supported,      // the entry's Supported flag
    WithAutomaticTemperature,  // -1 when G01 is 0 and the entry is supported, else 0
};
struct InputTypeRow671 {
    int16_t entry;
    const char* code;
    InputRequest probe, transmitter;
};
extern const std::array<InputTypeRow671, 11> InputTypeRules671;

}  // namespace pH671Code
