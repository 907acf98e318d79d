#include "families/qma/QMA2XX/CommandSetQMA.h"

#include "engine/EngineState.h"
#include "engine/Polling.h"
#include "families/qma/QMA2XX/RegisterMapQMA.h"

namespace QMA2XX {
namespace {

using T = TemplateRow;
constexpr int16_t Meas = TemplateType::Measurement, Stat = TemplateType::Status, Ident = TemplateType::Identification,
                  Pwd = TemplateType::Password, Get = TemplateType::GetSetting, Info = TemplateType::DeviceInfo,
                  Set = TemplateType::SetSetting, Req = TemplateType::AnalyzerRequest;

constexpr TemplateRow kQMA26[] = {
    {1, Ident, 1000, 75, "03", 25}, {2, Meas, 1000, 40, "03", 1},  {3, Stat, 1000, 40, "03", 6},
    {4, Stat, 1000, 40, "03", 7},   {5, Stat, 1000, 40, "03", 8},  {6, Stat, 1000, 40, "03", 9},
    {7, Stat, 1000, 40, "03", 10},  {8, Stat, 1000, 40, "03", 11}, {9, Pwd, 1000, 35, "10", 43},
    {10, Set, 1000, 45, "10", 0},   {11, Get, 8000, 45, "03", 0},  {12, Info, 1000, 45, "03", 168},
    {13, Info, 1000, 45, "03", 169},
};
constexpr TemplateRow kQMA27[] = {
    {1, Ident, 1000, 75, "03", 25}, {2, Meas, 1000, 40, "03", 1},   {3, Meas, 1000, 40, "03", 2},
    {4, Meas, 1000, 40, "03", 3},   {5, Stat, 1000, 40, "03", 6},   {6, Stat, 1000, 40, "03", 7},
    {7, Stat, 1000, 40, "03", 8},   {8, Stat, 1000, 40, "03", 9},   {9, Stat, 1000, 40, "03", 10},
    {10, Stat, 1000, 40, "03", 11}, {11, Pwd, 1000, 35, "10", 43},  {12, Set, 1000, 45, "10", 0},
    {13, Get, 8000, 45, "03", 0},   {14, Info, 1000, 45, "03", 168}, {15, Info, 1000, 45, "03", 169},
    {16, Stat, 1000, 40, "03", 175}, {17, Stat, 1000, 40, "03", 177},
};
constexpr TemplateRow kQMA28[] = {
    {1, Ident, 1000, 75, "03", 25},  {2, Meas, 1000, 40, "03", 1},    {3, Meas, 1000, 40, "03", 2},
    {4, Meas, 1000, 40, "03", 3},    {5, Meas, 1000, 40, "03", 4},    {6, Stat, 1000, 40, "03", 6},
    {7, Stat, 1000, 40, "03", 7},    {8, Stat, 1000, 40, "03", 8},    {9, Stat, 1000, 40, "03", 9},
    {10, Stat, 1000, 40, "03", 10},  {11, Stat, 1000, 40, "03", 11},  {12, Pwd, 1000, 35, "10", 43},
    {13, Set, 1000, 45, "10", 0},    {14, Get, 8000, 45, "03", 0},    {15, Info, 1000, 45, "03", 168},
    {16, Info, 1000, 45, "03", 169}, {17, Req, 1000, 40, "03", 175},  {18, Req, 1000, 40, "03", 176},
    {19, Req, 1000, 40, "03", 177},
};

void WriteTemplates(int device, std::span<const TemplateRow> rows) {
    if (device < 1 || device > MaxDevices) return;
    for (const TemplateRow& r : rows) {
        CommandTemplate& t = CommandTemplates[device][r.entry];
        t.Type = r.type;
        t.TimeoutMs = r.timeoutMs;
        t.AnswerLen = r.answerLen;
        t.Mnemonic = r.mnemonic;
        if (r.code != 0) t.Code = r.code;
    }
}

}  // namespace

std::span<const TemplateRow> CommandSetQMA(const std::string& deviceType) {
    switch (GroupOf(deviceType)) {
    case ModelGroup::QMA26: return kQMA26;
    case ModelGroup::QMA27:
    case ModelGroup::QMA29: return kQMA27;
    case ModelGroup::QMA28: return kQMA28;
    default: return {};
    }
}

void InitQMA26xMsgTable(int device) { WriteTemplates(device, kQMA26); }
void InitQMA27xMsgTable(int device) { WriteTemplates(device, kQMA27); }
void InitQMA28xMsgTable(int device) { WriteTemplates(device, kQMA28); }

int GetTemplateOf(const std::string& deviceType) {
    for (const TemplateRow& r : CommandSetQMA(deviceType))
        if (r.type == TemplateType::GetSetting) return r.entry;
    return 0;
}

void InitDevEngine(int device) {
    if (device < 1 || device > MaxDevices) return;
    const std::string type = Devices[device].DeviceType;
    if (RegisterMapQMA(device)) WriteTemplates(device, CommandSetQMA(type));
    const int minimum = Global::ComputeMinRefreshTime(device);
    Global::RaiseDisplaySettingTime(minimum, device);
}

}  // namespace QMA2XX
