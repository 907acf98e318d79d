#pragma once
// The settings editor of a basic pH controller: the basic controllers' editor
// (families/basic/BasicSettingsEditor.h) with the family's variant table, its
// field styles (values to two decimals, times to one), an analog output span of
// 1 pH, its last-calibration page (three buffers, offset and two slopes) and
// its settings report.
#include <array>

#include "families/basic/BasicSettingsEditor.h"

class SetPHForm : public BasicSettingsEditor {
    Q_OBJECT
public:
    explicit SetPHForm(int deviceNo, QWidget* parent = nullptr);

    void FillSettingsReport() override { PutPHSettings(DeviceNo); }

    // The printable settings report of the device into SettingsLines, from its
    // command table, with the option texts of this editor's lists.
    void PutPHSettings(int deviceNo);

    // The last-calibration page.
    QGroupBox* LastCalibrFrame = nullptr;
    QLabel *LabelCalibDateTime = nullptr, *LabelCalibOffset = nullptr;
    std::array<QLabel*, 3> LabelCalibBuffer{};
    std::array<QLabel*, 2> LabelCalibSlope{};

protected:
    void BuildCalibrationPage(QWidget* page) override;
    void LoadCalibration() override;
};
