/*
 * Builds the ORP settings editor by handing the shared editor a table of field styles and filling
 * in the last-calibration page. The constructor passes MVEditor()'s table to the base and then
 * calls Open(). BuildCalibrationPage creates the labels that LoadCalibration writes, so the page
 * must exist before calibration data is loaded. LoadCalibration reads entries 12 to 16 of the
 * device's command table, and the report is passed on to MVSettingsReport with the live items and
 * list texts.
 */
#include "families/orp/SetMVForm.h"

#include <QGroupBox>
#include <QLabel>

#include <tuple>

#include "engine/EngineState.h"
#include "families/common/editor/EditorPages.h"
#include "families/common/editor/SettingsReportWriter.h"
#include "families/orp/MVCode.h"
#include "families/orp/MVSettingsReport.h"
#include "platform/QtText.h"
#include "services/LanguageText.h"

namespace {

// The language texts the code below writes.
namespace Txt {
constexpr int NoCalibrationData = 3560;  // "No calibration data"
}  // namespace Txt

const BasicSettingsEditor::Family& MVEditor() {
    using K = FieldRules::FieldKind;
    using S = Basic::Style;
    // Built once, on the first call, and kept until the program ends, so the reference given to
    // the base editor stays valid for every window.
    static const BasicSettingsEditor::Family family = [] {
        BasicSettingsEditor::Family f{"ORP", &MVCode::Family(), {}};
        // The style's enum value is its index in the styles array.
        const auto style = [&](S s, Basic::FieldStyle v) { f.styles[static_cast<size_t>(s)] = v; };
        style(S::List, {K::List});
        // The mV values: cut to whole mV; the bands shown "####0" once accepted.
        for (S s : {S::SetPoint, S::Alarm, S::Output}) style(s, {K::Truncated, nullptr, "####0", 5});
        style(S::Band, {K::Truncated, "####0", "###0", 5});
        style(S::RelayTime, {K::Scaled, "##0.0", "##0.0", 5});
        style(S::Period, {K::Plain, "#0", "#0", 2});
        // The relay ON time counts whole units: a "." in it is refused (785).
        style(S::OnTime, {K::Scaled, "#0", "#0", 4, 785});
        style(S::Mask, {K::Time, nullptr, "00:00"});
        style(S::Clock, {K::Time});
        style(S::Date, {K::Date});
        f.outputSpan = 50;
        f.minOutputWaitsForMax = false;
        f.rangeFrameNeedsEnds = true;
        return f;
    }();
    return family;
}

}  // namespace

SetMVForm::SetMVForm(int deviceNo, QWidget* parent) : BasicSettingsEditor(deviceNo, MVEditor(), parent) {
    setObjectName("SetMVForm");
    // Called from this body because the overrides of this class are in force only once the base
    // constructor has finished.
    Open();
}

// ---------------------------------------------------------------- last calibration

void SetMVForm::BuildCalibrationPage(QWidget* page) {
    // Buffer 1 has always taken the higher text number.
    using EditorPages::KeptAs;
    const EditorPages::LabelLine lines[] = {
        KeptAs(LabelCalibDate, {"DateCalibrLabel", "Date :", 162, "LabelCalibDate"}),
        KeptAs(LabelCalibTime, {"TimeCalibrLabel", "Time:", 158, "LabelCalibTime"}),
        KeptAs(LabelCalibBuffer[0], {"Buffer1Label", "Buffer 1:", 247, "LabelCalibBuffer_0"}),
        KeptAs(LabelCalibBuffer[1], {"Buffer2Label", "Buffer 2:", 246, "LabelCalibBuffer_1"})};
    LastCalibrFrame = EditorPages::TopFrame(
        page, {"LastCalibrFrame", "Last Calibration Data", 234, EditorPages::Lay::Form, EditorPages::LabelRows(lines)},
        &captions_);
}

void SetMVForm::LoadCalibration() {
    // While entry 12 has no valid value, every label keeps its present text.
    if (!ValidEntry(12)) return;
    // Entry 12 must be 1 for calibration data to be shown; otherwise the date label carries the
    // message and the return leaves time and buffers untouched.
    if (Number(12) != 1) {
        LabelCalibDate->setText(LanguageText(Txt::NoCalibrationData));
        return;
    }
    const auto& table = CommandTable[DeviceNo];
    if (ValidEntry(13)) LabelCalibDate->setText(Q(table[13].Value.ToText()));
    if (ValidEntry(14)) LabelCalibTime->setText(Q(table[14].Value.ToText()));
    for (int i = 0; i < 2; ++i) {
        if (!ValidEntry(15 + i)) continue;
        // Buffer 0 comes from entry 15 and buffer 1 from entry 16. A text "N" stands without a
        // unit, while "220" would become "220 mV".
        const std::string v = SettingsReportWriter::CalibrationValue(table[15 + i].Value.ToText());
        LabelCalibBuffer[i]->setText(Q(v == "N" ? v : v + " mV"));
    }
}

// ---------------------------------------------------------------- report

void SetMVForm::PutMVSettings(int deviceNo) {
    MVSettingsReport::PutMVSettings(deviceNo, LiveItems(deviceNo), ListTexts());
}
