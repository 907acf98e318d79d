#include "families/k880/GraphLabels880.h"

#include "families/k880/WorkModes880.h"
#include "graphs/GraphEnvironment.h"
#include "graphs/GraphModel.h"
#include "services/LanguageTexts.h"

namespace KV880Code {

std::string GetWorkModeUnit(int workMode) {
    const WorkModeRow* row = WorkModeOfViewerMode(workMode);
    if (!row) return "";
    return row->UnitText ? LanguageTexts(row->UnitText) : row->Unit;
}

void SetGraphLabelsForWorkMode(const std::string& /*model*/, int workMode) {
    // Every variant's graph is named so: the log viewer gives the family's
    // graph no other names, so a variant left out would be drawn without a
    // legend or a unit on its value axis.
    const WorkModeRow* row = WorkModeOfViewerMode(workMode);
    if (!row) return;
    Modulo3::GraphModel& g = Modulo3::Graph();
    // The reading is named by the unit the graphed log carries (a lot read in
    // mS), else by the work mode's.
    const std::string& unit = Modulo3::GraphDevice().QuantityUnit;
    g.GraphQuantityNames[1] = unit.empty() ? GetWorkModeUnit(workMode) : unit;
    g.GraphQuantityNames[2] = LanguageTexts(LogTexts::Temperature);
    if (workMode == row->Mode) {  // a sample sheet: its alarms and setpoints
        g.GraphQuantityNames[3] = LanguageTexts(LogTexts::LowAlarm);
        g.GraphQuantityNames[4] = LanguageTexts(LogTexts::HighAlarm);
        g.GraphQuantityNames[5] = LanguageTexts(LogTexts::DosingSetPoint) + " 1";
        g.GraphQuantityNames[6] = LanguageTexts(LogTexts::DosingSetPoint) + " 2";
    } else {
        g.GraphQuantityNames[3].clear();
    }
    g.GraphSeriesFlags[1] = g.GraphSeriesFlags[2] = 1;
    g.GraphSeriesFlags[3] = g.GraphSeriesFlags[4] = 0;
}

}  // namespace KV880Code
