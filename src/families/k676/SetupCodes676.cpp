/*
 * Holds the setup codes as one constant table shared by all devices and writes it into a single
 * device's command table. List, Range and Unbounded build the value part of each row.
 * InitSetupEntries first gives a whole block of entries the same marks and then goes through the
 * rows, which correct those marks, so the two passes cannot change places. FindEntryByCode
 * searches the device's command table and not the constant one, so it depends on the code texts
 * having been written there first.
 */
#include "families/k676/SetupCodes676.h"

#include <stdexcept>
#include <utility>

#include "engine/EngineState.h"

namespace pH676Code {

// The value of a list setting is the position of the chosen text, counted from 0, so the minimum
// is fixed at 0. The highest position is taken as given and not counted from the options: {"Off",
// "Hold", "Clin"} comes with 2. Whoever adds a text to a row must therefore raise that number as
// well, or the bounds written to the command table leave the new position out.
SetupValue List(std::vector<std::string> options, double highest) {
    // The braces fill SetupValue by the order of its fields: kind, options, minimum, maximum. The
    // last two are both double, so swapping them in the struct would still compile and would
    // silently exchange the bounds here and in Range.
    return {SetupValue::Kind::List, std::move(options), 0, highest};
}
// Whole and fractional bounds share this form, since both are stored as double: Range(60, 60000)
// and Range(0.1, 999.9) differ only in their numbers. The options stay empty, and nothing compares
// the two bounds, so the caller must pass the lower one first. Even a very wide range such as
// -999999999 to 999999999 is written to the command table, unlike an Unbounded value.
SetupValue Range(double minimum, double maximum) { return {SetupValue::Kind::Range, {}, minimum, maximum}; }
// The empty braces take the defaults of SetupValue, whose kind is Unbounded and whose minimum and
// maximum are both 0. Those zeros are no limits, so code that reads a row must look at the kind
// before it uses them, as the switch in InitSetupEntries does.
SetupValue Unbounded() { return {}; }

namespace {

// entry, code, width, caption, value, exchanged, depends on
const std::vector<SetupCode676> Table{
    { 46, "G00",  3,    0, List({"*pH", "OrP"}, 1), NotSent},
    { 47, "G01",  4,    0, List({"ATC", "MTC", "N/A", "NoTC"}, 3), Sent},
    { 48, "G13", 21,    0, Unbounded(), Sent},
    { 49, "F05", 32,    0, Unbounded(), Sent},
    { 50, "G11",  2,    0, Range(0, 99), NotSent},
    { 51, "G12",  7,    0, Unbounded(), Sent},
    { 52, "G20",  6, 7008, List({"10s", "30s", "1m", "2m", "5m", "10m", "15m", "30m", "60m", "120m", "180m"}, 10), Sent},
    { 53, "G21",  6, 7002, Range(0, 100), Sent},
    { 54, "G22",  6, 7003, Range(0, 100), Sent},
    { 55, "G23",  4, 7001, List({"Off", "On"}, 1), Sent},
    { 56, "G24",  4, 7009, List({"Off", "On"}, 1), Sent},
    { 57, "G25",  4, 7006, List({".", ","}, 1), Sent},
    { 58, "G26",  4, 7007, List({"°C", "°F"}, 1), Sent},
    { 59, "G27",  6, 7014, Range(1, 30), Sent},
    { 60, "G28",  6, 7017, Range(1, 30), Sent},
    { 61, "G29",  6, 7016, Range(0, 9999), Sent},
    { 62, "G30",  6, 7012, Range(1, 99), Sent},
    { 63, "G31",  6, 7013, List({"9K6", "19K2", "38K4", "57K6", "115K", "256K"}, 5), Sent},
    { 64, "G32", 10, 7005, List({"yyyy:mm:dd", "dd:mm:yyyy", "mm:dd:yyyy", "yyyy/mmdd", "dd/mm/yyyy", "mm/dd/yyyy", "yyyy-mm-dd", "dd-mm-yyyy", "mm-dd-yyyy", "yyyy/mm/dd", "dd/mm/yyyy", "mm/yy/dddd"}, 11), Sent},
    { 65, "G33",  6, 7004, List({"hh:mm:ss 24h", "hh:mm:ss 12h"}, 1), Sent},
    { 66, "G34",  6,    0, Range(-1, 7), NotSent},
    { 67, "G35",  6, 7010, Range(-1, 7), NotSent},
    { 68, "G98",  5,    0, Range(0, 99999), NotSent},
    { 69, "G99",  5,    0, Range(0, 99999), NotSent},
    { 70, "C00",  3,    0, List({"st1", "st1", "st3"}, 2), NotSent},
    { 71, "C17",  6, 7033, Range(0, 1), Sent},
    { 72, "C10",  4, 7029, List({"Off", "OOLO", "OOHI", "PRoL", "PRoH", "PIdL", "PIdH"}, 6), Sent},
    { 73, "C11",  6, 7045, Range(-999999999, 999999999), Sent},
    { 74, "C12",  6, 7061, Range(-999999999, 999999999), Sent},
    { 75, "C13",  6, 7065, Range(-999999999, 999999999), Sent},
    { 76, "C14",  6, 7069, Range(60, 60000), Sent},
    { 77, "C15",  6, 7073, Range(0, 60000), Sent},
    { 78, "C16",  6, 7057, Range(10, 1800), Sent},
    { 79, "C18",  6, 7037, Range(0, 7200), Sent},
    { 80, "C19",  6, 7041, Range(1, 10), Sent},
    { 81, "C27",  6, 7034, Range(0, 1), Sent},
    { 82, "C20",  4, 7030, List({"Off", "OOLO", "OOHI", "PRoL", "PRoH", "PIdL", "PIdH"}, 6), Sent},
    { 83, "C21",  6, 7046, Range(-999999999, 999999999), Sent},
    { 84, "C22",  6, 7062, Range(-999999999, 999999999), Sent},
    { 85, "C23",  6, 7066, Range(-999999999, 999999999), Sent},
    { 86, "C24",  6, 7070, Range(60, 60000), Sent},
    { 87, "C25",  6, 7074, Range(0, 60000), Sent},
    { 88, "C26",  6, 7058, Range(10, 1800), Sent},
    { 89, "C28",  6, 7038, Range(0, 7200), Sent},
    { 90, "C29",  6, 7042, Range(1, 10), Sent},
    { 91, "C37",  6,    0, Range(0, 1), NotSent},
    { 92, "C30",  4,    0, List({"Off", "OOLO", "OOHI", "PRoL", "PRoH", "PIdL", "PIdH"}, 6), NotSent},
    { 93, "C31",  6,    0, Unbounded(), NotSent, 46},
    { 94, "C32",  6,    0, Unbounded(), NotSent, 46},
    { 95, "C33",  6,    0, Unbounded(), NotSent, 46},
    { 96, "C34",  6,    0, Range(60, 60000), NotSent},
    { 97, "C35",  6,    0, Range(0, 60000), NotSent},
    { 98, "C36",  6,    0, Range(0.1, 999.9), NotSent},
    { 99, "C38",  6,    0, Range(0, 7200), NotSent},
    {100, "C39",  6,    0, Range(1, 10), NotSent},
    {101, "C47",  6,    0, Range(0, 1), NotSent},
    {102, "C40",  4,    0, List({"Off", "OOLO", "OOHI", "PRoL", "PRoH", "PIdL", "PIdH"}, 6), NotSent},
    {103, "C41",  6,    0, Unbounded(), NotSent, 46},
    {104, "C42",  6,    0, Unbounded(), NotSent},
    {105, "C43",  6,    0, Unbounded(), NotSent},
    {106, "C44",  6,    0, Unbounded(), NotSent},
    {107, "C45",  6,    0, Range(0.1, 999.9), NotSent},
    {108, "C46",  6,    0, Range(0.1, 999.9), NotSent},
    {109, "C48",  6,    0, Range(0, 7200), NotSent},
    {110, "C49",  6,    0, Range(1, 10), NotSent},
    {111, "C50",  4, 7077, List({"*Off", "**On"}, 1), Sent},
    {112, "C51",  6, 7097, Range(-999999999, 999999999), Sent},
    {113, "C52",  4, 7081, List({"Off", "On"}, 1), Sent},
    {114, "C53",  6, 7101, Range(-999999999, 999999999), Sent},
    {115, "C54",  6, 7093, Range(0, 1800), Sent},
    {116, "C55",  6, 7085, Range(5, 999), Sent},
    {117, "C60",  4, 7078, List({"Off", "On"}, 1), Sent},
    {118, "C61",  6, 7098, Range(-2001, 2001), Sent},
    {119, "C62",  4, 7082, List({"Off", "On"}, 1), Sent},
    {120, "C63",  6, 7102, Range(-2001, 2001), Sent},
    {121, "C64",  6, 7094, Range(0, 1800), Sent},
    {122, "C65",  6, 7086, Range(5, 999), Sent},
    {123, "C70",  4,    0, List({"OFF", "ON"}, 1), NotSent},
    {124, "C71",  6,    0, Unbounded(), NotSent, 46},
    {125, "C72",  4,    0, List({"OFF", "ON"}, 1), NotSent},
    {126, "C73",  6,    0, Unbounded(), NotSent, 46},
    {127, "C74",  6,    0, Range(0, 30), NotSent},
    {128, "C75",  6,    0, Range(0, 999), NotSent},
    {129, "C80",  4,    0, List({"OFF", "ON"}, 1), NotSent},
    {130, "C81",  6,    0, Unbounded(), NotSent, 46},
    {131, "C82",  4,    0, List({"OFF", "ON"}, 1), NotSent},
    {132, "C83",  6,    0, Unbounded(), NotSent, 46},
    {133, "C84",  6,    0, Range(0, 30), NotSent},
    {134, "C85",  6,    0, Range(0, 999), NotSent},
    {135, "O01",  4, 7173, List({"Off", "C1S1", "C1S2", "C2S1", "C2S2", "Rins", "Wash", "Hold"}, 7), Sent},
    {136, "O02",  4, 7174, List({"Off", "C1S1", "C1S2", "C2S1", "C2S2", "Rins", "Wash", "Hold"}, 7), Sent},
    {137, "O03",  4, 7175, List({"Off", "C1S1", "C1S2", "C2S1", "C2S2", "Rins", "Wash", "Hold"}, 7), Sent},
    {138, "O04",  4, 7176, List({"Off", "C1S1", "C1S2", "C2S1", "C2S2", "Rins", "Wash", "Hold"}, 7), Sent},
    {139, "O05",  4, 7177, List({"Off", "C1S1", "C1S2", "C2S1", "C2S2", "Rins", "Wash", "Hold"}, 7), Sent},
    {140, "O10",  4, 7183, List({"Off", "Trak"}, 1), Sent},
    {141, "O11",  4, 7187, List({"Ch 1", "Ch 2"}, 1), Sent},
    {142, "O12",  4, 7191, List({"SP1", "SP2", "Main", "Temp", "Aux1"}, 5), Sent},
    {143, "O13",  4, 7195, List({"0-20", "4-20"}, 1), Sent},
    {144, "O14",  6, 7203, Range(-999999999, 999999999), Sent},
    {145, "O15",  6, 7199, Range(-999999999, 999999999), Sent},
    {146, "O16",  6, 7219, Range(-999999999, 999999999), Sent},
    {147, "O17",  4, 7211, List({"Froz", "FixV"}, 1), Sent},
    {148, "O18",  4, 7215, List({"Off", "On"}, 1), Sent},
    {149, "O20",  4, 7184, List({"Off", "Trak"}, 1), Sent},
    {150, "O21",  4, 7188, List({"Ch 1", "Ch 2"}, 1), Sent},
    {151, "O22",  4, 7192, List({"SP1", "SP2", "Main", "Temp", "Aux1"}, 5), Sent},
    {152, "O23",  4, 7196, List({"0-20", "4-20"}, 1), Sent},
    {153, "O24",  6, 7204, Range(-999999999, 999999999), Sent},
    {154, "O25",  6, 7200, Range(-999999999, 999999999), Sent},
    {155, "O26",  6, 7220, Range(-999999999, 999999999), Sent},
    {156, "O27",  4, 7212, List({"Froz", "FixV"}, 1), Sent},
    {157, "O28",  4, 7216, List({"Off", "On"}, 1), Sent},
    {158, "O30",  4, 7185, List({"Off", "Trak"}, 1), Sent},
    {159, "O31",  4, 7189, List({"Ch 1", "Ch 2"}, 1), Sent},
    {160, "O32",  4, 7193, List({"SP1", "SP2", "Main", "Temp", "Aux1"}, 5), Sent},
    {161, "O33",  4, 7197, List({"0-20", "4-20"}, 1), Sent},
    {162, "O34",  6, 7205, Range(-999999999, 999999999), Sent},
    {163, "O35",  6, 7201, Range(-999999999, 999999999), Sent},
    {164, "O36",  6, 7221, Range(-999999999, 999999999), Sent},
    {165, "O37",  4, 7213, List({"Froz", "FixV"}, 1), Sent},
    {166, "O38",  4, 7217, List({"Off", "On"}, 1), Sent},
    {167, "O40",  4, 7186, List({"Off", "Trak"}, 1), Sent},
    {168, "O41",  4, 7190, List({"Ch 1", "Ch 2"}, 1), Sent},
    {169, "O42",  4, 7194, List({"SP1", "SP2", "Main", "Temp", "Aux1"}, 5), Sent},
    {170, "O43",  4, 7198, List({"0-20", "4-20"}, 1), Sent},
    {171, "O44",  6, 7206, Range(-999999999, 999999999), Sent},
    {172, "O45",  6, 7202, Range(-999999999, 999999999), Sent},
    {173, "O46",  6, 7222, Range(-999999999, 999999999), Sent},
    {174, "O47",  4, 7214, List({"Froz", "FixV"}, 1), Sent},
    {175, "O48",  4, 7218, List({"Off", "On"}, 1), Sent},
    {176, "I00",  4, 7152, List({"Off", "Hold", "Clin"}, 2), Sent},
    {177, "I01",  4, 7153, List({"Low", "High"}, 1), Sent},
    {178, "I10",  4, 7154, List({"Off", "Hold", "Clin"}, 2), Sent},
    {179, "I11",  4, 7155, List({"Low", "High"}, 1), Sent},
    {180, "r00",  2, 7350, Range(1, 31), Sent},
    {181, "r01",  2, 7351, Range(1, 12), Sent},
    {182, "r02",  4, 7352, Range(2000, 2099), Sent},
    {183, "r03",  4, 7353, Unbounded(), Sent},
    {184, "L00",  8, 7116, List({"Off", "On"}, 1), Sent},
    {185, "L01",  4, 7117, List({"sCln", "aCln"}, 1), Sent},
    {186, "L10",  4, 7118, List({"Off", "Tmr", "Sche"}, 2), Sent},
    {187, "L11",  4, 7353, Range(0, 2500), Sent},
    {188, "L12",  4, 7354, Range(0, 2500), Sent},
    {189, "L13",  4, 7355, Range(0, 2500), Sent},
    {190, "L14",  4, 7144, List({"Off", "On"}, 1), Sent},
    {191, "L15",  4, 7145, List({"Off", "On"}, 1), Sent},
    {192, "L16",  4, 7146, List({"Off", "On"}, 1), Sent},
    {193, "L17",  4, 7147, List({"Off", "On"}, 1), Sent},
    {194, "L18",  4, 7148, List({"Off", "On"}, 1), Sent},
    {195, "L19",  4, 7149, List({"Off", "On"}, 1), Sent},
    {196, "L20",  4, 7150, List({"Off", "On"}, 1), Sent},
    {197, "L30",  4, 7122, Range(1, 1440), Sent},
    {198, "L31",  4, 7121, Range(5, 300), Sent},
    {199, "L32",  4, 7120, Range(5, 300), Sent},
    {200, "L33",  4, 7119, Range(5, 999), Sent},
    {201, "L34",  4, 7124, Range(1, 10), Sent},
    {202, "L35",  4, 7125, Range(0, 10), Sent},
    {203, "L36",  4, 7133, Range(5, 120), Sent},
    {204, "F00",  2,    0, Range(0, 31), Sent},
    {205, "F01", 14,    0, Unbounded(), Sent},
    {206, "F02",  1,    0, Range(0, 4), Sent},
    {207, "F03", 12,    0, Unbounded(), Sent},
    {208, "F04",  7,    0, Unbounded(), Sent},
    {209, "F10",  8,    0, Unbounded(), Sent},
    {210, "F11",  6,    0, Range(-999999999, 999999999), Sent},
    {211, "F12",  6,    0, Range(-999999999, 999999999), Sent},
    {212, "F13",  8,    0, Unbounded(), Sent},
    {213, "F14",  6,    0, Range(-100, 100), Sent},
    {214, "F15",  6,    0, Range(-100, 100), Sent},
    {215, "F16",  8,    0, Unbounded(), Sent},
    {216, "F17",  6,    0, Range(-999999999, 999999999), Sent},
    {217, "F18",  6,    0, Range(-999999999, 999999999), Sent},
    {218, "F19",  8,    0, Unbounded(), Sent},
    {219, "F20",  6,    0, Range(-100, 100), Sent},
    {220, "F21",  6,    0, Range(-100, 100), Sent},
    {221, "F22",  8,    0, Unbounded(), Sent},
    {222, "F23",  6,    0, Range(-999999999, 999999999), Sent},
    {223, "F24",  6,    0, Range(-999999999, 999999999), Sent},
    {224, "F25",  8,    0, Unbounded(), Sent},
    {225, "F26",  6,    0, Range(-100, 100), Sent},
    {226, "F27",  6,    0, Range(-100, 100), Sent},
    {227, "F28",  8,    0, Unbounded(), Sent},
    {228, "F29",  6,    0, Range(-999999999, 999999999), Sent},
    {229, "F30",  6,    0, Range(-999999999, 999999999), Sent},
    {230, "F31",  8,    0, Unbounded(), Sent},
    {231, "F32",  6,    0, Range(-100, 100), NotSent},
    {232, "F33",  6,    0, Range(-100, 100), NotSent},
    {233, "F40",  6,    0, Range(0, 11), Sent},
    {352, "f01", 28,    0, Unbounded(), NotSent},
    {353, "f02",  2,    0, Range(0, 11), NotSent},
    {354, "f03",  6,    0, Range(-999999999, 999999999), NotSent},
    {355, "f04",  6,    0, Range(-999999999, 999999999), NotSent},
    {356, "f05",  6,    0, Range(-999999999, 999999999), NotSent},
    {357, "f06",  8,    0, Unbounded(), NotSent},
    {358, "f07", 28,    0, Unbounded(), NotSent},
    {359, "f08",  2,    0, Range(0, 11), NotSent},
    {360, "f09",  6,    0, Range(-999999999, 999999999), NotSent},
    {361, "f10",  6,    0, Range(-999999999, 999999999), NotSent},
    {362, "f11",  6,    0, Range(-999999999, 999999999), NotSent},
    {363, "f12",  8,    0, Unbounded(), NotSent},
    {364, "f13", 28,    0, Unbounded(), NotSent},
    {365, "f14",  2,    0, Range(0, 11), NotSent},
    {366, "f15",  6,    0, Range(-999999999, 999999999), NotSent},
    {367, "f16",  6,    0, Range(-999999999, 999999999), NotSent},
    {368, "f17",  6,    0, Range(-999999999, 999999999), NotSent},
    {369, "f18",  8,    0, Unbounded(), NotSent},
    {370, "f19", 28,    0, Unbounded(), NotSent},
    {371, "f20",  2,    0, Range(0, 11), NotSent},
    {372, "f21",  6,    0, Range(-999999999, 999999999), NotSent},
    {373, "f22",  6,    0, Range(-999999999, 999999999), NotSent},
    {374, "f23",  9,    0, Range(-999999999, 999999999), NotSent},
    {375, "f24",  8,    0, Unbounded(), NotSent},
    {376, "f25", 28,    0, Unbounded(), NotSent},
    {377, "f26",  2,    0, Range(0, 11), NotSent},
    {378, "f27",  6,    0, Range(-999999999, 999999999), NotSent},
    {379, "f28",  6,    0, Range(-999999999, 999999999), NotSent},
    {380, "f29",  6,    0, Range(-999999999, 999999999), NotSent},
    {381, "f30",  8,    0, Unbounded(), NotSent},
    {382, "f31", 28,    0, Unbounded(), NotSent},
    {383, "f32",  2,    0, Range(0, 11), NotSent},
    {384, "f33",  6,    0, Range(-999999999, 999999999), NotSent},
    {385, "f34",  6,    0, Range(-999999999, 999999999), NotSent},
    {386, "f35",  6,    0, Range(-999999999, 999999999), NotSent},
    {387, "f36",  8,    0, Unbounded(), NotSent},
    {388, "f37", 28,    0, Unbounded(), NotSent},
    {389, "f38",  2,    0, Range(0, 11), NotSent},
    {390, "f39",  6,    0, Range(-999999999, 999999999), NotSent},
    {391, "f40",  6,    0, Range(-999999999, 999999999), NotSent},
    {392, "f41",  6,    0, Range(-999999999, 999999999), NotSent},
    {393, "f42",  8,    0, Unbounded(), NotSent},
    {394, "f43", 28,    0, Unbounded(), NotSent},
    {395, "f44",  2,    0, Range(0, 11), NotSent},
    {396, "f45",  6,    0, Range(-999999999, 999999999), NotSent},
    {397, "f46",  6,    0, Range(-999999999, 999999999), NotSent},
    {398, "f47",  6,    0, Range(-999999999, 999999999), NotSent},
    {399, "f48",  8,    0, Unbounded(), NotSent},
    {400, "f49", 28,    0, Unbounded(), NotSent},
    {401, "f50",  2,    0, Range(0, 11), NotSent},
    {402, "f51",  6,    0, Range(-999999999, 999999999), NotSent},
    {403, "f52",  6,    0, Range(-999999999, 999999999), NotSent},
    {404, "f53",  6,    0, Range(-999999999, 999999999), NotSent},
    {405, "f54",  8,    0, Unbounded(), NotSent},
    {406, "f55", 28,    0, Unbounded(), NotSent},
    {407, "f56",  2,    0, Range(0, 11), NotSent},
    {408, "f57",  6,    0, Range(-999999999, 999999999), NotSent},
    {409, "f58",  6,    0, Range(-999999999, 999999999), NotSent},
    {410, "f59",  6,    0, Range(-999999999, 999999999), NotSent},
    {411, "f60",  8,    0, Unbounded(), NotSent},
    {412, "f61", 28,    0, Unbounded(), NotSent},
    {413, "f62",  2,    0, Range(0, 11), NotSent},
    {414, "f63",  6,    0, Range(-999999999, 999999999), NotSent},
    {415, "f64",  6,    0, Range(-999999999, 999999999), NotSent},
    {416, "f65",  6,    0, Range(-999999999, 999999999), NotSent},
    {417, "f66",  8,    0, Unbounded(), NotSent},
    {418, "f67", 40,    0, Unbounded(), Sent},
    {419, "f68", 40,    0, Unbounded(), Sent},
    {420, "f69", 40,    0, Unbounded(), Sent},
    {421, "f70", 40,    0, Unbounded(), Sent},
    {422, "H00", 10,    0, List({"Off", "On"}, 1), Sent},
    {423, "H01",  2,    0, Range(0, 99), Sent},
    {424, "C86",  3, 7356, Range(0, 100), Sent},
    {425, "C87",  3, 7357, Range(0, 100), Sent},
    {426, "C88",  3,    0, Range(0, 100), Sent},
    {427, "C89",  3,    0, Range(0, 100), Sent},
    {428, "C90",  3, 7358, Range(-999999999, 999999999), Sent},
    {429, "C91",  3, 7359, Range(-999999999, 999999999), Sent},
    {430, "C92",  3,    0, Range(-999999999, 999999999), Sent},
    {431, "C93",  3,    0, Range(-999999999, 999999999), Sent},
};

}  // namespace

// Gives out the table itself, not a copy, so the reference stays good while the program runs. The
// vector is filled during start-up, and a static initialiser in another source file may run before
// that, so call this from ordinary code only. A position in the vector is not an entry number,
// because the entries jump from 233 to 352: position 0 is entry 46, position 187 is entry 233 and
// position 188 is entry 352.
const std::vector<SetupCode676>& SetupCodes676() { return Table; }

// Does not clear an entry before filling it: a field that neither the loops nor the row sets keeps
// what it held. A second call writes the same dictionary again without piling up options, since
// they are assigned and not appended. It also puts the marks back, so a probe constant that had
// been switched to exchanged since the first call returns to State 0.
void InitSetupEntries(int device) {
    // Both 0 and MaxDevices are accepted. The test comes before the cast below, which would turn a
    // negative number into a huge index.
    if (device < 0 || device > MaxDevices) throw std::out_of_range("device number outside the table");
    auto& table = CommandTable.at(static_cast<size_t>(device));
    // Stops at F40 (233) and not at LastSetupEntry. Entries 234..351 have no row in the dictionary
    // and must be left alone, and the probe constants from 352 on must not be marked as requested
    // here. It has to run before the loop over the rows, because that loop takes State back for
    // the rows that are not exchanged; the other way round, they would all end with State 3.
    for (int i = FirstSetupEntry; i <= Entry::F40; ++i) {
        CommandEntry& e = table[static_cast<size_t>(i)];
        e.State = 3;
        e.Requested = -1;
        e.Group = 3;
    }
    for (const SetupCode676& row : Table) {
        CommandEntry& e = table[static_cast<size_t>(row.entry)];
        // The letter case is stored as it stands in the row, because FindEntryByCode tells codes
        // apart by it: "F10" is entry 209 and "f10" is entry 361.
        e.CodeText = Variant(std::string(row.code));
        e.Digits = row.width;
        switch (row.value.kind) {
        case SetupValue::Kind::List:
            // Only a list sets ValueType and Options. For a range or an unbounded value both
            // fields keep what the entry had before, so turning a List row into a Range row does
            // not by itself undo a 4 written earlier.
            e.ValueType = 4;
            e.Options = row.value.options;
            // A list needs its bounds too, so it goes on into the range case. For entry 58 ("G26")
            // this gives ValueType 4, the two unit texts, MinValue 0 and MaxValue 1. With a break
            // here the options would be set but the bounds would stay as they were.
            [[fallthrough]];
        case SetupValue::Kind::Range:
            e.MinValue = Variant(row.value.minimum);
            e.MaxValue = Variant(row.value.maximum);
            break;
        // Writes nothing, so that the zeros in the row's minimum and maximum do not reach the
        // entry as real limits. For entry 48 ("G13") MinValue and MaxValue stay as they were.
        case SetupValue::Kind::Unbounded: break;
        }
        // A 0 in the row means it names no caption, so the entry's present CaptionText is kept and
        // not overwritten with 0.
        if (row.caption != 0) e.CaptionText = row.caption;
        // Most rows leave this column out and get 0, which leaves the entry's DependsOn as it was.
        // The rows that fill it name entry 46, for example 93..95.
        if (row.dependsOn != 0) e.DependsOn = row.dependsOn;
        // Takes back State alone. Entry 46 ("G00") leaves the first loop with State 3, Requested
        // -1 and Group 3, and ends with State 0 while still requested and in group 3. The probe
        // constants 352..417 were not in that loop, so for them State is the only one of the three
        // fields that is written, and Requested and Group keep their earlier contents.
        if (row.exchange == NotSent) e.State = 0;
        // Entries from 418 on lie outside the first loop, so they get their State and Group here.
        // This comes after the test for NotSent and overrides it: a row from 418 on ends with
        // State 3 whatever its exchange column says. To keep such a row from being exchanged, this
        // condition has to change and not only the row.
        if (row.entry >= Entry::f67) {
            e.State = 3;
            e.Group = 3;
            // The limit parts the rows that are asked for from those that are not: entry 423
            // ("H01") gets -1, while entry 424 ("C86") keeps the Requested it had.
            if (row.entry <= 423) e.Requested = -1;
        }
    }
    // The 2 is a position in the option list of G01: "ATC" is 0, "MTC" is 1 and "N/A" is 2. If
    // those texts are reordered, this number must follow. It is the only Value set here, and
    // calling the function again replaces whatever value the entry has received since.
    table[Entry::G01].Value = Variant(2);
    // Set on the last entry of the block 46..233. Marks that other entries carry are not cleared,
    // so moving this one to another entry means that F40 would keep an old mark until something
    // else resets it.
    table[Entry::F40].RefreshMark = -1;
}

// Goes through the entries in rising order and compares the whole text, so a code held twice gives
// the lower entry. The search also passes 234..351, which InitSetupEntries does not fill, so a
// code text put there by other code can be found as well. A device number outside the table makes
// at() throw std::out_of_range and does not give -1.
int FindEntryByCode(int device, const std::string& code) {
    const auto& table = CommandTable.at(static_cast<size_t>(device));
    for (int i = FirstSetupEntry; i <= LastSetupEntry; ++i)
        if (table[static_cast<size_t>(i)].CodeText.ToText() == code) return i;
    // Callers must test for -1 before using the result as an index, since a cast to size_t would
    // make it a huge number.
    return -1;
}

}  // namespace pH676Code
