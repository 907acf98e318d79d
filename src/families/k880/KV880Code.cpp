/*
 * Fills a device's command table for this family and keeps it in step with the model variant, the
 * work mode, the compensation mode and the input type. InitDevEngine writes the commands and opens
 * all setup items, then ApplyModelVariant withdraws those the variant lacks. When the work mode
 * changes, WorkModeChanged runs ApplyWorkMode, which resets requests, limits and labels, and then
 * tells the open views. The shared state is the Requested, State and RefreshMark fields of the
 * entries, where -1 stands for yes and 0 for no in Requested and RefreshMark. The window is
 * reached through ViewOf, and a device without a view only has its table changed.
 */
#include "families/k880/KV880Code.h"

#include <cmath>

#include "engine/ChangeMarks.h"
#include "engine/Core.h"
#include "engine/EngineState.h"
#include "engine/Polling.h"
#include "families/k880/KV880DisplayView.h"
#include "families/k880/SetupCodes880.h"
#include "platform/TextHelpers.h"
#include "registry/NetConfig.h"

namespace KV880Code {

using namespace TemplateType;

// Slots 20..22, 30, 36, 39 and 40 stay empty. "C*!" and "RST" share code 162:
// the engine looks a command up by its type and code, so they never stand for
// each other.
const std::array<CommandSet::Row, 33> CommandSet880{{
    {1, "MDR", Identification, 2000, 25, 25},
    {2, "ECR", Measurement, 1000, 16, 1},
    {3, "TMR", Measurement, 1000, 16, 2},
    {4, "STS", Status, 2000, 12, 7},
    {5, "AER", Status, 2000, 12, 8},
    {6, "CAR", Calibration, 2000, 100, 12},
    {7, "SET", SetSetting, 2000, 40, CommandSet::KeepCode},
    {8, "GET", GetSetting, 2000, 35, CommandSet::KeepCode},
    {9, "KDS", Key, 2000, 7, 28},
    {10, "KCD", Key, 2000, 7, 29},
    {11, "KUP", Key, 2000, 7, 30},
    {12, "KRG", Key, 2000, 7, 31},
    {13, "KST", Key, 2000, 7, 32},
    {14, "KCL", Key, 2000, 7, 33},
    {15, "KDW", Key, 2000, 7, 34},
    {16, "KCF", Key, 2000, 7, 35},
    {17, "K&%", Key, 2000, 7, 36},
    {18, "K02", Key, 2000, 7, 37},
    {19, "PWD", Password, 1500, 16, 43},
    {23, "C*!", SendStoredValue, 2000, 7, 162},
    {24, "CLS", Special, 2000, 7, 156},
    {25, "CLP", Special, 2000, 7, 157},
    {26, "HLD", Special, 2000, 7, 158},
    {27, "EVF", Special, 8000, 8000, 159},
    {28, "EVN", Special, 8000, 8000, 160},
    {29, "HOP", DeviceInfo, 2000, 12, 167},
    {31, "LCD", Status, 2000, 25, 10},
    {32, "GEN", Special, 8000, 8000, 161},
    {33, "RST", Special, 2000, 7, 162},
    {34, "LOG", Special, 8000, 24036, 163},
    {35, "GLD", LogPage, 8000, 2058, 164},
    {37, "LDE", Special, 2000, 2058, 165},
    {38, "LWF", Special, 2000, 2058, 168},
}};

namespace {

// Both indexes are bounds-checked, so a wrong device or entry number throws std::out_of_range
// instead of writing into another device's entries.
CommandEntry& At(int device, int entry) { return CommandTable.at(device).at(entry); }

void SetLimits(CommandEntry& e, double minimum, double maximum) {
    e.MinValue = Variant(minimum);
    e.MaxValue = Variant(maximum);
}

// Both ends of a range are included: {55, 55} and {83, 88} give 55 and 83 to 88, seven entries in
// all.
std::vector<int> Span(std::initializer_list<std::pair<int, int>> ranges) {
    std::vector<int> out;
    for (const auto& [from, to] : ranges)
        for (int e = from; e <= to; ++e) out.push_back(e);
    return out;
}

// Each row holds the variant, the entries to read after a connect, the entries it does not have,
// and whether the second alarm and setpoint columns are dropped. The last two go together: the
// four variants with true also lack entries 83 to 88, while the four with false have 83 and 84
// among the entries to read. Keep them in step when adding a variant.
std::vector<VariantRow880> MakeVariants() {
    return {
        {"122", {46, 47, 48, 49, 50, 56, 58, 76, 77, 78, 89, 90, 123},
         Span({{55, 55}, {83, 88}, {107, 109}, {117, 122}, {125, 125}, {128, 128}, {135, 142}, {144, 144}, {148, 148}}),
         true},
        {"124", {46, 56, 58, 76, 77, 78, 89, 90, 123},
         Span({{55, 55}, {83, 88}, {107, 109}, {117, 117}, {125, 125}, {128, 128}, {135, 142}, {144, 144}}), true},
        {"222", {46, 56, 58, 76, 77, 78, 83, 84, 89, 90, 123},
         Span({{55, 55}, {108, 109}, {117, 122}, {125, 125}, {128, 128}, {135, 142}}), false},
        {"224", {46, 56, 58, 76, 77, 78, 83, 84, 89, 90, 123},
         Span({{55, 55}, {108, 109}, {125, 125}, {128, 128}, {135, 142}}), false},
        {"822", {46, 56, 58, 76, 77, 78, 89, 90, 123},
         Span({{55, 55}, {83, 88}, {107, 107}, {117, 122}, {125, 125}, {128, 128}, {144, 144}}), true},
        {"824", {46, 56, 58, 76, 77, 78, 89, 90, 123},
         Span({{55, 55}, {83, 88}, {107, 107}, {117, 117}, {125, 125}, {128, 128}, {144, 144}}), true},
        {"922", {46, 56, 58, 76, 77, 78, 83, 84, 89, 90, 123},
         Span({{55, 55}, {117, 122}, {125, 125}, {128, 128}}), false},
        {"924", {46, 47, 48, 49, 50, 56, 58, 76, 77, 78, 83, 84, 89, 90, 123},
         Span({{55, 55}, {125, 125}, {128, 128}, {148, 148}}), false},
    };
}

// The work-mode rules: the items each variant offers (true), withdraws (false)
// or leaves in modes 0, 1 and 2, and in any other mode.
enum class Offer : uint8_t { On, Off, Same };
// The items of a rule all switch together; byMode is indexed by the work mode itself, with index 3
// for an unknown mode or one outside 0 to 2.
struct WorkModeRule880 {
    const char* variants;  // blank-separated
    std::vector<int> items;
    std::array<Offer, 4> byMode;  // modes 0, 1, 2, other
};
// No rule names an item that MakeVariants lists as absent for the same variant. Keep it so,
// because ApplyWorkModeRules sets Requested without looking at State and would ask for an item the
// variant lacks.
const std::vector<WorkModeRule880>& WorkModeRules() {
    using O = Offer;
    static const std::vector<WorkModeRule880> rules{
        {"122", {123, 147, 149, 150}, {O::On, O::On, O::On, O::On}},
        {"124 824", {118, 119, 120, 121, 122, 123, 147, 149, 150}, {O::On, O::Off, O::Same, O::Same}},
        {"222 822 922", {123, 147, 149, 150}, {O::On, O::Off, O::Same, O::Same}},
        {"224", {119, 120, 121, 122, 123, 147, 149, 150}, {O::Off, O::On, O::On, O::Same}},
        {"924", {119, 120, 121, 122, 123, 147, 149, 150}, {O::On, O::On, O::On, O::On}},
    };
    return rules;
}

bool Listed(const char* list, const std::string& word) {
    // The blanks added around both texts make only whole words match: "124" is found in "124 824",
    // but "24" is not. An empty model is in no list.
    return !word.empty() && (" " + std::string(list) + " ").find(" " + word + " ") != std::string::npos;
}

bool IsKV880(int device) { return Devices.at(device).DeviceType == "DO880"; }

}  // namespace

// ---------------------------------------------------------------- engine set-up

void InitDevEngine(int device) {
    // The order counts: InitSetupItems requests every item, and ApplyModelVariant then switches
    // off the absent ones. Run the other way round, the absent items would come back.
    InitCommandTemplates(device);
    InitMeasurementEntries(device);
    InitStatusEntries(device);
    InitCalibrationEntries(device);
    InitIdentificationEntries(device);
    InitModelEntry(device);
    InitSetupItems(device);
    ApplyModelVariant(device);
    const int16_t minimum = Global::ComputeMinRefreshTime(device);
    Global::RaiseDisplaySettingTime(minimum, device);
}

void InitCommandTemplates(int device) { CommandSet::Write(device, CommandSet880); }

void InitMeasurementEntries(int device) {
    const DeviceRecord& r = Devices.at(device);
    const int16_t requested[2] = {r.ParamReq1, r.ParamReq2};
    const double limits[2][2] = {{0, 2000000}, {-30, 130}};
    // The temperature entry directly follows the reading entry, so one loop serves both: the
    // reading is limited to 0..2000000 and the temperature to -30..130. Each also has the
    // reading's letter as its follow code.
    for (int i = 0; i < 2; ++i) {
        CommandEntry& e = At(device, Entry::Reading + i);
        e.Requested = requested[i];
        e.ExtraValues = 1;
        e.FollowCodes[1] = Entry::ReadingLetter;
        SetLimits(e, limits[i][0], limits[i][1]);
    }
}

void InitIdentificationEntries(int device) {
    CommandEntry& serial = At(device, Entry::SerialNumber);
    serial.Requested = -1;
    serial.Digits = 7;
    SetLimits(serial, 0, 9999999);
    for (int e : {168, 170}) {
        At(device, e).Requested = -1;
        At(device, e).ValueType = ValueKind::List;
    }
    CommandEntry& word = At(device, 173);
    word.Requested = 0;
    word.Digits = 4;
    SetLimits(word, 0, 65535);
}

void InitSetupItems(int device) {
    // The whole range is opened first, apart from NoItemEntry, which stays off because no setup
    // item belongs to it. The table below then adds the details of the single items.
    for (int e = FirstSetupEntry; e <= LastSetupEntry; ++e) {
        const bool item = e != NoItemEntry;
        At(device, e).Requested = item ? -1 : 0;
        At(device, e).State = item ? 3 : 0;
    }
    for (const SetupItem880& row : SetupItems880()) {
        CommandEntry& e = At(device, row.entry);
        e.CodeText = Variant(row.code);
        e.ValueType = row.valueType;
        e.Digits = row.width;
        e.Scale = row.scale;
        // A row whose limits are neither Table nor Wide leaves the entry's limits alone; in the
        // same way a zero dependsOn and empty options overwrite nothing.
        if (row.limits == Limits::Table) SetLimits(e, row.minimum, row.maximum);
        if (row.limits == Limits::Wide) SetLimits(e, 0, 2000000);
        if (row.dependsOn != 0) e.DependsOn = row.dependsOn;
        if (!row.options.empty()) e.Options = row.options;
    }
    for (int e = FirstLogPageEntry; e <= LastLogPageEntry; ++e) {
        CommandEntry& page = At(device, e);
        // Pages are numbered from 1, so FirstLogPageEntry itself gets the code text made from 1.
        page.CodeText = Variant(TextHelpers::TwoDigits(e - FirstLogPageEntry + 1));
        page.Digits = LogPageWidth;
        page.ValueType = ValueKind::List;
    }
}

const std::vector<VariantRow880>& ModelVariants880() {
    // Built on first use and never changed afterwards, so the row pointers handed out by
    // VariantRowOf stay valid for the rest of the program.
    static const std::vector<VariantRow880> rows = MakeVariants();
    return rows;
}

const VariantRow880* VariantRowOf(const std::string& variant) {
    for (const VariantRow880& row : ModelVariants880())
        if (variant == row.variant) return &row;
    return nullptr;
}

// This only takes items away. Going from one variant to another therefore needs InitSetupItems
// first, or items absent from the earlier variant stay off.
void ApplyModelVariant(int device) {
    DeviceRecord& r = Devices.at(device);
    r.ReqInstrSetting = 0;
    // A device of another type, or a model the table does not list, gets no row: nothing is
    // withdrawn, and only the common entries below are marked for reading.
    if (const VariantRow880* row = IsKV880(device) ? VariantRowOf(r.DeviceModel) : nullptr) {
        for (int e : row->refreshMarks) At(device, e).RefreshMark = -1;
        for (int e : row->absent) {
            At(device, e).State = 0;
            At(device, e).Requested = 0;
        }
        if (row->dropsSecondColumns) r.MinAlarmShow = r.R2SetPointShow = 0;
    }
    // Whatever the variant, what the display and the log need is read after a
    // connect: the work mode, the concentration unit and format, and the
    // setpoints and alarms a sample records (a variant the table does not
    // list, as the measuring-only 910, would otherwise log nothing); and the
    // factory and instrument identifications the graph's title shows.
    for (int e : {Entry::G00, Entry::G03, Entry::G04, Entry::C11, Entry::C21, Entry::C30, Entry::C31, Entry::G10,
                  Entry::G11})
        if (At(device, e).State != 0) At(device, e).RefreshMark = -1;
    InitLogPageEntries(device);
    // No setup item of the family depends on the firmware.
}

// ---------------------------------------------------------------- work mode

std::optional<int> WorkModeOf(int device) {
    // A value that is no number gives no mode, and each caller decides what that means:
    // SetWorkModeLimits then changes nothing, while SetCalibrationLimits and SetReadingUnitLabels
    // take mode 0.
    const std::optional<double> v = At(device, Entry::G00).Value.ToNumber();
    if (!v) return std::nullopt;
    return static_cast<int>(std::lround(*v));
}

void WorkModeChanged(int device) {
    // The table is brought up to date before the views are told, so that they find the new limits
    // and requests when they rebuild themselves.
    ApplyWorkMode(device);
    const DeviceRecord& r = Devices.at(device);
    if (KV880OptionsView* options = ViewOf<KV880OptionsView>(device)) options->DynamicInitKV880(device);
    // The settings window is rebuilt only while it is open, and gets mode 0 when the work mode
    // cannot be read.
    if (r.SettingsWindowOpen != 0)
        if (KV880SettingsView* settings = ViewOf<KV880SettingsView>(device)) settings->InitInstrument(WorkModeOf(device).value_or(0));
    Core::MarkGroupChanged(device, 0);
}

void ApplyWorkMode(int device) {
    // The requests come first, because both label functions decide what to show by the entries'
    // Requested fields.
    ApplyReadingRequests(device);
    ShowReadingLabels(device);
    SetReadingUnitLabels(device);
    SetWorkModeLimits(device);
    ApplyWorkModeRules(device);
    SetCalibrationLimits(device);
}

void ApplyReadingRequests(int device) {
    const DeviceRecord& r = Devices.at(device);
    At(device, Entry::Reading).Requested = r.ParamReq1;
    At(device, Entry::Temperature).Requested = r.ParamReq2;
}

void SetWorkModeLimits(int device) {
    const std::optional<int> mode = WorkModeOf(device);
    // With an unknown mode, or one outside 0 to 2, all limits stay as they were.
    if (!mode || *mode < 0 || *mode > 2) return;
    const int m = *mode;
    auto put = [&](int entry, double maximum) { SetLimits(At(device, entry), 0, maximum); };
    // The two groups change at different modes: entries 64 and 93 drop to 1000000 in modes 1 and
    // 2, the list below only in mode 2. In mode 1, for example, entry 64 gets 1000000 and entry 78
    // gets 2000000.
    put(64, m == 0 ? 2000000 : 1000000);
    for (int e : {78, 79, 80, 84, 85, 86, 89, 90}) put(e, m == 2 ? 1000000 : 2000000);
    put(93, m == 0 ? 2000000 : 1000000);
    // Entries 73 and 75 are written in mode 0 only; in modes 1 and 2 they keep the limits they
    // had.
    if (m == 0)
        for (int e : {73, 75}) put(e, 2000000);
    for (int e : {113, 114, 116}) {
        At(device, e).Scale = 100;
        put(e, m == 2 ? 1000000 : 2000000);
    }
}

void ApplyWorkModeRules(int device) {
    DeviceRecord& r = Devices.at(device);
    r.ReqInstrSetting = 0;
    if (!IsKV880(device)) return;
    const std::optional<int> mode = WorkModeOf(device);
    const size_t column = mode && *mode >= 0 && *mode <= 2 ? static_cast<size_t>(*mode) : 3;
    for (const WorkModeRule880& rule : WorkModeRules()) {
        if (!Listed(rule.variants, r.DeviceModel)) continue;
        // For variant 124, mode 0 requests the items and mode 1 withdraws them, while mode 2
        // leaves them alone: coming from mode 0 they stay requested, coming from mode 1 they stay
        // withdrawn.
        const Offer offer = rule.byMode[column];
        if (offer != Offer::Same)
            for (int e : rule.items) At(device, e).Requested = offer == Offer::On ? -1 : 0;
        // Only the first rule that lists the model is applied, so a variant should stand in one
        // rule only.
        return;
    }
}

void SetCalibrationLimits(int device) {
    const int mode = WorkModeOf(device).value_or(0);
    if (mode == 0) {
        // Entries 18 to 20 change range with the mode, from -2000..2000 to -4..20. Entries 15 to
        // 17 are set in modes 1 and 2 only and are left alone in mode 0.
        for (int e : {18, 19, 20}) SetLimits(At(device, e), -2000, 2000);
    } else if (mode == 1 || mode == 2) {
        SetLimits(At(device, 15), -100, 100);
        for (int e : {16, 17}) SetLimits(At(device, e), 40, 80);
        for (int e : {18, 19, 20}) SetLimits(At(device, e), -4, 20);
    }
}

void RestoreReadingRequests(int device) {
    // Nothing is restored until the work mode has been read validly.
    if (At(device, Entry::G00).Valid == 0) return;
    DeviceRecord& r = Devices.at(device);
    // The device record is set along with the entries, because ApplyReadingRequests copies the
    // record into them at the next work-mode change and would otherwise undo this.
    r.ParamReq1 = r.ParamReq2 = r.ParamReqShow1 = r.ParamReqShow2 = -1;
    At(device, Entry::Reading).Requested = -1;
    At(device, Entry::Temperature).Requested = -1;
}

// ---------------------------------------------------------------- labels

namespace {
// A unit label follows its reading, so a reading that is not requested leaves no lone unit on the
// display.
void ShowLabelsAsRequested(int device, KV880DisplayView& view) {
    const bool main = At(device, Entry::Reading).Requested != 0;
    const bool temperature = At(device, Entry::Temperature).Requested != 0;
    view.ShowLabel(0, main);
    view.ShowLabel(1, main);
    view.ShowLabel(2, temperature);
    view.ShowLabel(3, temperature);
}
}  // namespace

void ShowReadingLabels(int device) {
    KV880DisplayView* view = ViewOf<KV880DisplayView>(device);
    if (!view) return;
    // Until the work mode is valid the labels keep their visibility, but the panel is repainted
    // and the log header laid out all the same.
    if (At(device, Entry::G00).Valid != 0) ShowLabelsAsRequested(device, *view);
    view->RefreshPanel();
    view->DoLog();
}

void ShowReadingLabelsForMode(int device) {
    KV880DisplayView* view = ViewOf<KV880DisplayView>(device);
    if (!view) return;
    const std::optional<int> mode = WorkModeOf(device);
    // Goes by the mode's number rather than the Valid flag, and leaves the repaint to UpdateLCD,
    // which does it at the end of its pass.
    if (mode && *mode >= 0 && *mode <= 2) ShowLabelsAsRequested(device, *view);
    view->DoLog();
}

void SetReadingUnitLabels(int device) {
    KV880DisplayView* view = ViewOf<KV880DisplayView>(device);
    if (!view) return;
    const int mode = WorkModeOf(device).value_or(0);
    const KV880WindowValues& values = view->Values();
    const bool main = At(device, Entry::Reading).Requested != 0;
    view->ShowLabel(0, main);
    view->ShowLabel(1, main);
    if (main)
        view->SetUnitCaption(1, mode == 0 ? values.KV880_CrtCondMeasUnit
                                : mode == 1 || mode == 2 ? values.KV880_CrtConcMeasUnit
                                                         : std::string());
    const bool temperature = At(device, Entry::Temperature).Requested != 0;
    view->ShowLabel(2, temperature);
    view->ShowLabel(3, temperature);
    if (temperature) view->SetUnitCaption(3, TempUnit == 1 ? "\u00B0F" : "\u00B0C");
}

// ---------------------------------------------------------------- requests and follow-ups

void ApplyCompensationMode(int device) {
    CommandEntry& none = At(device, NoItemEntry);
    // NoItemEntry is switched off on each call, even when the compensation mode turns out to be
    // unreadable.
    none.Requested = none.Supported = 0;
    const std::optional<double> mode = At(device, Entry::b01).Value.ToNumber();
    // The comparison is exact, with no rounding as in WorkModeOf; any value but 0 or 1 leaves b51
    // as it was.
    if (!mode || (*mode != 0 && *mode != 1)) return;
    CommandEntry& offset = At(device, Entry::b51);
    offset.Requested = offset.Supported = *mode == 0 ? -1 : 0;
}

void ApplyInputType(int device) {
    const std::optional<double> input = At(device, Entry::I00).Value.ToNumber();
    if (input && (*input == 0 || *input == 1)) {
        const bool probe = *input == 0;
        auto set = [&](int entry, bool on) {
            // Requested and Supported move together, so an item that does not apply to the input
            // is neither asked for nor counted as supported.
            At(device, entry).Requested = At(device, entry).Supported = on ? -1 : 0;
        };
        set(Entry::Model, probe);
        set(Entry::b01, probe);
        set(Entry::b02, probe);
        set(Entry::b51, probe && At(device, Entry::b01).Value.ToDouble(-1) == 0);
        set(Entry::I03, !probe);
        set(Entry::I11, probe);
        // CAR commands queued before the switch are dropped, once for each value of the second
        // argument, so that none is sent for an input without a probe.
        if (!probe) {
            Core::RemoveQueuedCommands(device, -1, "CAR");
            Core::RemoveQueuedCommands(device, 0, "CAR");
        }
    }
    // An open settings window is reconfigured even when the input type could not be read and no
    // entry changed.
    if (Devices.at(device).SettingsWindowOpen != 0)
        if (KV880SettingsView* settings = ViewOf<KV880SettingsView>(device)) settings->Config();
}

}  // namespace KV880Code
