/*
 * Simulates a controller with a plugged-in probe that answers command texts. The constructor fills
 * one map from code to answer text, first from the setup table and then from the description of
 * the probe, which Plug writes anew. AnswerNative picks the command by its first three letters and
 * serves GET straight from that map. Changes need a transaction: UPD copies the map, SET edits the
 * copy after its checks, and SAV puts the copy in force, so GET shows the old values until then.
 * Counters and scripted answers let a test provoke refusals, silence and wrong checksums.
 */
#include "sim/KV676Instrument.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "families/k676/Kv676Protocol.h"
#include "platform/AnsiText.h"

namespace kvsim {

namespace {

// One setup code: 'L' list (value: the position), 'N' number, 'T' text.
struct S {
    const char* code;
    char kind;
    // For a number both limits are themselves allowed, and SET checks them. For a list, initial is
    // the index into options, and SET compares texts instead of using the limits.
    double lo, hi, initial;
    const char* options;  // '|' between the list texts
};

// The controller's codes apart from its probe's (F.., f..).
const S Table[] = {
    {"G00", 'L', 0, 1, 0, "*pH|OrP"},
    {"G01", 'L', 0, 3, 0, "ATC|MTC|N/A|NoTC"},
    {"G13", 'T', 0, 0, 0, ""},
    {"F05", 'T', 0, 0, 0, ""},
    {"G11", 'N', 0, 99, 0, ""},
    {"G12", 'T', 0, 0, 0, ""},
    {"G20", 'L', 0, 10, 0, "10s|30s|1m|2m|5m|10m|15m|30m|60m|120m|180m"},
    {"G21", 'N', 0, 100, 0, ""},
    {"G22", 'N', 0, 100, 0, ""},
    {"G23", 'L', 0, 1, 0, "Off|On"},
    {"G24", 'L', 0, 1, 0, "Off|On"},
    {"G25", 'L', 0, 1, 0, ".|,"},
    {"G26", 'L', 0, 1, 0, "°C|°F"},
    {"G27", 'N', 1, 30, 1, ""},
    {"G28", 'N', 1, 30, 1, ""},
    {"G29", 'N', 0, 9999, 0, ""},
    {"G30", 'N', 1, 99, 1, ""},
    {"G31", 'L', 0, 5, 0, "9K6|19K2|38K4|57K6|115K|256K"},
    {"G32", 'L', 0, 11, 0, "yyyy:mm:dd|dd:mm:yyyy|mm:dd:yyyy|yyyy/mmdd|dd/mm/yyyy|mm/dd/yyyy|yyyy-mm-dd|dd-mm-yyyy|mm-dd-yyyy|yyyy/mm/dd|dd/mm/yyyy|mm/yy/dddd"},
    {"G33", 'L', 0, 1, 0, "hh:mm:ss 24h|hh:mm:ss 12h"},
    {"G34", 'N', -1, 7, 0, ""},
    {"G35", 'N', -1, 7, 0, ""},
    {"G98", 'N', 0, 99999, 0, ""},
    {"G99", 'N', 0, 99999, 0, ""},
    {"C00", 'L', 0, 2, 0, "st1|st1|st3"},
    {"C17", 'N', 0, 1, 0, ""},
    {"C10", 'L', 0, 6, 0, "Off|OOLO|OOHI|PRoL|PRoH|PIdL|PIdH"},
    {"C11", 'N', -999999999, 999999999, 0, ""},
    {"C12", 'N', -999999999, 999999999, 0, ""},
    {"C13", 'N', -999999999, 999999999, 0, ""},
    {"C14", 'N', 60, 60000, 60, ""},
    {"C15", 'N', 0, 60000, 0, ""},
    {"C16", 'N', 10, 1800, 10, ""},
    {"C18", 'N', 0, 7200, 0, ""},
    {"C19", 'N', 1, 10, 1, ""},
    {"C27", 'N', 0, 1, 0, ""},
    {"C20", 'L', 0, 6, 0, "Off|OOLO|OOHI|PRoL|PRoH|PIdL|PIdH"},
    {"C21", 'N', -999999999, 999999999, 0, ""},
    {"C22", 'N', -999999999, 999999999, 0, ""},
    {"C23", 'N', -999999999, 999999999, 0, ""},
    {"C24", 'N', 60, 60000, 60, ""},
    {"C25", 'N', 0, 60000, 0, ""},
    {"C26", 'N', 10, 1800, 10, ""},
    {"C28", 'N', 0, 7200, 0, ""},
    {"C29", 'N', 1, 10, 1, ""},
    {"C37", 'N', 0, 1, 0, ""},
    {"C30", 'L', 0, 6, 0, "Off|OOLO|OOHI|PRoL|PRoH|PIdL|PIdH"},
    {"C31", 'T', 0, 0, 0, ""},
    {"C32", 'T', 0, 0, 0, ""},
    {"C33", 'T', 0, 0, 0, ""},
    {"C34", 'N', 60, 60000, 60, ""},
    {"C35", 'N', 0, 60000, 0, ""},
    {"C36", 'N', 0.1, 999.9, 0.1, ""},
    {"C38", 'N', 0, 7200, 0, ""},
    {"C39", 'N', 1, 10, 1, ""},
    {"C47", 'N', 0, 1, 0, ""},
    {"C40", 'L', 0, 6, 0, "Off|OOLO|OOHI|PRoL|PRoH|PIdL|PIdH"},
    {"C41", 'T', 0, 0, 0, ""},
    {"C42", 'T', 0, 0, 0, ""},
    {"C43", 'T', 0, 0, 0, ""},
    {"C44", 'T', 0, 0, 0, ""},
    {"C45", 'N', 0.1, 999.9, 0.1, ""},
    {"C46", 'N', 0.1, 999.9, 0.1, ""},
    {"C48", 'N', 0, 7200, 0, ""},
    {"C49", 'N', 1, 10, 1, ""},
    {"C50", 'L', 0, 1, 0, "*Off|**On"},
    {"C51", 'N', -999999999, 999999999, 0, ""},
    {"C52", 'L', 0, 1, 0, "Off|On"},
    {"C53", 'N', -999999999, 999999999, 0, ""},
    {"C54", 'N', 0, 1800, 0, ""},
    {"C55", 'N', 5, 999, 5, ""},
    {"C60", 'L', 0, 1, 0, "Off|On"},
    {"C61", 'N', -2001, 2001, 0, ""},
    {"C62", 'L', 0, 1, 0, "Off|On"},
    {"C63", 'N', -2001, 2001, 0, ""},
    {"C64", 'N', 0, 1800, 0, ""},
    {"C65", 'N', 5, 999, 5, ""},
    {"C70", 'L', 0, 1, 0, "OFF|ON"},
    {"C71", 'T', 0, 0, 0, ""},
    {"C72", 'L', 0, 1, 0, "OFF|ON"},
    {"C73", 'T', 0, 0, 0, ""},
    {"C74", 'N', 0, 30, 0, ""},
    {"C75", 'N', 0, 999, 0, ""},
    {"C80", 'L', 0, 1, 0, "OFF|ON"},
    {"C81", 'T', 0, 0, 0, ""},
    {"C82", 'L', 0, 1, 0, "OFF|ON"},
    {"C83", 'T', 0, 0, 0, ""},
    {"C84", 'N', 0, 30, 0, ""},
    {"C85", 'N', 0, 999, 0, ""},
    {"O01", 'L', 0, 7, 0, "Off|C1S1|C1S2|C2S1|C2S2|Rins|Wash|Hold"},
    {"O02", 'L', 0, 7, 0, "Off|C1S1|C1S2|C2S1|C2S2|Rins|Wash|Hold"},
    {"O03", 'L', 0, 7, 0, "Off|C1S1|C1S2|C2S1|C2S2|Rins|Wash|Hold"},
    {"O04", 'L', 0, 7, 0, "Off|C1S1|C1S2|C2S1|C2S2|Rins|Wash|Hold"},
    {"O05", 'L', 0, 7, 0, "Off|C1S1|C1S2|C2S1|C2S2|Rins|Wash|Hold"},
    {"O10", 'L', 0, 1, 0, "Off|Trak"},
    {"O11", 'L', 0, 1, 0, "Ch 1|Ch 2"},
    {"O12", 'L', 0, 4, 0, "SP1|SP2|Main|Temp|Aux1"},
    {"O13", 'L', 0, 1, 0, "0-20|4-20"},
    {"O14", 'N', -999999999, 999999999, 0, ""},
    {"O15", 'N', -999999999, 999999999, 0, ""},
    {"O16", 'N', -999999999, 999999999, 0, ""},
    {"O17", 'L', 0, 1, 0, "Froz|FixV"},
    {"O18", 'L', 0, 1, 0, "Off|On"},
    {"O20", 'L', 0, 1, 0, "Off|Trak"},
    {"O21", 'L', 0, 1, 0, "Ch 1|Ch 2"},
    {"O22", 'L', 0, 4, 0, "SP1|SP2|Main|Temp|Aux1"},
    {"O23", 'L', 0, 1, 0, "0-20|4-20"},
    {"O24", 'N', -999999999, 999999999, 0, ""},
    {"O25", 'N', -999999999, 999999999, 0, ""},
    {"O26", 'N', -999999999, 999999999, 0, ""},
    {"O27", 'L', 0, 1, 0, "Froz|FixV"},
    {"O28", 'L', 0, 1, 0, "Off|On"},
    {"O30", 'L', 0, 1, 0, "Off|Trak"},
    {"O31", 'L', 0, 1, 0, "Ch 1|Ch 2"},
    {"O32", 'L', 0, 4, 0, "SP1|SP2|Main|Temp|Aux1"},
    {"O33", 'L', 0, 1, 0, "0-20|4-20"},
    {"O34", 'N', -999999999, 999999999, 0, ""},
    {"O35", 'N', -999999999, 999999999, 0, ""},
    {"O36", 'N', -999999999, 999999999, 0, ""},
    {"O37", 'L', 0, 1, 0, "Froz|FixV"},
    {"O38", 'L', 0, 1, 0, "Off|On"},
    {"O40", 'L', 0, 1, 0, "Off|Trak"},
    {"O41", 'L', 0, 1, 0, "Ch 1|Ch 2"},
    {"O42", 'L', 0, 4, 0, "SP1|SP2|Main|Temp|Aux1"},
    {"O43", 'L', 0, 1, 0, "0-20|4-20"},
    {"O44", 'N', -999999999, 999999999, 0, ""},
    {"O45", 'N', -999999999, 999999999, 0, ""},
    {"O46", 'N', -999999999, 999999999, 0, ""},
    {"O47", 'L', 0, 1, 0, "Froz|FixV"},
    {"O48", 'L', 0, 1, 0, "Off|On"},
    {"I00", 'L', 0, 2, 0, "Off|Hold|Clin"},
    {"I01", 'L', 0, 1, 0, "Low|High"},
    {"I10", 'L', 0, 2, 0, "Off|Hold|Clin"},
    {"I11", 'L', 0, 1, 0, "Low|High"},
    {"r00", 'N', 1, 31, 1, ""},
    {"r01", 'N', 1, 12, 1, ""},
    {"r02", 'N', 2000, 2099, 2000, ""},
    {"r03", 'T', 0, 0, 0, ""},
    {"L00", 'L', 0, 1, 0, "Off|On"},
    {"L01", 'L', 0, 1, 0, "sCln|aCln"},
    {"L10", 'L', 0, 2, 0, "Off|Tmr|Sche"},
    {"L11", 'N', 0, 2500, 0, ""},
    {"L12", 'N', 0, 2500, 0, ""},
    {"L13", 'N', 0, 2500, 0, ""},
    {"L14", 'L', 0, 1, 0, "Off|On"},
    {"L15", 'L', 0, 1, 0, "Off|On"},
    {"L16", 'L', 0, 1, 0, "Off|On"},
    {"L17", 'L', 0, 1, 0, "Off|On"},
    {"L18", 'L', 0, 1, 0, "Off|On"},
    {"L19", 'L', 0, 1, 0, "Off|On"},
    {"L20", 'L', 0, 1, 0, "Off|On"},
    {"L30", 'N', 1, 1440, 1, ""},
    {"L31", 'N', 5, 300, 5, ""},
    {"L32", 'N', 5, 300, 5, ""},
    {"L33", 'N', 5, 999, 5, ""},
    {"L34", 'N', 1, 10, 1, ""},
    {"L35", 'N', 0, 10, 0, ""},
    {"L36", 'N', 5, 120, 5, ""},
    {"H00", 'L', 0, 1, 0, "Off|On"},
    {"H01", 'N', 0, 99, 0, ""},
    {"C86", 'N', 0, 100, 0, ""},
    {"C87", 'N', 0, 100, 0, ""},
    {"C88", 'N', 0, 100, 0, ""},
    {"C89", 'N', 0, 100, 0, ""},
    {"C90", 'N', -999999999, 999999999, 0, ""},
    {"C91", 'N', -999999999, 999999999, 0, ""},
    {"C92", 'N', -999999999, 999999999, 0, ""},
    {"C93", 'N', -999999999, 999999999, 0, ""},
};

// Starting values for the text codes that have one; the constructor gives the other 'T' codes "0".
const std::map<std::string, std::string> Texts{
    {"G13", "V1.20 2025-11-04"}, {"F05", "FACTORY 2025-10-01"}, {"G12", "6760001"}, {"r03", "0930"}};

std::vector<std::string> Split(const std::string& text) {
    // Begins with one empty element, so the characters before the first bar have a place to go and
    // n bars give n + 1 texts.
    std::vector<std::string> out(1);
    for (char c : text) {
        if (c == '|')
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}

// A number as the instrument writes it: sign, then at least seven characters.
std::string NumberField(double v) {
    char digits[32];
    // Whole values get no decimals and others two, padded with zeros to seven characters with the
    // point counted: 60 becomes "+0000060", 0.1 "+0000.10" and -10 "-0000010". The width is only a
    // minimum, so 999999999 keeps its nine digits.
    if (v == std::floor(v))
        std::snprintf(digits, sizeof digits, "%07.0f", std::fabs(v));
    else
        std::snprintf(digits, sizeof digits, "%07.2f", std::fabs(v));
    return std::string(v < 0 ? "-" : "+") + digits;
}

// A list text padded with "*" to seven characters after "+0" (characters as
// the controller counts them: "°" is one).
std::string ListField(const std::string& option) {
    const size_t length = AnsiText::Length(option);
    // "Off" becomes "****Off", while a text of seven or more characters stays as it is. The length
    // is compared first because 7 - length is unsigned and would wrap for longer texts.
    std::string padded = length >= 7 ? option : std::string(7 - length, '*') + option;
    return "+0" + padded;
}

// One reading block of a probe: name, limits, unit, the number kept as it
// comes, the resolution.
struct Block {
    const char* name;
    double lo, hi;
    const char* unit;
    double resolution;
};
struct ProbeInfo {
    int type;        // F00
    const char* model;
    int kind;        // F02: the display layout
    Block primary, temperature, aux1;
    int constants;   // F40
};

ProbeInfo InfoOf(Probe676 p) {
    // The literal is split after the degree sign's two UTF-8 bytes because C is itself a hex digit
    // and would be drawn into the escape.
    const Block temp{"Temp", -10, 110, "\xC2\xB0" "C", 0.1};
    switch (p) {
    case Probe676::ORP: return {19, "ORP-676", 1, {"ORP", -2000, 2000, "mV", 1}, temp, {"", 0, 0, "", 1}, 2};
    case Probe676::EC20: return {20, "EC-676-2", 3, {"EC", 0, 2000, "uS/cm", 1}, temp, {"TDS", 0, 1000, "ppm", 1}, 4};
    case Probe676::EC22: return {22, "EC-676-4", 3, {"EC", 0, 200, "mS/cm", 0.1}, temp, {"TDS", 0, 100, "ppt", 0.1}, 4};
    case Probe676::DO: return {23, "DO-676", 3, {"DO", 0, 20, "mg/l", 0.01}, temp, {"Sat", 0, 200, "%", 0.1}, 3};
    case Probe676::PH:
    default: return {16, "PH-676", 2, {"pH", 0, 14, "pH", 0.01}, temp, {"mV", -2000, 2000, "mV", 1}, 3};
    }
}

// The leading zero keeps codes three characters long, the length SET cuts from its command: "f"
// and 1 give "f01".
std::string Code(const char* letter, int n) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%s%02d", letter, n);
    return buf;
}

}  // namespace

// Stores each field in the very form GET sends, so answering needs no formatting later. probe_
// must be set before ProbeFields runs, since that looks the probe up by it.
KV676Instrument::KV676Instrument(int address, const std::string& v, Probe676 probe)
    : Instrument(address), variant(v) {
    identification = "KV676" + variant + "12";
    for (const S& s : Table) {
        if (s.kind == 'L')
            fields_[s.code] = ListField(Split(s.options)[static_cast<size_t>(s.initial)]);
        else if (s.kind == 'N')
            fields_[s.code] = NumberField(s.initial);
        else
            fields_[s.code] = Texts.count(s.code) ? Texts.at(s.code) : std::string("0");
    }
    fields_["G01"] = ListField("ATC");
    probe_ = probe;
    ProbeFields();
}

// Overwrites the codes that describe the previous probe and leaves the controller's settings
// alone; F05 also keeps its value from the table.
void KV676Instrument::ProbeFields() {
    const ProbeInfo p = InfoOf(probe_);
    fields_["F00"] = NumberField(p.type);
    fields_["F01"] = std::string(p.model) + "*****";
    fields_["F02"] = NumberField(p.kind);
    // The type code makes the serial number differ by model: type 16 gives "SN1016".
    fields_["F03"] = "SN" + std::to_string(1000 + p.type);
    fields_["F04"] = "2.1";
    // The fourth block carries no reading; with it F28 to F33 exist too, where GET would otherwise
    // refuse them.
    const Block blocks[4] = {p.primary, p.temperature, p.aux1, {"", 0, 0, "", 1}};
    for (int g = 0; g < 4; ++g) {
        const Block& b = blocks[g];
        // Each block takes six codes, so the bases 10, 16, 22 and 28 cover F10 to F33 without a
        // gap.
        const int base = 10 + 6 * g;
        fields_[Code("F", base)] = std::string(b.name) + "****";
        fields_[Code("F", base + 1)] = NumberField(b.lo);
        fields_[Code("F", base + 2)] = NumberField(b.hi);
        fields_[Code("F", base + 3)] = std::string(b.unit) + "**";
        fields_[Code("F", base + 4)] = NumberField(0);
        fields_[Code("F", base + 5)] = b.resolution == 1 ? "+0000001" : NumberField(b.resolution);
    }
    ProbeConstants();
    // These four follow directly on the constants, whose codes end at f66.
    for (int i = 67; i <= 70; ++i) fields_[Code("f", i)] = "CAL LINE " + std::to_string(i - 66);
}

namespace {

// A probe constant: name, type code, limits and value.
struct Constant {
    // Carries its "+0" and any padding already, because ProbeConstants stores it as it stands.
    const char* name;
    int type;
    double lo, hi, value;
};

// The position in the list decides the f codes a constant gets, so inserting or moving a row
// renumbers those after it. ProbeConstants writes 11 places, which the conductivity probes fill
// completely; a twelfth row would be counted in F40 but get no codes.
std::vector<Constant> ConstantsOf(Probe676 p) {
    switch (p) {
    case Probe676::EC20:
    case Probe676::EC22:
        // The two conductivity probes differ here only in the upper limit of the mode, 5 for EC20
        // and 2 for EC22.
        return {{"+0Cal. Timeout", 7, 0, 999, 30},     {"+0Resolution", 8, 0, 6, 0},
                {"+0*Meas.Mode", 0, 0, p == Probe676::EC20 ? 5.0 : 2.0, 0},
                {"+0Temp. Offset", 6, -5, 5, 0},       {"+0Temp. Comp.", 4, 0, 2, 0},
                {"+0*MTC value", 5, 0, 100, 25},      {"+0Ref.Temp.[\xC2\xB0" "C]", 0, 15, 30, 25},
                {"+0Temp.Coef[%/\xC2\xB0" "C]", 0, 0, 5, 2},
                {"+0****K Cell", 0, 0, 10, 1},        {"+0TDS factor", 0, 0, 1, 0.5},
                {"+0Meas.Unit.", 0, 0, 1, 0}};
    case Probe676::DO:
        return {{"+0Cal. Timeout", 7, 0, 999, 0},      {"+0Temp. Offset", 6, -5, 5, 0},
                {"+0Salinity Factor[g/l]", 0, 0, 50, 0}, {"+0*Meas.Mode", 10, 0, 1, 1},
                {"+0*Meas.Unit", 1, 0, 1, 0},          {"+0Meas.AverageSamp.", 0, 1, 20, 5},
                {"+0Salinity Source", 0, 0, 1, 0}};
    case Probe676::ORP:
        return {{"+0Cal. Timeout", 7, 0, 999, 0}, {"+0Temp. Offset", 6, -5, 5, 0}};
    case Probe676::PH:
    default:
        return {{"+0Cal. Timeout", 7, 0, 999, 30}, {"+0Resolution", 8, 0, 1, 0},  {"+0Temp. Offset", 6, -5, 5, 0.5},
                {"+0Temp. Comp.", 4, 0, 1, 0},     {"+0*MTC value", 5, 0, 100, 25}, {"+0Buffer Group", 9, 0, 1, 0}};
    }
}

}  // namespace

// The probe's constants f01..f66: six codes each (name, type, limits, value,
// a text); those beyond its count answer as unused.
void KV676Instrument::ProbeConstants() {
    const std::vector<Constant> constants = ConstantsOf(probe_);
    fields_["F40"] = NumberField(static_cast<double>(constants.size()));
    // Goes through all 11 places whatever the count, so that a probe with few constants clears
    // those of the one before: an ORP probe has 2 and overwrites places 3 to 11 with unused
    // entries.
    for (int k = 1; k <= 11; ++k) {
        // Place 1 starts at f01, place 2 at f07 and place 11 at f61, whose sixth code is f66.
        const int c = 6 * k - 5;
        const bool used = k <= static_cast<int>(constants.size());
        const Constant none{"", 0, 0, 0, 0};
        const Constant& x = used ? constants[static_cast<size_t>(k - 1)] : none;
        fields_[Code("f", c)] = x.name;
        fields_[Code("f", c + 1)] = NumberField(x.type);
        fields_[Code("f", c + 2)] = NumberField(x.lo);
        fields_[Code("f", c + 3)] = NumberField(x.hi);
        fields_[Code("f", c + 4)] = NumberField(x.value);
        fields_[Code("f", c + 5)] = "********";
    }
}

// Undoes Pull, including its alarm bit 19, and swaps the probe's codes. tell decides whether the
// next STS reports the change; false also withdraws a report still waiting.
void KV676Instrument::Plug(Probe676 probe, bool tell) {
    probe_ = probe;
    pulled_ = false;
    alarms &= ~(1u << 19);
    ProbeFields();
    changeToTell_ = tell;
}

// PHR, MVR and TMR now answer dashes, and with no other alarm AER reads "00080000". The probe's
// codes stay in the map, so GET still answers them.
void KV676Instrument::Pull() {
    pulled_ = true;
    alarms |= 1u << 19;
}

bool KV676Instrument::Has(const std::string& code) const { return fields_.count(code) != 0; }
// Gives an empty text for an unknown code, so a caller that must tell the two apart asks Has
// first, as GET does.
std::string KV676Instrument::Field(const std::string& code) const {
    auto it = fields_.find(code);
    return it == fields_.end() ? std::string() : it->second;
}

bool KV676Instrument::AnswerCarriesChecksum(const std::string& command) const {
    // rfind from position 0 can match only at the start, which makes this a prefix test: REM is
    // recognized with its password and mode behind it.
    for (const char* plain : {"MDR", "STS", "AER", "MOR", "LCD", "REM", "SAV"})
        if (command.rfind(plain, 0) == 0) return false;
    return true;
}

// Tries the commands in turn and refuses what none of them takes. Asking can change state: STS
// uses up the pending probe change and LCD one of the bad checksums, so repeating a question may
// give another answer.
std::string KV676Instrument::AnswerNative(const std::string& command) {
    const std::string ack(1, '\x06'), refuse(1, '\x15');
    const std::string m = command.substr(0, 3);
    // Sends two decimals whatever the probe's resolution, so 7 reads "7.00".
    auto reading = [&](double v) {
        if (pulled_) return std::string("-----");
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.2f", v);
        return std::string(buf);
    };
    if (m == "MDR") return identification;
    if (m == "PHR") return reading(primary);
    if (m == "MVR") return reading(auxiliary);
    if (m == "TMR") return reading(temperature);
    if (m == "MOR") return remote ? "0" : "1";  // 1 the operator works the controller, 0 remote mode
    if (m == "STS") {
        // Works on a copy, so the bits added here don't stay in wordB. With wordA 0, wordB 0x0400
        // and remote mode on, the answer is "00000C00".
        unsigned b = wordB;
        if (changeToTell_) b |= 0x0002u;
        if (remote) b |= 0x0800u;  // bit 11: remote mode on
        // The change is told once; the next STS shows the bit only if wordB itself has it.
        changeToTell_ = false;
        char buf[16];
        // %04X sets only a least width, so the masks are what keeps each word to four digits and
        // the answer to eight.
        std::snprintf(buf, sizeof buf, "%04X%04X", wordA & 0xFFFFu, b & 0xFFFFu);
        return buf;
    }
    if (m == "AER") {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%08X", alarms);
        return buf;
    }
    if (m == "LCD") {
        unsigned sum = 0;
        for (unsigned char b : image) sum = (sum + b) & 0xFFu;
        // Fills the sum up to a multiple of 256: bytes adding up to 0xF0 get 0x10, and for a sum
        // of 0 the mask turns 256 into 0.
        unsigned char check = static_cast<unsigned char>((256 - sum) & 0xFFu);
        if (badChecksums > 0) {
            --badChecksums;
            // One more than the right byte makes the total 1 instead of 0, which is wrong for
            // every image.
            check = static_cast<unsigned char>(check + 1);
        }
        return image + std::string(1, static_cast<char>(check));
    }
    if (m == "GET") {
        const std::string code = command.substr(3);
        if (!Has(code)) return refuse;
        return Field(code);
    }
    // The whole command is passed on, because the checksum of a SET covers the command word as
    // well.
    if (m == "SET" || m == "UPD" || m == "SAV") return AnswerTransaction(command);
    if (m == "REM") {
        // The password stands between REM and a mode of three letters: "REM0042Onn" has 10
        // characters, which leaves 4 digits. It is compared as a number, so leading zeros don't
        // count, and an empty one is refused before std::stol, which would throw on it.
        const std::string digits = command.substr(3, command.size() - 6);
        const std::string mode = command.substr(command.size() - 3);
        // Refused with the wrong password, and while remote control is disabled
        // at the controller (word B bit 10 clear).
        if (digits.empty() || std::stol(digits) != password || (wordB & 0x0400u) == 0) return refuse;
        // Any mode other than "Onn" ends remote control.
        remote = mode == "Onn";
        return ack;
    }
    // There is no list of known keys: whatever two characters follow the K, the key is recorded
    // and acknowledged.
    if (m[0] == 'K' && command.size() == 3) {
        keys.push_back(command);
        return ack;
    }
    return refuse;
}

// ---------------------------------------------------------------- the edit transaction

namespace {

// The limits and options of a setup code of the table; nothing for a probe's.
const S* Setting(const std::string& code) {
    for (const S& s : Table)
        if (code == s.code) return &s;
    return nullptr;
}

}  // namespace

std::string KV676Instrument::AnswerTransaction(const std::string& command) {
    const std::string ack(1, '\x06'), refuse(1, '\x15');
    const std::string m = command.substr(0, 3);
    if (m == "UPD") {
        // A refused UPD returns before touching anything, so a transaction already open goes on
        // with its edits.
        if (updRefusals > 0) {
            --updRefusals;
            return refuse;
        }
        transaction = {m};
        open_ = true;
        // A second UPD without a SAV between starts from the values in force again, and the edits
        // made so far are lost.
        work_ = fields_;
        return ack;
    }
    if (m == "SAV") {
        if (!open_) return refuse;
        // Recorded before the outcome is known, so a silent or refused SAV is in the list as well.
        transaction.push_back(m);
        if (savSilent > 0) {
            --savSilent;
            // With savSilentCommits the values are in force though the sender hears nothing, and a
            // repeated SAV is refused because the transaction is closed. Without it nothing is
            // stored and the transaction stays open for another SAV.
            if (savSilentCommits) {
                open_ = false;
                fields_ = work_;
                ++saves;
            }
            return "";
        }
        if (savRefusals > 0) {
            // The transaction stays open after this refusal, so the next SAV can still store the
            // same edits.
            --savRefusals;
            return refuse;
        }
        // Closed before the error word is looked at: when one is set, the edits never come into
        // force, saves doesn't count and a new UPD is needed. The word isn't cleared here, so
        // later SAVs meet it too.
        open_ = false;
        if (!savErrorWord.empty()) return savErrorWord;
        fields_ = work_;
        ++saves;
        return ack;
    }
    // SET: the code, the value and the checksum of address, command and value.
    const std::string code = command.substr(3, 3);
    // The value and two checksum characters, hence the least length of three checked below.
    const std::string rest = command.substr(6);
    char address[8];
    // The command arrives without the address that its checksum covers, so it is put back as two
    // digits, 7 as "07".
    std::snprintf(address, sizeof address, "%02d", Address());
    // The length is tested before size() - 2 is used, which would wrap for a shorter rest. Only
    // failures of this condition count in refusedSets; the answers "1" and "2" further down do
    // not.
    if (!open_ || rest.size() < 3 || !Has(code) ||
        rest.substr(rest.size() - 2) != Kv676Protocol::Checksum(AnsiText::FromUtf8(address + command.substr(0, command.size() - 2)))) {
        ++refusedSets;
        return refuse;
    }
    // Keeps each SET that passed the checks above, whereas sets below gets only those whose value
    // was taken.
    transaction.push_back(command);
    const std::string value = rest.substr(0, rest.size() - 2);
    // A scripted answer goes out before the limits are checked, and the value isn't stored even if
    // that answer is an ACK.
    if (auto it = setAnswers.find(code); it != setAnswers.end()) return it->second;
    if (const S* s = Setting(code)) {
        if (s->kind == 'N') {
            char* endp = nullptr;
            // strtod leaves endp at the start when it finds no number. C14 allows 60 to 60000, so
            // "+0000059" is answered with "1" and "+0060001" with "2".
            const double v = std::strtod(value.c_str(), &endp);
            if (endp == value.c_str()) return "2";
            if (v < s->lo) return "1";
            if (v > s->hi) return "2";
        } else if (s->kind == 'L') {
            bool named = false;
            // Compares the whole padded field, so "+0****Off" is accepted and "+0Off" is not.
            for (const std::string& o : Split(s->options)) named = named || ListField(o) == value;
            if (!named) return "2";
        }
    }
    sets.push_back(command);
    // Kept as sent and not formatted anew, so after SAV a GET returns these very characters.
    work_[code] = value;
    return ack;
}

namespace {
// The lambda's return type is deduced, so the explicit conversion is what makes it return a
// pointer to the base class.
const FamilyRegistration Registration("k676", [](int address) {
    return std::unique_ptr<Instrument>(std::make_unique<KV676Instrument>(address));
});
// The smaller variant with a conductivity probe.
const FamilyRegistration Registration0320("k676-0320", [](int address) {
    // This one answers MDR with "KV676032012" and F00 with "+0000020".
    return std::unique_ptr<Instrument>(std::make_unique<KV676Instrument>(address, "0320", Probe676::EC20));
});
}  // namespace

}  // namespace kvsim
