#include "families/orp/MVSettingsReport.h"

#include "engine/EngineState.h"
#include "families/common/editor/SettingsReportWriter.h"
#include "services/LanguageTexts.h"

namespace MVSettingsReport {

namespace {

// The language texts the code below writes.
namespace Txt {
constexpr int NoCalibrationData = 3560;    // "No calibration data"
constexpr int LastCalibrationData = 577;   // "Last Calibration Data"
}  // namespace Txt

using namespace Basic;
using Shape = ReportShape;
using Show = ReportValue;

constexpr const char* MV = " mV";

// The settings in the order they are printed. No ORP model has a second
// relay; its rows stand here for the table's sake and are never printed.
constexpr ReportRow Rows[] = {
    {FactoryID, 553, Shape::Label, Show::Pattern, "0000"},
    {ProcessID, 554, Shape::Label, Show::Address, "##00"},
    {ControlEnable, 557, Shape::Label, Show::OnOff, nullptr},
    {R1Mode, 558, Shape::Label, Show::Relay1List, nullptr},
    {R1SetPoint, 560, Shape::Indented, Show::Pattern, "###0", nullptr, 0, MV},
    {R1Hysteresis, 561, Shape::Indented, Show::Pattern, "###0", nullptr, 0, MV},
    {R1Deviation, 562, Shape::Indented, Show::Pattern, "###0", nullptr, 0, MV},
    {R1ResetTime, 564, Shape::Indented, Show::Pattern, "##0.0"},
    {R1RateTime, 565, Shape::Indented, Show::Pattern, "##0.0"},
    {R2Mode, 559, Shape::Label, Show::Relay2List, nullptr},
    {R2SetPoint, 560, Shape::Indented, Show::Pattern, "###0", nullptr, 0, MV},
    {R2Hysteresis, 561, Shape::Indented, Show::Pattern, "###0", nullptr, 0, MV},
    {R2Deviation, 562, Shape::Indented, Show::Pattern, "###0", nullptr, 0, MV},
    {R2ResetTime, 564, Shape::Indented, Show::Pattern, "##0.0"},
    {R2RateTime, 565, Shape::Indented, Show::Pattern, "##0.0"},
    {MaxAlarm, 568, Shape::Label, Show::Pattern, "###0", nullptr, 0, MV},
    {MinAlarm, 569, Shape::Label, Show::Pattern, "###0", nullptr, 0, MV},
    {PropControlMode, 570, Shape::Label, Show::Pattern, "#0"},
    {MaxRelayONTime, 571, Shape::Label, Show::Pattern, "#0"},
    {AlarmMask, 573, Shape::Label, Show::Pattern, "00:00"},
    {AnalogOutputSelection, 574, Shape::Label, Show::AnalogList, nullptr},
    {AnalogOutputLow, 575, Shape::Label, Show::Pattern, "###0", nullptr, 0, MV},
    {AnalogOutputHigh, 576, Shape::Label, Show::Pattern, "###0", nullptr, 0, MV},
};

// The two calibration points, in mV.
constexpr CalibrationRow Calibration[] = {{580, 15, MV}, {581, 16, MV}};

}  // namespace

void PutMVSettings(int device, const SettingItems* items, const ListOptions& lists) {
    SettingsReportWriter out;
    if (!WriteSettingsHead(out, device, items, lists, Rows)) return;
    out.CalibrationTitle(Txt::LastCalibrationData);
    if (CommandTable[device][12].Valid == 0) return;
    WriteCalibrationLines(out, device, LanguageTexts(Txt::NoCalibrationData), Calibration);
}

}  // namespace MVSettingsReport
