/*
 * Builds the fixed table of setup codes and the second table with the scales and limits that
 * depend on the measure mode. Small row makers fill the fields their kind of setting does not use
 * with zeros, and InitSetupEntries in pH671Code.cpp takes a zero width, scale or dependency as "do
 * not write". The main table is built once, on the first call of SetupCodes671, and SetupCodeOf
 * finds a row by its position, so the rows must stay in entry order without gaps. Rows made by
 * ByMode get their scale and limits later, from MeasureModeLimits671.
 */
#include "families/k671/SetupCodes671.h"

namespace pH671Code {

namespace {

using L = LimitsFrom;
// The unscoped ValueKind constants get short names here because the table repeats them in every
// row maker.
constexpr int16_t N = ValueKind::Number, List = ValueKind::List, T = ValueKind::Text;

// A text's position is the value it stands for, here OFF 0 and *On 1, so reordering a list changes
// the meaning of stored numbers.
const std::vector<std::string> OffOn{"OFF", "*On"};
// ComputeRelayThreshold tests mode numbers 0 to 4, which match this order: modes 1 and 3 add the
// offset, 2 and 4 subtract it.
const std::vector<std::string> RelayModes{"*OFF", "OOHI", "OOLO", "PIdH", "PIdL"};
// Relays 1 and 2 number their functions differently from relays 3 and 4: SCLE is 3 here but 1 in
// the next list, so a value cannot be carried from one pair to the other.
const std::vector<std::string> RelayFunctions12{"*OFF", "SEt1", "SEt2", "SCLE", "HOLd"};
const std::vector<std::string> RelayFunctions34{"*OFF", "SCLE", "ACLE", "HOLd"};
const std::vector<std::string> OutputRange{"0-20", "4-20"};
const std::vector<std::string> OnHold{"USEr", "HOLd"};

// The limits are written once at set-up and do not change with the measure mode.
SetupCode671 Number(int16_t e, const char* c, int16_t width, int16_t scale, double lo, double hi) {
    return {e, c, N, width, scale, 0, L::Table, lo, hi, {}};
}
// A number whose scale and limits follow the measure mode.
SetupCode671 ByMode(int16_t e, const char* c, int16_t width = 4) {
    // Each entry made here needs a row in MeasureModeLimits671, or its scale and limits would
    // never be written. I01 and I02 pass width 0 because their width changes with the mode too.
    return {e, c, N, width, 0, 46, L::MeasureMode, 0, 0, {}};
}
SetupCode671 Unlimited(int16_t e, const char* c, int16_t scale, int16_t dependsOn) {
    // The two zero limits are placeholders: InitSetupEntries calls SetLimits only for
    // LimitsFrom::Table, so they never reach the command table.
    return {e, c, N, 4, scale, dependsOn, L::NotWritten, 0, 0, {}};
}
SetupCode671 Options(int16_t e, const char* c, int16_t width, const std::vector<std::string>& options) {
    // The maximum is the last index, so four texts give 0 to 3. The list must not be empty: the
    // subtraction is unsigned and would wrap to a huge maximum.
    return {e, c, List, width, 1, 0, L::Table, 0, static_cast<double>(options.size() - 1), options};
}
// A setup code whose value the instrument shows as letters (the alarm actions).
SetupCode671 TextValue(int16_t e, const char* c, int16_t width, double hi, double lo = 0) {
    // The upper limit comes before the lower one, the reverse of Number, because only E91 passes a
    // lower limit other than 0.
    return {e, c, T, width, 1, 0, L::Table, lo, hi, {}};
}

// A new row must go in at its entry number and FirstSetupEntry and LastSetupEntry must still fit,
// since SetupCodeOf does not compare the entry field.
std::vector<SetupCode671> MakeTable() {
    return {
        Options(46, "G00", 3, {"*PH", "OrP"}),
        Options(47, "G01", 4, {"*AtC", "USEr"}),
        Number(48, "G02", 4, 10, -30, 130),
        Number(49, "G10", 4, 1, 0, 9999),
        Number(50, "G11", 2, 1, 0, 99),
        Options(51, "C00", 3, OffOn),
        Options(52, "C10", 4, RelayModes),
        ByMode(53, "C11"),
        ByMode(54, "C12"),
        ByMode(55, "C13"),
        Number(56, "C14", 4, 10, 0.1, 999.9),
        Number(57, "C15", 4, 10, 0, 999.9),
        Options(58, "C20", 4, RelayModes),
        ByMode(59, "C21"),
        ByMode(60, "C22"),
        ByMode(61, "C23"),
        Number(62, "C24", 4, 10, 0.1, 999.9),
        Number(63, "C25", 4, 10, 0, 999.9),
        ByMode(64, "C30"),
        ByMode(65, "C31"),
        Number(66, "C32", 2, 1, 1, 60),
        Number(67, "C33", 4, 1, 0, 3000),
        Number(68, "C41", 4, 1, 0, 2359),
        Number(69, "C42", 4, 1, 0, 2359),
        Options(70, "C51", 3, OffOn),
        Options(71, "C52", 3, OffOn),
        Options(72, "C53", 3, OffOn),
        Options(73, "C54", 3, OffOn),
        Options(74, "C55", 3, OffOn),
        Options(75, "C56", 3, OffOn),
        Options(76, "C57", 3, OffOn),
        Number(77, "C60", 4, 1, 100, 3000),
        Number(78, "C70", 2, 1, 0, 99),
        Options(79, "O01", 4, RelayFunctions12),
        Options(80, "O02", 4, RelayFunctions12),
        Options(81, "O03", 4, RelayFunctions34),
        Options(82, "O04", 4, RelayFunctions34),
        Options(83, "O05", 4, {"*OFF", "HOLd"}),
        Options(84, "O10", 4, {"rECO", "*SEt"}),
        Options(85, "O11", 4, OutputRange),
        ByMode(86, "O12"),
        ByMode(87, "O13"),
        Options(88, "O14", 4, OnHold),
        ByMode(89, "O15"),
        // Index 3 repeats the text of index 1: an answer "*SEt" always reads as 1.
        Options(90, "O20", 4, {"rECO", "*SEt", "*OFF", "*SEt"}),
        Options(91, "O21", 4, OutputRange),
        Number(92, "O22", 4, 10, -30, 130),
        Number(93, "O23", 4, 10, -30, 130),
        Options(94, "O24", 4, OnHold),
        Number(95, "O25", 4, 10, -30, 130),
        Options(96, "I00", 4, {"Prob", "trAn"}),
        ByMode(97, "I01", 0),
        ByMode(98, "I02", 0),
        Number(99, "I03", 2, 1, 0, 99),
        Options(100, "I04", 3, OffOn),
        Number(101, "I10", 2, 1, 0, 99),
        Options(102, "I11", 3, {"OFF", "**1", "**2", "**4"}),
        Number(103, "I12", 3, 10, 45, 75),
        Options(104, "I13", 3, OffOn),
        Options(105, "I14", 3, OffOn),
        Number(106, "I15", 4, 10, 0.5, 100),
        Number(107, "r00", 2, 1, 1, 31),
        Number(108, "r01", 2, 1, 1, 12),
        Number(109, "r02", 4, 1, 2000, 2099),
        Unlimited(110, "r03", 1, 0),
        Unlimited(111, "F00", 1, 46),
        ByMode(112, "F01"),
        Unlimited(113, "F10", 10, 0),
        Number(114, "F11", 4, 10, -10, 10),
        Options(115, "S00", 3, OffOn),
        Number(116, "S10", 4, 100, -2, 16),
        Number(117, "S11", 4, 10, -30, 130),
        Number(118, "S20", 4, 100, -2, 16),
        Number(119, "S21", 4, 10, -30, 130),
        Number(120, "L00", 2, 1, 5, 99),
        Number(121, "L01", 4, 1, 10, 9999),
        Number(122, "L10", 2, 1, 0, 99),
        Number(123, "L11", 2, 1, 0, 99),
        Number(124, "L12", 2, 1, 5, 99),
        Number(125, "L13", 4, 1, 10, 9999),
        Number(126, "L14", 4, 1, 10, 9999),
        Options(127, "L15", 4, {"**ti", "***E", "ti E", "tiEM"}),
        Number(128, "L16", 2, 1, 0, 10),
        Number(129, "L17", 2, 1, 0, 10),
        // The alarm-action rows: E00..E02 are one width class narrower than the
        // others; E11, E91 and E50 have limits of their own.
        TextValue(130, "E00", 1, 29),
        TextValue(131, "E01", 1, 29),
        TextValue(132, "E02", 1, 29),
        TextValue(133, "E03", 2, 35),
        TextValue(134, "E10", 2, 35),
        TextValue(135, "E11", 2, 47),
        TextValue(136, "E12", 2, 35),
        TextValue(137, "E13", 2, 35),
        TextValue(138, "E14", 2, 35),
        TextValue(139, "E20", 2, 35),
        TextValue(140, "E21", 2, 35),
        TextValue(141, "E40", 2, 35),
        TextValue(142, "E90", 2, 35),
        TextValue(143, "E91", 2, 35, 6),
        TextValue(144, "E92", 2, 35),
        TextValue(145, "E50", 2, 11),
        Options(146, "E99", 4, {"**LE", "PULS"}),
        Options(147, "I17", 2, {"50", "60"}),
        Number(148, "U00", 4, 10, -30, 130),
        Number(149, "U01", 4, 10, -30, 130),
    };
}

}  // namespace

const std::vector<SetupCode671>& SetupCodes671() {
    // MakeTable copies the option lists above, which are built at program start. A first call from
    // another file's static initialiser could come before they exist.
    static const std::vector<SetupCode671> table = MakeTable();
    return table;
}

const SetupCode671* SetupCodeOf(int entry) {
    // The range check must come first, because the subscript below does no checking of its own.
    if (entry < FirstSetupEntry || entry > LastSetupEntry) return nullptr;
    // Entry 112 gives index 66, the row of F01. The pointer stays valid, since the table is never
    // changed after it is built.
    return &SetupCodes671()[static_cast<size_t>(entry - FirstSetupEntry)];
}

// Each row holds scale, width, minimum and maximum, first for pH and then for ORP. C11, for
// example, has scale 100 and -2 to 16 in pH mode, but scale 1 and -2000 to 2000 in ORP mode. Only
// I01 and I02 give a width, 5 for pH and 4 for ORP.
const std::array<MeasureModeLimit671, 14> MeasureModeLimits671{{
    {53, "C11", {100, 0, -2, 16}, {1, 0, -2000, 2000}},
    {54, "C12", {100, 0, 0, 18}, {1, 0, 0, 4000}},
    {55, "C13", {100, 0, 0.5, 18}, {1, 0, 25, 4000}},
    {59, "C21", {100, 0, -2, 16}, {1, 0, -2000, 2000}},
    {60, "C22", {100, 0, 0, 18}, {1, 0, 0, 4000}},
    {61, "C23", {100, 0, 0.5, 18}, {1, 0, 25, 4000}},
    {64, "C30", {100, 0, 0.5, 18}, {1, 0, 25, 4000}},
    {65, "C31", {100, 0, 0.5, 18}, {1, 0, 25, 4000}},
    {86, "O12", {100, 0, -2, 16}, {1, 0, -2000, 2000}},
    {87, "O13", {100, 0, -2, 16}, {1, 0, -2000, 2000}},
    {89, "O15", {100, 0, -2, 16}, {1, 0, -2000, 2000}},
    {97, "I01", {10, 5, -1999.9, 1999.9}, {1, 4, -2000, 2000}},
    {98, "I02", {10, 5, -1999.9, 1999.9}, {1, 4, -2000, 2000}},
    {112, "F01", {100, 0, -1, 1}, {1, 0, -200, 200}},
}};

}  // namespace pH671Code
