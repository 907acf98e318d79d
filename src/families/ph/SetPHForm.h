#pragma once
// The settings editor of a basic pH controller: the shared settings editor with
// the family's five pages (identification; relays, alarms and timing; analog
// output; date and time; last calibration), fields tagged by the model set-up,
// the partner rules of the alarm and output fields, the relay check before Set
// stores anything, and the family's settings report.
#include <QDialog>

#include <array>
#include <string>

#include "families/common/Checking.h"
#include "families/common/SettingsEditorBase.h"
#include "families/ph/PHEditorRules.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QToolButton;

class SetPHForm : public SettingsEditorBase, public Checking::RelayControls {
    Q_OBJECT
public:
    explicit SetPHForm(int deviceNo, QWidget* parent = nullptr);

    void FillSettingsReport() override { PutPHSettings(DeviceNo); }

    // RelayControls: the relay fields as the dialog shows them.
    Checking::RelayTexts RelayControlTexts() const override;

    void InitModelSettings();
    // A click or key in a minimum field whose maximum is not a number.
    void MinFieldTouched(QWidget* minField);
    void SpinRelayOnTime(bool up);

    // The printable settings report of the device into SettingsLines, from its
    // command table, with the option texts of this editor's lists.
    void PutPHSettings(int deviceNo);

    // Controls (named as the object names).
    QGroupBox *InstrIdentifyFrame = nullptr, *AlarmFrame = nullptr, *FrameDateTime = nullptr,
              *LastCalibrFrame = nullptr;
    QLabel *TypeLabel = nullptr, *ModelLabel = nullptr, *FirmVerLabel = nullptr, *LabelFactory = nullptr,
           *LabelInstrument = nullptr, *MinAlarmLabel = nullptr, *MaxAlarmLabel = nullptr, *DateLabel = nullptr,
           *TimeLabel = nullptr, *LastCalibrDTLabel = nullptr, *OffsetLabel = nullptr;
    std::array<QLabel*, 3> BufferLabel{};
    std::array<QLabel*, 2> SlopeLabel{};
    QLabel *LabelType = nullptr, *LabelModel = nullptr, *LabelFirmware = nullptr, *LabelFactoryID = nullptr,
           *LabelInstrID = nullptr;
    QCheckBox* CheckCtrlEnabled = nullptr;
    QGroupBox *FrameRelay1 = nullptr, *FrameRelay2 = nullptr;
    std::array<QComboBox*, 2> ComboRelay{};
    std::array<QLineEdit*, 2> TextSetPoint{}, TextHysteresis{}, TextDeviation{}, TextResetTime{}, TextRateTime{};
    std::array<QLabel*, 2> LabelSetpoint{}, LabelHysteresis{}, LabelDeviation{}, LabelResetTime{}, LabelRateTime{};
    QLineEdit *TextMaxAlarm = nullptr, *TextMinAlarm = nullptr, *TextPropControl = nullptr,
              *TextRelayOnTime = nullptr, *MaskEdBoxAlarm = nullptr;
    QLabel *LabelPropControl = nullptr, *LabelPropMinutes = nullptr, *LabelRelayONTime = nullptr,
           *LabelAlarmMask = nullptr;
    QToolButton *SpinDown = nullptr, *SpinUp = nullptr;
    QGroupBox *FrameAnalogOutput = nullptr, *FrameMeasureRange = nullptr;
    QComboBox* ComboAnalogOutput = nullptr;
    QLineEdit *TextMinOutputValue = nullptr, *TextMaxOutputValue = nullptr;
    QLabel *LabelMinAnalogOutput = nullptr, *LabelMaxAnalogOutput = nullptr,
           *LabelAnalogOutputCapability = nullptr;
    QLineEdit *MaskEdBoxDate = nullptr, *MaskEdBoxTime = nullptr;
    QLabel* LabelCalibDateTime = nullptr;
    std::array<QLabel*, 3> LabelCalibBuffer{};
    QLabel* LabelCalibOffset = nullptr;
    std::array<QLabel*, 2> LabelCalibSlope{};

protected:
    void LoadValues(bool overEdits) override;
    FieldRule FieldOf(const QWidget* field) const override;
    std::vector<SaveField> SaveFields() const override;
    std::vector<QWidget*> PageFields(int page) const override;
    bool CheckBeforeStore() override;
    int PartnerRefusal(const QLineEdit* field, int& page) const override;
    bool CheckWaits(const QLineEdit* field) const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void LoadFormStrings();

    PHEditorRules::EditorSetup setup_;
};
