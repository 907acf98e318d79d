/*
 * Builds the pH settings editor from the shared editor, a table of field styles and a
 * last-calibration page with date, three buffers, offset and two slopes. The constructor hands
 * PHEditor()'s table to the base and then calls Open(). LoadCalibration writes through the label
 * pointers that belong to BuildCalibrationPage, so the page has to be built first. The report goes
 * to PHSettingsReport with the live items and the option texts of this editor's lists.
 */
#include "families/ph/SetPHForm.h"

#include <QGroupBox>
#include <QLabel>

#include <tuple>

#include "engine/EngineState.h"
#include "families/common/editor/EditorPages.h"
#include "families/common/editor/SettingsReportWriter.h"
#include "families/ph/PHCode.h"
#include "families/ph/PHSettingsReport.h"
#include "platform/QtText.h"
#include "registry/DeviceRecord.h"
#include "services/LanguageText.h"

namespace {

// The language texts the code below writes.
namespace Txt {
constexpr int NoCalibrationData = 3560;  // "No calibration data"
}  // namespace Txt

const BasicSettingsEditor::Family& PHEditor() {
    using K = FieldRules::FieldKind;
    using S = Basic::Style;
    // Filled by the lambda on the first call only; all later editors share this one table, which
    // therefore must not depend on a device or model.
    static const BasicSettingsEditor::Family family = [] {
        BasicSettingsEditor::Family f{"BasicPH", &PHCode::Family(), {}};
        // Stores a style at the index given by its enum value, so the order of the calls below
        // does not matter.
        const auto style = [&](S s, Basic::FieldStyle v) { f.styles[static_cast<size_t>(s)] = v; };
        style(S::List, {K::List});
        // Setpoints, bands and alarms share one style with two decimals, unlike the relay times,
        // which have one.
        for (S s : {S::SetPoint, S::Band, S::Alarm}) style(s, {K::Scaled, "#0.00", "#0.00"});
        style(S::RelayTime, {K::Scaled, "##0.0", "##0.0"});
        style(S::Output, {K::Scaled, nullptr, "#0.00"});
        style(S::Period, {K::Plain, "#0", "#0"});
        style(S::OnTime, {K::Plain, "#0", "#0"});
        style(S::Mask, {K::Time, nullptr, "00:00"});
        style(S::Clock, {K::Time});
        style(S::Date, {K::Date});
        return f;
    }();
    return family;
}

}  // namespace

SetPHForm::SetPHForm(int deviceNo, QWidget* parent) : BasicSettingsEditor(deviceNo, PHEditor(), parent) {
    setObjectName("SetPHForm");
    // Runs after the base constructor, when virtual calls reach the overrides of this class.
    Open();
}

// ---------------------------------------------------------------- last calibration

void SetPHForm::BuildCalibrationPage(QWidget* page) {
    // Buffer 1 and 2 have always taken their texts this way round.
    using EditorPages::KeptAs;
    const EditorPages::LabelLine lines[] = {
        KeptAs(LabelCalibDateTime, {"LastCalibrDTLabel", "Date and Time:", 191, "LabelCalibDateTime", ""}),
        KeptAs(LabelCalibBuffer[0], {"Buffer1Label", "", 247, "LabelCalibBuffer_0", ""}),
        KeptAs(LabelCalibBuffer[1], {"Buffer2Label", "", 246, "LabelCalibBuffer_1", ""}),
        KeptAs(LabelCalibBuffer[2], {"Buffer3Label", "", 253, "LabelCalibBuffer_2", ""}),
        KeptAs(LabelCalibOffset, {"OffsetLabel", "Offset:", 252, "LabelCalibOffset", ""}),
        KeptAs(LabelCalibSlope[0], {"Slope1Label", "", 250, "LabelCalibSlope_0", ""}),
        KeptAs(LabelCalibSlope[1], {"Slope2Label", "", 251, "LabelCalibSlope_1", ""})};
    LastCalibrFrame = EditorPages::TopFrame(
        page, {"LastCalibrFrame", "Last Calibration Data", 234, EditorPages::Lay::Form, EditorPages::LabelRows(lines)},
        &captions_);
}

void SetPHForm::LoadCalibration() {
    const auto& table = CommandTable[DeviceNo];
    if (ValidEntry(12)) {
        // A value other than 1 changes the date label only; the buffer, offset and slope lines
        // below still run, each depending on its own entry. With 1, date and time share one label,
        // so both entries must be valid or its text stays as it was.
        if (Number(12) != 1)
            LabelCalibDateTime->setText(LanguageText(Txt::NoCalibrationData));
        else if (ValidEntry(13) && ValidEntry(14))
            LabelCalibDateTime->setText(Q(SettingsReportWriter::CalibrationDate(table[13].Value.ToText()) + "   " +
                                          table[14].Value.ToText()));
    }
    // Writes one entry with its unit, or leaves the label alone when the entry is not valid. The
    // text "N" gets no unit, while "7.00" with " pH" would give "7.00 pH".
    const auto calib = [&](QLabel* l, int e, const char* unit) {
        if (!ValidEntry(e)) return;
        const std::string v = SettingsReportWriter::CalibrationValue(table[e].Value.ToText());
        l->setText(Q(v == "N" ? v : v + unit));
    };
    // Buffers 0, 1 and 2 read entries 18, 19 and 20.
    for (int i = 0; i < 3; ++i) calib(LabelCalibBuffer[i], 18 + i, " pH");
    calib(LabelCalibOffset, 15, " mV");
    // Slopes 0 and 1 read entries 16 and 17, which follow the offset in entry 15.
    for (int i = 0; i < 2; ++i) calib(LabelCalibSlope[i], 16 + i, " mV/pH");
}

// ---------------------------------------------------------------- report

void SetPHForm::PutPHSettings(int deviceNo) { PHSettingsReport::PutPHSettings(deviceNo, LiveItems(deviceNo), ListTexts()); }
