#include "families/ph/SetPHForm.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include "engine/EngineState.h"
#include "families/common/SettingsReportWriter.h"
#include "families/ph/PHCode.h"
#include "families/ph/PHSettingsReport.h"
#include "registry/DeviceRecord.h"
#include "services/LanguageTexts.h"

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
QString Text(int n) { return Q(LanguageTexts(n)); }

QLabel* NewLabel(const std::string& name, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(Q(name));
    return l;
}

const BasicSettingsEditor::Family& PHEditor() {
    using K = FieldRules::FieldKind;
    using S = Basic::Style;
    static const BasicSettingsEditor::Family family = [] {
        BasicSettingsEditor::Family f{"BasicPH", &PHCode::Family(), {}};
        const auto style = [&](S s, Basic::FieldStyle v) { f.styles[static_cast<size_t>(s)] = v; };
        style(S::List, {K::List});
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
    Open();
}

// ---------------------------------------------------------------- last calibration

void SetPHForm::BuildCalibrationPage(QWidget* page) {
    auto* column = new QVBoxLayout(page);
    LastCalibrFrame = new QGroupBox("Last Calibration Data", page);
    LastCalibrFrame->setObjectName("LastCalibrFrame");
    auto* form = new QFormLayout(LastCalibrFrame);
    LastCalibrDTLabel = NewLabel("LastCalibrDTLabel", LastCalibrFrame);
    LabelCalibDateTime = NewLabel("LabelCalibDateTime", LastCalibrFrame);
    form->addRow(LastCalibrDTLabel, LabelCalibDateTime);
    for (int i = 0; i < 3; ++i) {
        BufferLabel[i] = NewLabel("Buffer" + std::to_string(i + 1) + "Label", LastCalibrFrame);
        LabelCalibBuffer[i] = NewLabel("LabelCalibBuffer_" + std::to_string(i), LastCalibrFrame);
        form->addRow(BufferLabel[i], LabelCalibBuffer[i]);
    }
    OffsetLabel = NewLabel("OffsetLabel", LastCalibrFrame);
    LabelCalibOffset = NewLabel("LabelCalibOffset", LastCalibrFrame);
    form->addRow(OffsetLabel, LabelCalibOffset);
    for (int i = 0; i < 2; ++i) {
        SlopeLabel[i] = NewLabel("Slope" + std::to_string(i + 1) + "Label", LastCalibrFrame);
        LabelCalibSlope[i] = NewLabel("LabelCalibSlope_" + std::to_string(i), LastCalibrFrame);
        form->addRow(SlopeLabel[i], LabelCalibSlope[i]);
    }
    LastCalibrDTLabel->setText("Date and Time:");
    OffsetLabel->setText("Offset:");
    column->addWidget(LastCalibrFrame);
    column->addStretch();
}

void SetPHForm::LoadCalibrationStrings() {
    LastCalibrFrame->setTitle(Text(234));
    LastCalibrDTLabel->setText(Text(191));
    // Buffer 1 and 2 have always taken their texts this way round.
    BufferLabel[0]->setText(Text(247));
    BufferLabel[1]->setText(Text(246));
    BufferLabel[2]->setText(Text(253));
    OffsetLabel->setText(Text(252));
    SlopeLabel[0]->setText(Text(250));
    SlopeLabel[1]->setText(Text(251));
}

void SetPHForm::LoadCalibration() {
    const auto& table = CommandTable[DeviceNo];
    if (ValidEntry(12)) {
        if (Number(12) != 1)
            LabelCalibDateTime->setText(Text(3560));
        else if (ValidEntry(13) && ValidEntry(14))
            LabelCalibDateTime->setText(Q(SettingsReportWriter::CalibrationDate(table[13].Value.ToText()) + "   " +
                                          table[14].Value.ToText()));
    }
    const auto calib = [&](QLabel* l, int e, const char* unit) {
        if (!ValidEntry(e)) return;
        const std::string v = SettingsReportWriter::CalibrationValue(table[e].Value.ToText());
        l->setText(Q(v == "N" ? v : v + unit));
    };
    for (int i = 0; i < 3; ++i) calib(LabelCalibBuffer[i], 18 + i, " pH");
    calib(LabelCalibOffset, 15, " mV");
    for (int i = 0; i < 2; ++i) calib(LabelCalibSlope[i], 16 + i, " mV/pH");
}

// ---------------------------------------------------------------- report

void SetPHForm::PutPHSettings(int deviceNo) { PHSettingsReport::PutPHSettings(deviceNo, LiveItems(deviceNo), ListTexts()); }
