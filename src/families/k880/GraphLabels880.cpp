#include "families/k880/GraphLabels880.h"

#include "families/k880/WorkModes880.h"
#include "graphs/GraphEnvironment.h"
#include "graphs/GraphModel.h"
#include "services/LanguageTexts.h"

namespace KV880Code {

namespace {
constexpr int TemperatureText = 4139, LowAlarmText = 4772, HighAlarmText = 4771,
              SetPointText = 4773;
}  // namespace

std::string GetWorkModeUnit(int workMode) {
    const WorkModeRow* row = WorkModeOfViewerMode(workMode);
    if (!row) return "";
    return row->UnitText ? LanguageTexts(row->UnitText) : row->Unit;
}

void SetGraphLabelsForWorkMode(const std::string& model, int workMode) {
    if (model != "924" || workMode < 0 || workMode > 7) return;
    Modulo3::GraphModel& g = Modulo3::Graph();
    // The reading is named by the unit the graphed log carries (a lot read in
    // mS), else by the work mode's.
    const std::string& unit = Modulo3::GraphDevice().QuantityUnit;
    g.GraphQuantityNames[1] = unit.empty() ? GetWorkModeUnit(workMode) : unit;
    g.GraphQuantityNames[2] = LanguageTexts(TemperatureText);
    if (workMode <= 3) {
        g.GraphQuantityNames[3] = LanguageTexts(LowAlarmText);
        g.GraphQuantityNames[4] = LanguageTexts(HighAlarmText);
        g.GraphQuantityNames[5] = LanguageTexts(SetPointText) + " 1";
        g.GraphQuantityNames[6] = LanguageTexts(SetPointText) + " 2";
    } else {
        g.GraphQuantityNames[3].clear();
    }
    g.GraphSeriesFlags[1] = g.GraphSeriesFlags[2] = 1;
    g.GraphSeriesFlags[3] = g.GraphSeriesFlags[4] = 0;
}

}  // namespace KV880Code
