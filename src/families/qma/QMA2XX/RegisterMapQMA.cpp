/*
 * Works out which registers an analyzer has, with their types, scales and limits, and writes them
 * into the device's command table. BuildRegisterMap starts from the base rows, changes them by
 * model group, sub type and firmware class, and returns a plain list without touching the device.
 * WriteMap then copies that list field by field, skipping the fields marked as not written.
 * RegisterMapQMA is the entry point and reads type, sub type, version and version class from the
 * device record, so these have to be set before it is called.
 */
#include "families/qma/QMA2XX/RegisterMapQMA.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

#include "engine/EngineState.h"
#include "platform/TextHelpers.h"

namespace QMA2XX {
namespace {

// K in a whole-number field and KD in a limit mean "nothing given here". Merge and Write both skip
// such fields, so neither mark ever reaches the command table.
constexpr int16_t K = NotWritten;
constexpr double KD = NotWrittenLimit;

// A present entry: exchanged (Requested -1) and kept in step (State 3).
constexpr MapRow R(int16_t entry, const char* reg, int16_t type, int16_t scale, int16_t valueType, int16_t digits,
                   double min, double max, int16_t refreshMark = K) {
    // The value stays K, so writing the map again does not overwrite a value already held in the
    // entry.
    return MapRow{entry, reg, type, scale, valueType, digits, min, max, -1, 3, refreshMark, K};
}
// A described entry that is not exchanged.
constexpr MapRow Described(int16_t entry, const char* reg, int16_t type, int16_t digits, double min, double max) {
    // Requested and State are written as 0 and not left out, which also switches off an entry that
    // an earlier map had switched on.
    return MapRow{entry, reg, type, K, K, digits, min, max, 0, 0, K, K};
}
// An absent entry: only Requested 0 and State 0.
constexpr MapRow Absent(int16_t entry, int16_t value = K) { return MapRow{entry, nullptr, K, K, K, K, KD, KD, 0, 0, K, value}; }
// Only the value.
constexpr MapRow OnlyValue(int16_t entry, int16_t value) {
    // Requested and State stay K here, unlike in an absent entry, so the entry keeps whatever
    // exchange state it has.
    return MapRow{entry, nullptr, K, K, K, K, KD, KD, K, K, K, value};
}
// A row of fields to change; K keeps the field.
constexpr MapRow Patch(int16_t entry) { return MapRow{entry, nullptr, K, K, K, K, KD, KD, K, K, K, K}; }
// These helpers take the row by value and hand back the changed copy, so they can wrap one another
// inside the constant tables.
constexpr MapRow WithMin(MapRow r, double v) { r.min = v; return r; }
constexpr MapRow WithMax(MapRow r, double v) { r.max = v; return r; }
constexpr MapRow WithReg(MapRow r, const char* reg) { r.reg = reg; return r; }
constexpr MapRow WithRefresh(MapRow r) { r.refreshMark = -1; return r; }
// Given K, this takes the -1 of R out again: the row describes the entry but leaves its Requested
// field as it stands.
constexpr MapRow WithRequested(MapRow r, int16_t q) { r.requested = q; return r; }

// The base: the QMA27 group, without what depends on the sub type (maxima of
// the halogen entries) or on the firmware (temperature minima, pH calibration
// date registers, display flags, maximum on-times).
// Entry 43, the password register, is kept in step like the settings: the
// read-back after a Set reads it with every other entry in state 2 or 3.
constexpr MapRow kBase[] = {
    R(1, "160B", 12, 100, K, 3, 0, KD),
    R(2, "160C", 12, 100, K, 3, 0, 14),
    R(3, "160E", 12, 100, K, 4, KD, 75),
    R(6, "2201", 1, K, K, K, KD, KD),
    R(7, "1406", 11, K, K, K, KD, KD),
    R(8, "1407", 11, K, K, K, KD, KD),
    R(9, "1408", 11, K, K, K, KD, KD),
    R(10, "1015", 9, K, K, K, KD, KD),
    R(11, "1016", 9, K, K, K, KD, KD),
    R(43, "1E00", 5, K, K, K, KD, KD),
    R(46, "0403", 3, K, K, 2, 3, 90),
    R(47, "0610", 4, 100, K, 3, 0.1, KD, -1),
    R(48, "0109", 1, K, K, 2, 0, KD),
    R(49, "0600", 4, 100, K, 3, 0, KD),
    R(50, "0100", 1, K, K, 1, 0, 1),
    R(51, "0601", 4, 100, K, 3, 0, KD),
    R(52, "0101", 1, K, K, 1, 0, 1),
    R(53, "0108", 1, K, K, 1, 0, 5),
    R(54, "0609", 4, 100, K, 3, 0, 5),
    R(55, "0608", 4, 100, K, 3, 0, KD),
    R(56, "1000", 9, K, K, 2, 0, 23),
    R(57, "1001", 9, K, K, 2, 0, 59),
    R(58, "1402", 11, K, K, 4, 0, 9999),
    R(59, "1003", 9, K, K, 2, 1, 12),
    R(60, "1004", 9, K, K, 2, 1, 31),
    Described(61, "010D", 1, 1, 0, 1),
    R(62, "0116", 1, K, K, 1, 0, 1),
    Described(63, "0401", 3, 4, 0, 9999),
    R(64, "0114", 1, K, K, 1, 0, 1),
    R(65, "0E01", 8, K, 5, 15, KD, KD),
    R(66, "0115", 1, K, K, 1, 0, 1),
    R(67, "0E02", 8, K, 5, 15, KD, KD),
    R(68, "0113", 1, K, K, 1, 0, 1),
    R(69, "0402", 3, K, K, 4, 0, 9999),
    R(70, "0112", 1, K, K, 2, 1, 12),
    R(71, "0111", 1, K, K, 2, 1, 31),
    R(72, "0411", 3, K, K, 4, 0, 9999),
    R(73, "010F", 1, K, K, 1, 0, 5),
    R(74, "0110", 1, K, K, 2, 5, 60),
    R(75, "0117", 1, K, K, 1, 0, 1),
    R(76, "0118", 1, K, K, 1, 0, 2, -1),
    R(77, "012D", 1, K, K, 1, 0, 1),
    R(78, "012F", 1, K, K, 1, 0, 1),
    R(79, "012E", 1, K, K, 1, 0, 1),
    R(80, "0131", 1, K, K, 1, 0, 1),
    R(81, "0132", 1, K, K, 1, 0, 1),
    R(82, "0133", 1, K, K, 1, 0, 1),
    R(83, "0134", 1, K, K, 1, 0, 1),
    R(84, "0128", 1, K, K, 1, 0, 4),
    R(85, "1400", 11, K, K, 4, 0, 16000),
    R(86, "1401", 11, K, K, 4, 0, 16000),
    R(87, "0119", 1, K, K, 2, 0, 99),
    R(88, "011A", 1, K, K, 2, 1, 12),
    R(89, "011B", 1, K, K, 1, 1, 31),
    R(90, "0C00", 7, K, K, 2, 0.6, 1.6),
    R(91, "0611", 4, 100, K, 3, 0, KD),
    R(92, "012B", 1, K, K, K, 0, 3),
    R(93, "0160", 1, K, K, K, 0, 1),
    R(94, "0161", 1, K, K, K, 0, 1),
    R(96, "0163", 1, K, K, K, 0, 1),
    R(97, "0164", 1, K, K, K, 0, 1),
    R(98, "0165", 1, K, K, K, 0, 1),
    R(99, "0130", 1, K, K, K, 0, 1),
    R(100, "0619", 4, 100, K, K, 0, KD),
    R(101, "0166", 1, K, K, K, 0, 1),
    R(102, "015E", 1, K, K, K, 0, 1),
    R(103, "012A", 1, K, K, K, 0, 1),
    R(104, "0404", 3, K, K, K, 3, 120),
    R(105, "0617", 4, 100, K, K, 2, 12, -1),
    R(106, "010A", 1, K, K, K, 0, 11),
    R(107, "0618", 4, 100, K, K, 0, 2),
    R(108, "0602", 4, 100, K, K, 0, 14),
    R(109, "0102", 1, K, K, K, 0, 1),
    R(110, "0603", 4, 100, K, K, 0, 14),
    R(111, "0103", 1, K, K, K, 0, 1),
    R(112, "060A", 4, 100, K, K, 0, 14),
    R(113, "060B", 4, 100, K, K, 0, 14),
    R(114, "0612", 4, 100, K, K, 0, 14),
    R(115, nullptr, 1, K, K, K, 0, 99),
    R(116, nullptr, 1, K, K, K, 0, 12),
    R(117, nullptr, 1, K, K, K, 0, 31),
    R(124, "0129", 1, K, K, K, 0, 1, -1),
    R(125, "0606", 4, 100, K, K, KD, 75),
    R(126, "0106", 1, K, K, K, 0, 1),
    R(127, "0607", 4, 100, K, K, KD, 75),
    R(128, "0107", 1, K, K, K, 0, 1),
    R(129, "060E", 4, 100, K, K, KD, 75),
    R(130, "060F", 4, 100, K, K, KD, 75),
    R(131, "0168", 1, K, K, K, 0, 1),
    R(132, "0169", 1, K, K, K, 0, 1),
    R(134, "016B", 1, K, K, K, 0, 1),
    R(139, "1404", 11, K, K, K, KD, KD),
    Described(156, "3000", 8, K, KD, KD),
    Described(166, "0E00", 8, K, KD, KD),
    R(167, "0135", 1, K, K, 1, 0, 7),
    R(168, "1405", 11, K, K, K, 0, 4000),
    R(169, "015F", 1, K, K, K, 0, 1),
    OnlyValue(175, 0),
    OnlyValue(176, 0),
    OnlyValue(177, 0),
};

// One bit for each model group, so that a single row can serve several. GPH is 2 + 4 + 8 = 14, the
// groups with a pH channel.
enum GroupBit : unsigned { G26 = 1, G27 = 2, G28 = 4, G29 = 8, GAll = 15, GPH = G27 | G28 | G29 };
// One bit for each firmware class. CNew is 4 + 8 + 16 = 28, COld is 3, CNot12x is 31 without 8 =
// 23, and CFromOlder is 2 + 4 + 16 = 22. CFromOlder lacks the 1.2x class on purpose of its rows:
// C12x | CFromOlder covers every class but CBelow.
enum ClassBit : unsigned {
    CBelow = 1, COlder = 2, C12abe = 4, C12x = 8, C13 = 16,
    CAll = 31, CNew = C12abe | C12x | C13, COld = CBelow | COlder, CNot12x = CAll & ~C12x, CFromOlder = COlder | C12abe | C13,
};

// Replace puts in the whole row and drops what the base said of the entry, adding the entry if it
// was missing. Patch changes only the given fields of a row that exists. Remove takes the row out,
// so that nothing at all is written for the entry, whereas Replace with an absent row writes zeros
// to Requested and State.
enum class Op { Replace, Patch, Remove };
// A change counts when both the group and the class of the device are in its masks. For Remove
// only the entry number of the row is used.
struct Delta {
    unsigned groups;
    unsigned classes;
    Op op;
    MapRow row;
};

// What the other groups do differently from the base.
constexpr Delta kGroupDeltas[] = {
    // QMA26: the halogen alone.
    {G26, CAll, Op::Replace, Absent(2)},
    {G26, CAll, Op::Replace, Absent(3)},
    {G26, CAll, Op::Replace, Absent(4)},
    {G26, CAll, Op::Replace, R(47, "0610", 4, 100, K, 3, KD, KD, -1)},
    {G26, CAll, Op::Patch, WithRefresh(Patch(49))},
    {G26, CAll, Op::Patch, WithRefresh(Patch(51))},
    {G26, CAll, Op::Replace, R(54, "0609", 4, 100, K, 3, 0, KD)},
    {G26, CAll, Op::Patch, WithMax(Patch(92), 0)},
    {G26, CAll, Op::Remove, Patch(94)},
    {G26, CAll, Op::Remove, Patch(96)},
    {G26, CAll, Op::Remove, Patch(99)},
    {G26, CAll, Op::Remove, Patch(102)}, {G26, CAll, Op::Remove, Patch(103)}, {G26, CAll, Op::Remove, Patch(104)},
    {G26, CAll, Op::Remove, Patch(105)}, {G26, CAll, Op::Remove, Patch(106)}, {G26, CAll, Op::Remove, Patch(107)},
    {G26, CAll, Op::Remove, Patch(108)}, {G26, CAll, Op::Remove, Patch(109)}, {G26, CAll, Op::Remove, Patch(110)},
    {G26, CAll, Op::Remove, Patch(111)}, {G26, CAll, Op::Remove, Patch(112)}, {G26, CAll, Op::Remove, Patch(113)},
    {G26, CAll, Op::Remove, Patch(114)}, {G26, CAll, Op::Remove, Patch(115)}, {G26, CAll, Op::Remove, Patch(116)},
    {G26, CAll, Op::Remove, Patch(117)}, {G26, CAll, Op::Remove, Patch(124)}, {G26, CAll, Op::Remove, Patch(125)},
    {G26, CAll, Op::Remove, Patch(126)}, {G26, CAll, Op::Remove, Patch(127)}, {G26, CAll, Op::Remove, Patch(128)},
    {G26, CAll, Op::Remove, Patch(129)}, {G26, CAll, Op::Remove, Patch(130)}, {G26, CAll, Op::Remove, Patch(132)},
    {G26, CAll, Op::Remove, Patch(134)},
    {G26, CAll, Op::Replace, MapRow{131, "0168", 1, K, K, 1, 0, 1, K, 3, K, K}},
    {G26, CAll, Op::Replace, Absent(137)},
    {G26, CAll, Op::Replace, Absent(138)},
    // QMA28: adds the mV channel.
    {G28, CAll, Op::Replace, R(4, "160D", 12, K, K, 3, 0, 2000)},
    {G28, CAll, Op::Replace, R(54, "0609", 4, 100, K, 3, 0, KD)},
    {G28, CAll, Op::Patch, WithMax(Patch(92), 4)},
    {G28, CAll, Op::Replace, R(95, "0162", 1, K, K, K, 0, 1)},
    {G28, CAll, Op::Replace, R(118, "0604", 4, K, K, K, 0, 2000)},
    {G28, CAll, Op::Replace, R(119, "0104", 1, K, K, K, 0, 1)},
    {G28, CAll, Op::Replace, R(120, "0605", 4, K, K, K, 0, 2000)},
    {G28, CAll, Op::Replace, R(121, "0105", 1, K, K, K, 0, 1)},
    {G28, CAll, Op::Replace, R(122, "060C", 4, K, K, K, 0, 2000)},
    {G28, CAll, Op::Replace, R(123, "060D", 4, K, K, K, 0, 2000)},
    {G28, CAll, Op::Replace, WithRequested(R(131, "0168", 1, K, K, K, 0, 1), K)},
    {G28, CAll, Op::Replace, WithRequested(R(132, "0169", 1, K, K, K, 0, 1), K)},
    {G28, CAll, Op::Replace, WithRequested(R(133, "016A", 1, K, K, K, 0, 1), K)},
    {G28, CAll, Op::Replace, WithRequested(R(134, "016B", 1, K, K, K, 0, 1), K)},
    {G28, CAll, Op::Remove, Patch(156)},
    // QMA29: a second analog output.
    {G29, CAll, Op::Patch, WithMax(Patch(53), 2)},
    {G29, CAll, Op::Replace, R(140, "0172", 1, K, K, 1, 0, 2)},
    {G29, CAll, Op::Replace, R(141, "0171", 1, K, K, K, 0, 3)},
};

// What the firmware decides.
constexpr Delta kFirmwareDeltas[] = {
    // Temperature minimum: 0 on the 1.2/1.3 firmware, 5 before.
    {GPH, CNew, Op::Patch, WithMin(Patch(3), 0)},   {GPH, COld, Op::Patch, WithMin(Patch(3), 5)},
    {GPH, CNew, Op::Patch, WithMin(Patch(125), 0)}, {GPH, COld, Op::Patch, WithMin(Patch(125), 5)},
    {GPH, CNew, Op::Patch, WithMin(Patch(127), 0)}, {GPH, COld, Op::Patch, WithMin(Patch(127), 5)},
    {GPH, CNew, Op::Patch, WithMin(Patch(129), 0)}, {GPH, COld, Op::Patch, WithMin(Patch(129), 5)},
    {GPH, CNew, Op::Patch, WithMin(Patch(130), 0)}, {GPH, COld, Op::Patch, WithMin(Patch(130), 5)},
    // The last pH calibration date moved on the 1.2x firmware.
    {GPH, C12x, Op::Patch, WithReg(Patch(115), "016E")},
    {GPH, C12x, Op::Patch, WithReg(Patch(116), "016F")},
    {GPH, C12x, Op::Patch, WithReg(Patch(117), "0170")},
    {GPH, CNot12x, Op::Patch, WithReg(Patch(115), "011C")},
    {GPH, CNot12x, Op::Patch, WithReg(Patch(116), "011D")},
    {GPH, CNot12x, Op::Patch, WithReg(Patch(117), "011E")},
    // Display flags: texts on QMA27/29, bytes on QMA28 (which has the mV flag).
    {G27 | G29, CNew, Op::Replace, MapRow{175, "1018", 8, K, 5, 3, KD, KD, -1, 3, K, 0}},
    {G27 | G29, CNew, Op::Replace, MapRow{177, "101A", 8, K, 5, 3, KD, KD, -1, 3, K, 0}},
    {G28, CNew, Op::Replace, MapRow{175, "1018", 1, K, K, 3, KD, KD, -1, 3, K, 0}},
    {G28, CNew, Op::Replace, MapRow{176, "1019", 1, K, K, 3, KD, KD, -1, 3, K, 0}},
    {G28, CNew, Op::Replace, MapRow{177, "101A", 1, K, K, 3, KD, KD, -1, 3, K, 0}},
    // Dosing maximum on-times: none below 1.1a; on the 1.2x firmware the
    // halogen status holds 1 and the pH status is left alone.
    {GAll, CBelow, Op::Replace, Absent(135)},
    {GAll, CBelow, Op::Replace, Absent(136)},
    {GPH, CBelow, Op::Replace, Absent(137)},
    {GPH, CBelow, Op::Replace, Absent(138)},
    {GAll, C12x | CFromOlder, Op::Replace, R(135, "0412", 3, K, K, 3, 30, 720)},
    {GAll, CFromOlder, Op::Replace, R(136, "016C", 1, K, K, K, 0, 1)},
    {GAll, C12x, Op::Replace, Absent(136, 1)},
    {GPH, C12x | CFromOlder, Op::Replace, R(137, "0413", 3, K, K, 3, 30, 720)},
    {GPH, CFromOlder, Op::Replace, R(138, "016D", 1, K, K, K, 0, 1)},
    {GPH, C12x, Op::Remove, Patch(138)},
};

// Tells which of the two limits of the row the sub type sets; the other one stays as the tables
// gave it.
enum class Field { Min, Max };
// The three numbers are picked by sub type. Groups and classes narrow a row in the same way as in
// Delta, which lets entry 48 have one row for 1.2x firmware and another for the rest.
struct SubTypeLimit {
    int16_t entry;
    Field field;
    unsigned groups;
    unsigned classes;
    double chlorine, bromine, iodine;
};
// The limits by sub type "0", "1", "2".
constexpr SubTypeLimit kSubTypeLimits[] = {
    {1, Field::Max, GAll, CAll, 5, 10, 12.5},
    {47, Field::Max, GAll, CAll, 4.9, 9.9, 12.4},
    {47, Field::Min, G26, CAll, 0.1, 0, 0.1},
    {48, Field::Max, GAll, CNot12x, 14, 11, 12},
    {48, Field::Max, GAll, C12x, 11, 11, 11},
    {49, Field::Max, GAll, CAll, 5, 10, 12.5},
    {51, Field::Max, GAll, CAll, 5, 10, 12.5},
    {54, Field::Max, G26 | G28, CAll, 5, 10, 12.5},
    {55, Field::Max, GAll, CAll, 5, 10, 12.5},
    {91, Field::Max, GAll, CAll, 5, 10, 12.5},
    {100, Field::Max, GAll, CAll, 1, 2, 2},
};

// The 0 for a type outside the groups matches no mask, and BuildRegisterMap takes it as the sign
// to return an empty map.
unsigned BitOf(ModelGroup g) {
    switch (g) {
    case ModelGroup::QMA26: return G26;
    case ModelGroup::QMA27: return G27;
    case ModelGroup::QMA28: return G28;
    case ModelGroup::QMA29: return G29;
    default: return 0;
    }
}

// The switch has no default, so a compiler can warn when a new class is added without a bit. The 0
// after it would match no firmware row.
unsigned BitOf(FirmwareClass c) {
    switch (c) {
    case FirmwareClass::Below11a: return CBelow;
    case FirmwareClass::Older: return COlder;
    case FirmwareClass::V12abe: return C12abe;
    case FirmwareClass::V12x: return C12x;
    case FirmwareClass::V13: return C13;
    }
    return 0;
}

// Copies only the fields that p gives. A patch can therefore set a field but cannot turn it back
// to "not written"; that takes a Replace. Patching entry 92 with a maximum of 4 for QMA28 leaves
// its register "012B", its type and its minimum 0 as they were.
void Merge(MapRow& into, const MapRow& p) {
    if (p.reg) into.reg = p.reg;
    if (p.type != K) into.type = p.type;
    if (p.scale != K) into.scale = p.scale;
    if (p.valueType != K) into.valueType = p.valueType;
    if (p.digits != K) into.digits = p.digits;
    if (p.min != KD) into.min = p.min;
    if (p.max != KD) into.max = p.max;
    if (p.requested != K) into.requested = p.requested;
    if (p.state != K) into.state = p.state;
    if (p.refreshMark != K) into.refreshMark = p.refreshMark;
    if (p.value != K) into.value = p.value;
}

// Runs through the table in order, so a later row works on the result of the earlier ones, and of
// two Replace rows for one entry the last wins.
template <size_t N>
void Apply(std::map<int, MapRow>& rows, const Delta (&deltas)[N], unsigned group, unsigned cls) {
    for (const Delta& d : deltas) {
        // Each mask needs a bit in common with the device: a GPH row (14) against QMA26 (1) gives
        // 0 and is passed over.
        if (!(d.groups & group) || !(d.classes & cls)) continue;
        switch (d.op) {
        // The index operator also creates the entry, which is how entry 4, not in the base, gets
        // its mV row on QMA28.
        case Op::Replace: rows[d.row.entry] = d.row; break;
        // Removing an entry that is not there does nothing, as with entry 138 on 1.2x firmware,
        // which the base never had.
        case Op::Remove: rows.erase(d.row.entry); break;
        case Op::Patch:
            // A lookup with find, because the index operator would create an empty row for an
            // entry that is missing or was removed.
            if (auto it = rows.find(d.row.entry); it != rows.end()) Merge(it->second, d.row);
            break;
        }
    }
}

// Whole limits are stored as integers and the others as doubles: 5 becomes the integer 5, while
// 12.5 stays 12.5. The bound of 1e15 keeps the cast within the range of int64_t, where a larger
// value would be undefined.
Variant Limit(double v) {
    if (v == std::floor(v) && std::fabs(v) < 1e15) return Variant(static_cast<int64_t>(v));
    return Variant(v);
}

// Changes only the fields the row gives; the rest of the entry keeps its earlier content. A new
// field in MapRow needs a line here and one in Merge, or it is silently lost.
void Write(int device, const MapRow& r) {
    CommandEntry& e = CommandTable.at(device).at(r.entry);
    // Few rows carry a value. One is entry 136 on 1.2x firmware, which is not exchanged but set to
    // 1; entries 175 to 177 start from 0.
    if (r.value != K) e.Value = Variant(static_cast<int>(r.value));
    if (r.reg) e.CodeText = Variant(std::string(r.reg));
    if (r.type != K) e.ModbusDataType = r.type;
    if (r.scale != K) e.Scale = r.scale;
    if (r.valueType != K) e.ValueType = r.valueType;
    if (r.digits != K) e.Digits = r.digits;
    if (r.min != KD) e.MinValue = Limit(r.min);
    if (r.max != KD) e.MaxValue = Limit(r.max);
    if (r.requested != K) e.Requested = r.requested;
    if (r.state != K) e.State = r.state;
    if (r.refreshMark != K) e.RefreshMark = r.refreshMark;
}

// Sets the log column flags from the group alone, then the command table from group, sub type and
// firmware. Entries without a row in the map are not cleared, so after a change of type they still
// hold what was there before.
void WriteMap(int device, ModelGroup group) {
    if (device < 1 || device > MaxDevices) return;
    DeviceRecord& d = Devices[device];
    const LogColumnFlags f = LogColumnsOf(group);
    d.ParamReqShow1 = f.ParamReqShow1;
    d.ParamReqShow2 = f.ParamReqShow2;
    d.ParamReqShow3 = f.ParamReqShow3;
    d.ParamReqShow4 = f.ParamReqShow4;
    d.MaxAlarmShow = f.MaxAlarmShow;
    d.MinAlarmShow = f.MinAlarmShow;
    d.R1SetPointShow = f.R1SetPointShow;
    d.R2SetPointShow = f.R2SetPointShow;
    for (const MapRow& r : BuildRegisterMap(group, d.DevSubType, ClassifyFirmware(d.Version, d.VersionClass)))
        Write(device, r);
}

}  // namespace

// The comparison is exact, case included. Any other text gives None, for which no map is built.
ModelGroup GroupOf(const std::string& t) {
    if (t == "QMA26") return ModelGroup::QMA26;
    if (t == "QMA27") return ModelGroup::QMA27;
    if (t == "QMA28") return ModelGroup::QMA28;
    if (t == "QMA29") return ModelGroup::QMA29;
    return ModelGroup::None;
}

// Compares as text, not as numbers, after lowering the case. "1.0c" and a bare "1.1" come before
// "1.1a" and count as below it; "1.1A" does not. An empty version also counts as below.
bool VersionBelow11a(const std::string& version) {
    return TextHelpers::Lower(version) < std::string("1.1a");
}

// The order of the tests matters. "1.2e" with the class "1.2x" is V12x, and reaches the V12abe
// test only when the class says something else. "1.2c" is in neither list and not below "1.1a", so
// it ends as Older.
FirmwareClass ClassifyFirmware(const std::string& version, const std::string& versionClass) {
    if (versionClass == "1.3") return FirmwareClass::V13;
    if (versionClass == "1.2x") return FirmwareClass::V12x;
    if (version == "1.2a" || version == "1.2b" || version == "1.2e") return FirmwareClass::V12abe;
    if (VersionBelow11a(version)) return FirmwareClass::Below11a;
    return FirmwareClass::Older;
}

// QMA27 and QMA29 share one set, and QMA28 differs from it only in the third flag. The values are
// given by position, so their order has to follow the fields of LogColumnFlags.
LogColumnFlags LogColumnsOf(ModelGroup group) {
    switch (group) {
    case ModelGroup::QMA26: return {-1, 0, 0, 0, -1, -1, -1, 0};
    case ModelGroup::QMA27:
    case ModelGroup::QMA29: return {-1, -1, 0, -1, 0, 0, -1, -1};
    case ModelGroup::QMA28: return {-1, -1, -1, -1, 0, 0, -1, -1};
    default: return {0, 0, 0, 0, 0, 0, 0, 0};
    }
}

// The steps build on each other. The sub type limits have to come after the group changes, because
// those replace entry 47 on QMA26 and entry 54 on QMA26 and QMA28 with whole rows, which would
// wipe out limits set earlier.
std::vector<MapRow> BuildRegisterMap(ModelGroup group, const std::string& subType, FirmwareClass firmware) {
    const unsigned g = BitOf(group), c = BitOf(firmware);
    if (g == 0) return {};
    std::map<int, MapRow> rows;
    for (const MapRow& r : kBase) rows[r.entry] = r;
    Apply(rows, kGroupDeltas, g, c);
    // With any other sub type no limits are applied. A maximum that only this table gives, such as
    // that of entry 1, then stays KD, and Write leaves the one in the command table alone.
    const int s = subType == "0" ? 0 : subType == "1" ? 1 : subType == "2" ? 2 : -1;
    if (s >= 0) {
        for (const SubTypeLimit& l : kSubTypeLimits) {
            // For sub type "0", entry 48 gets a maximum of 14 through the CNot12x row; on 1.2x
            // firmware that row is passed over and the next one gives 11.
            if (!(l.groups & g) || !(l.classes & c)) continue;
            auto it = rows.find(l.entry);
            // A limit never creates an entry; it only completes one that the group has.
            if (it == rows.end()) continue;
            const double v = s == 0 ? l.chlorine : s == 1 ? l.bromine : l.iodine;
            (l.field == Field::Min ? it->second.min : it->second.max) = v;
        }
    }
    // No firmware row touches an entry that has a sub type limit. A Replace added here for such an
    // entry would have to bring its own limit, as it drops the one just set. On QMA27 with 1.3
    // firmware this step gives entry 3 the minimum 0, while its maximum of 75 comes from the base.
    Apply(rows, kFirmwareDeltas, g, c);
    std::vector<MapRow> out;
    out.reserve(rows.size());
    // The map is sorted by key, so the rows come out in ascending order of entry, wherever the
    // tables added them.
    for (const auto& [entry, row] : rows) out.push_back(row);
    return out;
}

// False means that nothing was written, either because the device number is out of range or
// because the type is no analyzer group. Call it again after the sub type or the firmware in the
// device record changes, since the limits and registers are worked out only here.
bool RegisterMapQMA(int device) {
    if (device < 1 || device > MaxDevices) return false;
    ModelGroup g = GroupOf(Devices[device].DeviceType);
    if (g == ModelGroup::None) return false;
    WriteMap(device, g);
    return true;
}

}  // namespace QMA2XX
