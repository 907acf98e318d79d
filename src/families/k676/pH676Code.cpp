/*
 * Prepares the engine's tables for a KV 676 device and turns its status and alarm words into
 * flags. InitDevEngine runs the set-up steps one after another on the shared CommandTable and
 * Devices, so a later step overrides what an earlier one left in the same field. The decoders read
 * the stored words back from the table, and the status decoders share Word, whose empty result
 * counts as 0. The probe functions map a reading to its block of entries and request the probe's
 * entries anew. The window's state per device lives apart in States and is reset by
 * StartWindowState.
 */
#include "families/k676/pH676Code.h"

#include <cctype>
#include <optional>
#include <stdexcept>

#include "platform/StateRegistry.h"
#include "engine/Core.h"
#include "engine/EngineState.h"
#include "engine/EngineTypes.h"
#include "families/k676/Kv676Protocol.h"
#include "engine/Polling.h"
#include "families/common/status/SharedEntries.h"
#include "registry/DeviceRecord.h"
#include "registry/FamilyDescriptor.h"

namespace pH676Code {

namespace {

using namespace TemplateType;

// The first number of a row is its slot, which the Template constants in the header repeat, so a
// row moved to another slot needs its constant changed too. The last number of the key rows runs
// on from FirstKeyCode: slot 12, the third key, has 28 + 2 = 30.
constexpr CommandSet::Row CommandSet676[] = {
    {1, "MDR", Identification, 2000, 25, 25},
    {2, "PHR", Measurement, 1000, 19, 1},
    {3, "MVR", Measurement, 1000, 19, 2},
    {4, "TMR", Measurement, 1000, 19, 3},
    {5, "STS", Status, 2000, 14, 7},
    {6, "AER", Status, 2000, 14, 8},
    {7, "MOR", Status, 2000, 12, 6},
    {8, "SET", SetSetting, 2000, 40, CommandSet::KeepCode},
    {9, "GET", GetSetting, 2000, 40, CommandSet::KeepCode},
    {10, "KU0", Key, 2000, 7, 28},
    {11, "KU1", Key, 2000, 7, 29},
    {12, "KU2", Key, 2000, 7, 30},
    {13, "KME", Key, 2000, 7, 31},
    {14, "KUP", Key, 2000, 7, 32},
    {15, "KHE", Key, 2000, 7, 33},
    {16, "KES", Key, 2000, 7, 34},
    {17, "KDW", Key, 2000, 7, 35},
    {18, "KRH", Key, 2000, 7, 36},
    {19, "REM", Password, 1500, 16, 43},
    {20, "REM", Password, 1500, 16, 43},
    {21, "UPD", Special, 2000, 35, 39},
    {22, "SAV", SettingsSave, 10000, 35, 40},
    {31, "LCD", Status, 3000, 1030, 10},
};

// A negative index turns into a huge size_t in the cast, so at() throws for it just as for one
// past the end.
CommandEntry& At(int device, int entry) {
    return CommandTable.at(static_cast<size_t>(device)).at(static_cast<size_t>(entry));
}

// The capability bytes 0..13 of a variant (-1: not written).
struct VariantRow {
    const char* code;
    std::array<int, 14> bytes;
};
// The variants differ in byte 3 (5 relays against 3) and byte 11 (4 analog outputs against 2);
// "0320" also leaves bytes 7 and 8 unwritten.
constexpr VariantRow Variants[] = {
    {"0540", {1, 2, 2, 5, 1, 1, 1, 1, 1, 1, 1, 4, -1, 2}},
    {"0320", {1, 2, 2, 3, 1, 1, 1, -1, -1, 1, 1, 2, -1, 2}},
};

// One status word as a number: characters 1..4 (word A) or 5..8 (word B) read
// as hexadecimal, either case; nothing when they cannot be read.
std::optional<unsigned> Word(int device, bool second) {
    // Tested before At, so that a bad slot gives nothing instead of an exception.
    if (device < 1 || device > MaxDevices) return std::nullopt;
    const std::string text = At(device, Entry::StatusWords).Value.ToText();
    const size_t from = second ? 4 : 0;
    // With "0A008000" word A is 0x0A00 and word B 0x8000. A text of four characters or fewer has
    // no word B, while a word cut short is still read from the digits it has.
    if (text.size() <= from) return std::nullopt;
    const std::string digits = text.substr(from, 4);
    unsigned value = 0;
    for (char c : digits) {
        // The cast is needed because isxdigit is undefined for a negative char.
        if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
        value = value * 16 + static_cast<unsigned>(std::isdigit(static_cast<unsigned char>(c))
                                                       ? c - '0'
                                                       : std::toupper(static_cast<unsigned char>(c)) - 'A' + 10);
    }
    return value;
}
// True is -1 here, not 1, so callers should compare with 0.
int16_t Flag(bool on) { return on ? -1 : 0; }
int16_t BitOf(int device, bool second, int bit) {
    const auto w = Word(device, second);
    return Flag(w && ((*w >> bit) & 1u) != 0);
}

// One element more than MaxDevices, because slots count from 1 and index the array directly.
std::array<DeviceState676, MaxDevices + 1> States{};
KV_REGISTER_START_VALUE(States, {});

}  // namespace

void InitCommandTemplates(int device) { CommandSet::Write(device, CommandSet676); }

void InitMeasurementEntries(int device) {
    for (int i = Entry::Primary; i <= Entry::Fourth; ++i) {
        CommandEntry& e = At(device, i);
        e.Requested = -1;
        e.ExtraValues = 1;
        e.FollowCodes[1] = Entry::FollowValue;
        e.MinValue = Variant(-999999999);
        e.MaxValue = Variant(999999999);
        e.RefreshMark = -1;
    }
    At(device, Entry::Primary).Digits = 10;
    DeviceRecord& r = Devices.at(static_cast<size_t>(device));
    r.ParamReq1 = r.ParamReqShow1 = -1;
    r.ParamReq3 = r.ParamReqShow3 = -1;
    r.ParamReq4 = r.ParamReqShow4 = -1;
    // Without NeedmVOnLCD the two flags of reading 2 keep what they held; entry 2 itself is
    // requested by the loop above in either case.
    if (r.NeedmVOnLCD != 0) r.ParamReq2 = r.ParamReqShow2 = -1;
}

// Only Requested is taken back. Limits, follow codes and the record's reading flags stay as
// InitMeasurementEntries set them.
void DisableMeasurementEntries(int device) {
    for (int i = Entry::Primary; i <= Entry::Fourth; ++i) At(device, i).Requested = 0;
}

void InitStatusEntries(int device) {
    CommandEntry& status = At(device, Entry::StatusWords);
    status.Requested = -1;
    status.Supported = -1;
    // Zeros in place of an empty text make both words readable before the first answer: the flags
    // are off and GetRemoteStatus gives 2, not the 0 of an unreadable word.
    status.Value = Variant("0000000000");
    CommandEntry& alarms = At(device, Entry::AlarmWord);
    alarms.Requested = -1;
    alarms.Supported = -1;
    alarms.MinValue = Variant(0);
    alarms.MaxValue = Variant(2147483647);
    At(device, Entry::Image).Requested = 0;
}

void EnableRemoteKeypadEntries(int device) {
    for (int i : {Entry::StatusWords, Entry::Image, Entry::AlarmWord}) {
        At(device, i).Requested = -1;
        At(device, i).Supported = -1;
    }
}

// The pointer leads into the constant table, so it stays valid for the whole run; the comparison
// is exact.
static const VariantRow* VariantRowOf(const std::string& variant) {
    for (const VariantRow& v : Variants)
        if (variant == v.code) return &v;
    return nullptr;
}

bool KnownVariant(const std::string& variant) { return VariantRowOf(variant) != nullptr; }

void InitModelVariant(int device) {
    DeviceRecord& r = Devices.at(static_cast<size_t>(device));
    // Cleared ahead of the early returns, so it also holds for a type or variant that gets no
    // further set-up.
    r.ReqInstrSetting = 0;
    if (!Registry::FamilyOfDevice(device).Model(r.DeviceType)) return;
    const VariantRow* row = VariantRowOf(r.DeviceModel);
    if (!row) return;
    for (size_t i = 0; i < row->bytes.size(); ++i)
        if (row->bytes[i] >= 0) r.Capabilities[i] = static_cast<uint8_t>(row->bytes[i]);
    r.MaxCmdSent = 5;
    At(device, Entry::G01).RefreshMark = -1;
    At(device, Entry::G26).RefreshMark = -1;
    // The entry numbers run on although the names skip: F00 to F40 is 30 entries, 204..233.
    for (int i = Entry::F00; i <= Entry::F40; ++i) {
        CommandEntry& e = At(device, i);
        e.RefreshMark = e.Requested = e.Supported = -1;
    }
    for (int i = 92; i <= 108; ++i) {
        CommandEntry& e = At(device, i);
        e.State = e.Requested = e.Supported = 0;
    }
    // Unlike the loop above, this one leaves Requested as it was.
    for (int i = 123; i <= 134; ++i) {
        CommandEntry& e = At(device, i);
        e.State = e.Supported = 0;
    }
}

void InitDevEngine(int device) {
    InitCommandTemplates(device);
    InitMeasurementEntries(device);
    InitStatusEntries(device);
    KV880Code::InitModelEntry(device);
    InitSetupEntries(device);
    InitModelVariant(device);
    // Comes last, so the refresh time is worked out after the variant rules have changed the
    // entries' flags.
    Global::RaiseDisplaySettingTime(Global::ComputeMinRefreshTime(device), device);
}

std::string BuildSetPayload(int device, int templateEntry, int settingEntry, std::string& valueText) {
    return Kv676Protocol::BuildSetPayload(device, templateEntry, settingEntry, valueText);
}

// ---------------------------------------------------------------- status and alarm words

int16_t IsRelayOn(int device, int relay) {
    if (relay == 0) return BitOf(device, false, 15);
    // Relay 1 is bit 8 and relay 4 bit 11, so a word A of 0x0500 means relays 1 and 3 are on.
    if (relay >= 1 && relay <= 4) return BitOf(device, false, 7 + relay);
    return 0;
}
int16_t IsAlarmRelayOn(int device) { return BitOf(device, false, 12); }
uint8_t GetControlRelayState(int device) {
    return static_cast<uint8_t>((BitOf(device, false, 13) != 0 ? 1 : 0) | (BitOf(device, false, 14) != 0 ? 2 : 0));
}
int16_t IsHoldOn(int device) { return BitOf(device, true, 3); }
int16_t IsProbeChanged(int device) { return Flag(BitOf(device, true, 1) != 0 || BitOf(device, true, 2) != 0); }
int16_t IsSetupUpdateNeeded(int device) { return BitOf(device, true, 4); }
uint8_t GetRemoteStatus(int device) {
    // A status with no readable second word is the neutral 0, as for every flag.
    const auto w = Word(device, true);
    if (!w) return 0;
    // Bit 10 decides first: 0x0800 gives 2 although bit 11 is set, 0x0400 gives 1 and 0x0C00 gives
    // 0.
    if (((*w >> 10) & 1u) == 0) return 2;
    return ((*w >> 11) & 1u) != 0 ? 0 : 1;
}
int16_t IsStatusB0Or7Set(int device) { return Flag(BitOf(device, true, 0) != 0 || BitOf(device, true, 7) != 0); }
int16_t IsStatusB12Set(int device) { return BitOf(device, true, 12); }
int16_t IsStatusB15Set(int device) { return BitOf(device, true, 15); }
uint8_t GetStatusB14Code(int device) { return BitOf(device, true, 14) != 0 ? 2 : 0; }

int16_t IsAlarmBitSet(int device, int bit) {
    // A shift of a 32-bit value by 32 or more is undefined, hence the limit on bit.
    if (device < 1 || device > MaxDevices || bit < 0 || bit > 31) return 0;
    const Variant& v = At(device, Entry::AlarmWord).Value;
    if (v.IsEmpty()) return 0;
    const auto n = v.ToNumber();
    // The range is tested before the cast, since converting a double that uint32_t cannot hold is
    // undefined. As an example, 524288 is 2 to the 19th, so just bit 19, NoProbeBit, is set.
    if (!n || *n < 0 || *n > 4294967295.0) return 0;
    return Flag(((static_cast<uint32_t>(*n) >> bit) & 1u) != 0);
}

// The list order is not the bit order, but the text numbers run on with it. NoProbeBit (19) is in
// the list, ProbeMissingBit (14) is not.
const std::array<AlarmText, 14> AlarmList{{{24, 5804},
                                           {25, 5805},
                                           {26, 5806},
                                           {27, 5807},
                                           {20, 5808},
                                           {21, 5809},
                                           {22, 5810},
                                           {23, 5811},
                                           {16, 5812},
                                           {17, 5813},
                                           {18, 5814},
                                           {19, 5815},
                                           {12, 5816},
                                           {13, 5817}}};

void RequestG12Setting(int device) {
    const int get = Core::FirstTemplate(device, TemplateType::GetSetting);
    // 0 means no get template was found; the command set's slots start at 1, so 0 is no real slot.
    if (get != 0) Core::QueueDeviceCommand(device, get, Entry::G12, Variant(0), true);
}

// ---------------------------------------------------------------- the probe

int ReadingEntry(Reading r) {
    // Indexed by the enum, whose order differs from the table's: Temperature is 1 in the enum but
    // entry 3. The index is not checked, so a new enumerator needs a value here.
    constexpr int entries[4] = {Entry::Primary, Entry::Temperature, Entry::Auxiliary, Entry::Fourth};
    return entries[static_cast<size_t>(r)];
}
// Aux1 is 2 in the enum, so its block starts 12 entries after F10, at F22, and its resolution is
// F27. This relies on the blocks lying one after another in the table.
int BlockEntry(Reading r) { return Entry::F10 + 6 * static_cast<int>(r); }
int ResolutionEntry(Reading r) { return BlockEntry(r) + 5; }

// The comparison is exact. A resolution read from the text "0.1" matches, while one calculated as
// 0.3 - 0.2 is a slightly different double and gives the empty format.
std::string FormatOfResolution(double resolution) {
    if (resolution == 1) return "###0";
    if (resolution == 0.1) return "###0.0";
    if (resolution == 0.01) return "###0.00";
    return "";
}

const std::array<int, 29>& ProbeInfoEntries() {
    // Built once, on the first call. F01 + i steps through entry numbers, not names, and fills
    // places 2 to 27 with entries 205..230.
    static const std::array<int, 29> entries = [] {
        std::array<int, 29> e{};
        e[0] = Entry::G01;
        e[1] = Entry::G26;
        for (int i = 0; i < 26; ++i) e[static_cast<size_t>(2 + i)] = Entry::F01 + i;
        e[28] = Entry::F40;
        return e;
    }();
    return entries;
}

void PH676_RequestProbeInfo(int device) {
    // What the previous probe left counts no more: the display is laid out
    // once the whole information of this one has come.
    for (int entry : ProbeInfoEntries()) {
        At(device, entry).Valid = 0;
        Core::QueueDeviceCommand(device, Template::Get, entry, Variant(0), true);
    }
}

DeviceState676& State(int device) { return States.at(static_cast<size_t>(device)); }

void StartWindowState(int device) {
    DeviceState676& s = State(device);
    // Assigning {} brings back the default members too, so each format is "####.00" again while
    // names and units are empty.
    s.readings = {};
    s.hasNoProbeStatus = false;
    s.settingsReloadPending = false;
    s.remoteRefused = false;
    // The same value GetRemoteStatus gives while bit 10 is clear.
    s.RemoteStatus = 2;
}

}  // namespace pH676Code

