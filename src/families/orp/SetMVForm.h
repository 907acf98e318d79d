#pragma once
// The settings editor of an ORP controller: the basic controllers' editor
// (families/basic/BasicSettingsEditor.h) with the family's variant table, its
// field styles (mV values as whole numbers cut toward zero, relay times to one
// decimal, a relay ON time of whole units), an analog output span of 50 mV, its
// last-calibration page (date, time and two buffers) and its settings report.
#include <array>

#include "families/basic/BasicSettingsEditor.h"

class SetMVForm : public BasicSettingsEditor {
    Q_OBJECT
public:
    explicit SetMVForm(int deviceNo, QWidget* parent = nullptr);

    void FillSettingsReport() override { PutMVSettings(DeviceNo); }

    // The printable settings report of the device into SettingsLines, from its
    // command table, with the option texts of this editor's lists.
    void PutMVSettings(int deviceNo);

    // The last-calibration page.
    QGroupBox* LastCalibrFrame = nullptr;
    QLabel *LabelCalibDate = nullptr, *LabelCalibTime = nullptr;
    std::array<QLabel*, 2> LabelCalibBuffer{};

protected:
    void BuildCalibrationPage(QWidget* page) override;
    void LoadCalibration() override;
};
