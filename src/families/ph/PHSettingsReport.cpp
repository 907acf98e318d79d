/*
 * Prints the pH settings report from a table of rows, followed by the calibration lines. The order
 * of Rows is the order on paper, and both relays use the same text numbers for their indented
 * lines, so these are told apart by the mode line above them. PutPHSettings passes one writer
 * through head, title and calibration, and each part depends on the one before having been
 * written.
 */
#include "families/ph/PHSettingsReport.h"

#include <cmath>
#include <optional>

#include "engine/EngineState.h"
#include "families/common/editor/SettingsReportWriter.h"
#include "registry/DeviceRecord.h"
#include "services/LanguageTexts.h"

namespace PHSettingsReport {

namespace {

namespace P = PHCode;
using Basic::ReportRow;
using Shape = Basic::ReportShape;
using Show = Basic::ReportValue;

constexpr int LastCalibrationText = 577;  // "Last Calibration Data"

// The relay-2 hysteresis line has always shown one blank more.
constexpr const char* Relay2HysteresisPlaceholder = "   -    ";

// The settings in the order they are printed.
constexpr ReportRow Rows[] = {
    {P::FactoryID, 553, Shape::Label, Show::Pattern, "0000"},
    {P::ProcessID, 554, Shape::Label, Show::Address, "###0"},
    {P::ControlEnable, 557, Shape::Label, Show::OnOff, nullptr},
    {P::R1Mode, 558, Shape::Label, Show::Relay1List, nullptr},
    {P::R1SetPoint, 560, Shape::Indented, Show::Pattern, "#0.00"},
    {P::R1Hysteresis, 561, Shape::Indented, Show::Pattern, "#0.00"},
    {P::R1Deviation, 562, Shape::Indented, Show::Pattern, "#0.00"},
    {P::R1ResetTime, 564, Shape::Indented, Show::Pattern, "##0.0"},
    {P::R1RateTime, 565, Shape::Indented, Show::Pattern, "##0.0"},
    {P::R2Mode, 559, Shape::Label, Show::Relay2List, nullptr},
    {P::R2SetPoint, 560, Shape::Indented, Show::Pattern, "#0.00"},
    {P::R2Hysteresis, 561, Shape::Indented, Show::Pattern, "#0.00", Relay2HysteresisPlaceholder},
    {P::R2Deviation, 562, Shape::Indented, Show::Pattern, "#0.00"},
    {P::R2ResetTime, 564, Shape::Indented, Show::Pattern, "##0.0"},
    {P::R2RateTime, 565, Shape::Indented, Show::Pattern, "##0.0"},
    {P::MaxAlarm, 568, Shape::Label, Show::Pattern, "#0.00"},
    {P::MinAlarm, 569, Shape::Label, Show::Pattern, "#0.00"},
    {P::PropControlMode, 570, Shape::Label, Show::Pattern, "#0"},
    {P::MaxRelayONTime, 571, Shape::Label, Show::Pattern, "#0"},
    {P::AlarmMask, 573, Shape::Label, Show::Pattern, "00:00"},
    {P::AnalogOutputSelection, 574, Shape::Label, Show::AnalogList, nullptr},
    {P::AnalogOutputLow, 575, Shape::Label, Show::Pattern, "#0.00"},
    {P::AnalogOutputHigh, 576, Shape::Label, Show::Pattern, "#0.00"},
};

}  // namespace

void PutPHSettings(int device, const PHCode::SettingItems* items, const ListOptions& lists) {
    SettingsReportWriter out;
    // A false result ends the report here, so neither the calibration title nor its lines follow
    // an incomplete settings part.
    if (!Basic::WriteSettingsHead(out, device, items, lists, Rows)) return;
    out.CalibrationTitle(LastCalibrationText);
    // Each row holds a text number, a command-table entry and a unit: {580, 18, " pH"} prints
    // entry 18 under text 580. The buffers in entries 18 to 20 come before the offset in 15 and
    // the slopes in 16 and 17, so the rows do not follow entry order.
    constexpr Basic::CalibrationRow calib[] = {{580, 18, " pH"}, {581, 19, " pH"},    {582, 20, " pH"},
                                               {583, 15, " mV"}, {584, 16, " mv/pH"}, {585, 17, " mV/pH"}};
    Basic::WriteCalibrationLines(out, device, "Not calibrated !", calib);
}

}  // namespace PHSettingsReport
