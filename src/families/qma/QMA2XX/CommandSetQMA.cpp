/*
 * Holds one constant table of command templates per analyzer group and picks the table by type
 * code. InitDevEngine writes the picked table into the engine for a device once its register map
 * is set, then adjusts the refresh time. GetTemplateOf searches the same tables, so a template
 * number follows from the rows and is not kept a second time.
 */
#include "families/qma/QMA2XX/CommandSetQMA.h"

#include "engine/EngineState.h"
#include "engine/Polling.h"
#include "families/common/window/CommandSet.h"
#include "families/qma/QMA2XX/RegisterMapQMA.h"

namespace QMA2XX {
namespace {

// Used in the last column of the set and get rows alone; the other rows carry a fixed number
// there.
constexpr int16_t Keep = CommandSet::KeepCode;
constexpr int16_t Meas = TemplateType::Measurement, Stat = TemplateType::Status, Ident = TemplateType::Identification,
                  Pwd = TemplateType::Password, Get = TemplateType::GetSetting, Info = TemplateType::DeviceInfo,
                  Set = TemplateType::SetSetting, Req = TemplateType::AnalyzerRequest;

// Rows are numbered from 1 without gaps. The last figures of the Meas and Stat rows are numbers
// that QMA2XX::Valid switches on, so a change here needs a look there.
constexpr CommandSet::Row kQMA26[] = {
    {1, "03", Ident, 1000, 75, 25}, {2, "03", Meas, 1000, 40, 1},  {3, "03", Stat, 1000, 40, 6},
    {4, "03", Stat, 1000, 40, 7},   {5, "03", Stat, 1000, 40, 8},  {6, "03", Stat, 1000, 40, 9},
    {7, "03", Stat, 1000, 40, 10},  {8, "03", Stat, 1000, 40, 11}, {9, "10", Pwd, 1000, 35, 43},
    {10, "10", Set, 1000, 45, Keep},   {11, "03", Get, 8000, 45, Keep},  {12, "03", Info, 1000, 45, 168},
    {13, "03", Info, 1000, 45, 169},
};
// Two more Meas rows than kQMA26 move the later rows down by two, so the Get row is 13 instead of
// 11.
constexpr CommandSet::Row kQMA27[] = {
    {1, "03", Ident, 1000, 75, 25}, {2, "03", Meas, 1000, 40, 1},   {3, "03", Meas, 1000, 40, 2},
    {4, "03", Meas, 1000, 40, 3},   {5, "03", Stat, 1000, 40, 6},   {6, "03", Stat, 1000, 40, 7},
    {7, "03", Stat, 1000, 40, 8},   {8, "03", Stat, 1000, 40, 9},   {9, "03", Stat, 1000, 40, 10},
    {10, "03", Stat, 1000, 40, 11}, {11, "10", Pwd, 1000, 35, 43},  {12, "10", Set, 1000, 45, Keep},
    {13, "03", Get, 8000, 45, Keep},   {14, "03", Info, 1000, 45, 168}, {15, "03", Info, 1000, 45, 169},
    {16, "03", Stat, 1000, 40, 175}, {17, "03", Stat, 1000, 40, 177},
};
// A fourth Meas row moves the Get row to 14. Rows 175 to 177 are of type Req here, while kQMA27
// has 175 and 177 as Stat.
constexpr CommandSet::Row kQMA28[] = {
    {1, "03", Ident, 1000, 75, 25},  {2, "03", Meas, 1000, 40, 1},    {3, "03", Meas, 1000, 40, 2},
    {4, "03", Meas, 1000, 40, 3},    {5, "03", Meas, 1000, 40, 4},    {6, "03", Stat, 1000, 40, 6},
    {7, "03", Stat, 1000, 40, 7},    {8, "03", Stat, 1000, 40, 8},    {9, "03", Stat, 1000, 40, 9},
    {10, "03", Stat, 1000, 40, 10},  {11, "03", Stat, 1000, 40, 11},  {12, "10", Pwd, 1000, 35, 43},
    {13, "10", Set, 1000, 45, Keep},    {14, "03", Get, 8000, 45, Keep},    {15, "03", Info, 1000, 45, 168},
    {16, "03", Info, 1000, 45, 169}, {17, "03", Req, 1000, 40, 175},  {18, "03", Req, 1000, 40, 176},
    {19, "03", Req, 1000, 40, 177},
};

}  // namespace

// The span points into the constant tables above, so it stays valid for the whole run and the
// caller owns nothing.
std::span<const CommandSet::Row> CommandSetQMA(const std::string& deviceType) {
    switch (GroupOf(deviceType)) {
    case ModelGroup::QMA26: return kQMA26;
    case ModelGroup::QMA27:
    case ModelGroup::QMA29: return kQMA27;
    case ModelGroup::QMA28: return kQMA28;
    default: return {};
    }
}

int GetTemplateOf(const std::string& deviceType) {
    return CommandSet::SlotOf(CommandSetQMA(deviceType), TemplateType::GetSetting);
}

void InitDevEngine(int device) {
    if (device < 1 || device > MaxDevices) return;
    const std::string type = Devices[device].DeviceType;
    // The templates are written only if the register map was set up; the refresh time below is
    // handled in either case.
    if (RegisterMapQMA(device)) CommandSet::Write(device, CommandSetQMA(type));
    const int minimum = Global::ComputeMinRefreshTime(device);
    Global::RaiseDisplaySettingTime(minimum, device);
}

}  // namespace QMA2XX
