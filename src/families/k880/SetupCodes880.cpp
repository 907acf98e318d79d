/*
 * Describes the instrument's setup items as rows of data and tells which of them carry level
 * values. Small builder functions fill in the fields that rows of one sort have in common, and
 * MakeTable lists the items through them. The finished table is made once, on the first call of
 * SetupItems880, and does not change afterwards. IsLevelItem does not consult that table but keeps
 * its own list of entries, so the two have to be kept in step by hand.
 */
#include "families/k880/SetupCodes880.h"

namespace KV880Code {

namespace {

using L = Limits;
constexpr int16_t N = ValueKind::Number, List = ValueKind::List, D = ValueKind::Digits;

// In this and the following lists a choice's value is its position, counted from 0, so the order
// of the texts must stay: here 0 is off and 1 is on.
const std::vector<std::string> OffOn{"+0OFF", "+0*On"};
const std::vector<std::string> SetpointModes{"+0*OFF", "+0OOHI", "+0OOLO", "+0PIdH", "+0PIdL"};
const std::vector<std::string> Relays12{"+0*OFF", "+0SEt1", "+0SEt2", "+0SCLE", "+0HOLd"};
// The same number means different things in the two relay lists: 1 is SEt1 for relays 1 and 2 but
// SCLE here, and HOLd is 4 there but 3 here.
const std::vector<std::string> Relays34{"+0*OFF", "+0SCLE", "+0ACLE", "+0HOLd"};
const std::vector<std::string> OutputModes{"+0rECO", "+0*SEt"};
const std::vector<std::string> OutputRanges{"+00-20", "+04-20"};
const std::vector<std::string> HoldValues{"+0USEr", "+0HOLd"};

// The limits are given with their decimals, not multiplied by the scale: item 81 has scale 10 and
// runs from 0.1 to 999.9. A nonzero dep names the entry this item depends on, as 63 does for item
// 65.
SetupItem880 Number(int16_t e, const char* c, int16_t width, int16_t scale, double lo, double hi, int16_t dep = 0) {
    return {e, c, N, width, scale, L::Table, lo, hi, dep, {}};
}
// The limits follow from the list, so adding a text also raises the maximum: the three texts of
// item 46 give 0 to 2. The list needs at least one text, because size() - 1 is unsigned and wraps
// at zero.
SetupItem880 Options(int16_t e, const char* c, int16_t width, const std::vector<std::string>& options) {
    return {e, c, List, width, 1, L::Table, 0, static_cast<double>(options.size() - 1), 0, options};
}
// A level-type item whose bounds follow the work mode (wide: 0..2000000 until then).
SetupItem880 Level(int16_t e, const char* c, int16_t width, bool wide, int16_t dep = 46) {
    // The two zeros are not limits; the Limits value says where the bounds come from. Item 78 is
    // Wide and item 79 ByWorkMode. Item 64 passes 0 for dep, yet its bounds still follow the work
    // mode.
    return {e, c, D, width, 1, wide ? L::Wide : L::ByWorkMode, 0, 0, dep, {}};
}
// Unlike in Number, the scale comes last and may be left out, so arguments can't be copied from
// one kind of row to the other unchanged.
SetupItem880 Digits(int16_t e, const char* c, int16_t width, double lo, double hi, int16_t scale = 1) {
    return {e, c, D, width, scale, L::Table, lo, hi, 0, {}};
}

// Width and limits are set independently, and neither can be worked out from the other: item 143
// has width 1 and a maximum of 29, item 73 width 2 and a maximum of 20000000.
std::vector<SetupItem880> MakeTable() {
    // Option texts must be told apart as a whole and by letter case: choices 1 to 3 of item 47
    // differ only in the indicator before 1999, and those of item 50 only in upper and lower case
    // x.
    return {
        Options(46, "G00", 6, {"+0Cond", "+0Conc", "+0*tdS"}),
        Options(47, "G01", 4, {"+0Auto", "+01999", "+11999", "+21999", "+02000"}),
        Options(48, "G02", 4, {"+0Auto", "+01000", "+11000", "+21000"}),
        Options(49, "G03", 6, {"+0Auto", "+0*PPM", "+0*PPt", "+0PErC"}),
        Options(50, "G04", 6, {"+0XXXX", "+0XXXx", "+0XXxx", "+0Xxxx"}),
        Number(51, "G05", 3, 100, 0, 1),
        Number(52, "G06", 2, 1, 1, 30),
        Number(53, "G10", 4, 1, 0, 9999),
        Number(54, "G11", 2, 1, 0, 99),
        Options(55, "G15", 3, OffOn),
        Options(56, "b01", 4, {"+0*AtC", "+0USEr"}),
        Number(57, "b02", 4, 10, -30, 130),
        Options(58, "b03", 1, {"C", "F"}),
        Options(59, "b10", 4, {"+0LinE", "+0nACL", "+0USEr"}),
        Options(60, "b11", 2, {"+020", "+025"}),
        Number(61, "b12", 4, 100, 0, 20),
        Number(62, "b31", 2, 1, 2, 10),
        {63, "b32", N, 2, 1, L::Kept, 0, 0, 46, {}},
        Level(64, "b33", 4, false, 0),
        Number(65, "b34", 4, 10, -30, 130, 63),
        Number(66, "b41", 4, 10, -30, 130),
        Number(67, "b42", 4, 10, -30, 130),
        Number(69, "b51", 3, 10, -10, 10),
        Number(70, "d00", 1, 1, 1, 4),
        Number(71, "d01", 2, 1, 1, 25),
        Number(72, "d02", 2, 1, 1, 25),
        Number(73, "d03", 2, 1, 1, 20000000),
        Number(74, "d04", 3, 10, -30, 130),
        Digits(75, "d05", 4, 0, 20000000, 1000),
        Options(76, "C00", 3, OffOn),
        Options(77, "C10", 4, SetpointModes),
        Level(78, "C11", 4, true),
        Level(79, "C12", 4, false),
        Level(80, "C13", 4, false),
        Number(81, "C14", 4, 10, 0.1, 999.9),
        Number(82, "C15", 4, 10, 0, 999.9),
        Options(83, "C20", 4, SetpointModes),
        Level(84, "C21", 4, true),
        Level(85, "C22", 4, false),
        Level(86, "C23", 4, false),
        Number(87, "C24", 4, 10, 0.1, 999.9),
        Number(88, "C25", 4, 10, 0, 999.9),
        Level(89, "C30", 4, true),
        Level(90, "C31", 4, true),
        Number(91, "C32", 2, 1, 1, 60),
        Number(92, "C33", 4, 1, 0, 3000),
        Level(93, "C34", 4, false),
        Number(94, "C41", 4, 1, 0, 2359),
        Number(95, "C42", 4, 1, 0, 2359),
        Options(96, "C51", 3, OffOn),
        Options(97, "C52", 3, OffOn),
        Options(98, "C53", 3, OffOn),
        Options(99, "C54", 3, OffOn),
        Options(100, "C55", 3, OffOn),
        Options(101, "C56", 3, OffOn),
        Options(102, "C57", 3, OffOn),
        Number(103, "C60", 4, 1, 100, 3000),
        Number(104, "C70", 2, 1, 0, 99),
        Number(105, "C80", 4, 1, 0, 3000),
        Options(106, "O01", 4, Relays12),
        Options(107, "O02", 4, Relays12),
        Options(108, "O03", 4, Relays34),
        Options(109, "O04", 4, Relays34),
        Options(110, "O05", 4, {"+0*OFF", "+0HOLd"}),
        Options(111, "O10", 4, OutputModes),
        Options(112, "O11", 4, OutputRanges),
        Level(113, "O12", 4, false),
        Level(114, "O13", 4, false),
        Options(115, "O14", 4, HoldValues),
        Level(116, "O15", 6, false),
        Options(117, "O20", 4, OutputModes),
        Options(118, "O21", 4, OutputRanges),
        Number(119, "O22", 4, 10, -30, 130),
        Number(120, "O23", 4, 10, -30, 130),
        Options(121, "O24", 4, HoldValues),
        Number(122, "O25", 4, 10, -30, 130),
        Options(123, "I00", 4, {"+0Prob", "+0trAn"}),
        Number(124, "I03", 2, 1, 0, 99),
        Options(125, "I04", 4, {"+01200", "+02400", "+04800", "+09600", "+0{200"}),
        Number(126, "I10", 2, 1, 0, 12),
        Options(127, "I11", 3, {"+0OFF", "+0**1", "+0**2", "+0**4"}),
        Options(128, "I12", 3, OffOn),
        Number(129, "r00", 2, 1, 1, 31),
        Number(130, "r01", 2, 1, 1, 12),
        Number(131, "r02", 4, 1, 2000, 2099),
        Number(132, "r03", 4, 1, 0, 2359),
        Number(133, "L00", 2, 1, 5, 99),
        Number(134, "L01", 4, 1, 10, 9999),
        Number(135, "L10", 2, 1, 0, 99),
        Number(136, "L11", 2, 1, 0, 99),
        Number(137, "L12", 2, 1, 5, 99),
        Number(138, "L13", 4, 1, 10, 9999),
        Number(139, "L14", 4, 1, 10, 9999),
        Options(140, "L15", 4, {"+0**ti", "+0***E", "+0ti E", "+0tiEM"}),
        Number(141, "L16", 2, 1, 0, 10),
        Number(142, "L17", 2, 1, 0, 10),
        Digits(143, "E00", 1, 0, 29),
        Digits(144, "E01", 1, 0, 29),
        Digits(145, "E02", 1, 0, 29),
        Digits(146, "E03", 2, 0, 35),
        Digits(147, "E10", 2, 0, 35),
        Digits(148, "E11", 2, 0, 47),
        Digits(149, "E12", 2, 0, 35),
        Digits(150, "E20", 2, 0, 35),
        Digits(151, "E21", 2, 0, 35),
        Digits(152, "E40", 2, 0, 35),
        Digits(153, "E50", 2, 0, 47),
        Digits(154, "E60", 2, 0, 47),
        Digits(155, "E61", 2, 0, 47),
        Digits(156, "E62", 2, 0, 47),
        Digits(157, "E63", 2, 0, 47),
        Digits(158, "E90", 2, 0, 35),
        Digits(159, "E91", 2, 6, 35),
        Digits(160, "E92", 2, 0, 35),
        Options(161, "E99", 4, {"+0**LE", "+0PULS"}),
    };
}

}  // namespace

// Because entry 68 has no row, an entry's index is entry - 46 up to 67 and entry - 47 from 69 on:
// item 69 stands at index 22. The reference stays valid until the program ends.
const std::vector<SetupItem880>& SetupItems880() {
    static const std::vector<SetupItem880> table = MakeTable();
    return table;
}

// The list holds every row built with Level, and also 73 and 75, which have fixed limits in the
// table. The value type can't replace it: items 143 to 160 are Digits too but are not level items,
// while 73 is a Number. A new Level row needs its entry added here.
bool IsLevelItem(int entry) {
    switch (entry) {
    case 64: case 73: case 75: case 78: case 79: case 80: case 84: case 85: case 86: case 89: case 90: case 93:
    case 113: case 114: case 116:
        return true;
    default:
        return false;
    }
}

}  // namespace KV880Code
