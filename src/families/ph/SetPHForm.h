#pragma once
// The settings editor of a basic pH controller: a modal dialog of five pages
// showing one device's whole parameter set. Every settings control carries in
// its "Tag" property the command-table entry it edits, written by the model
// set-up at load; loading, checking and saving go through that Tag.
#include <QDialog>

#include <array>
#include <string>
#include <variant>

#include "families/common/StatusPanel.h"
#include "families/ph/Checking.h"
#include "families/ph/PHEditorRules.h"
#include "platform/ReportControl.h"
#include "registry/DeviceWindow.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

class SetPHForm : public QDialog, public SettingsWindow, public Checking::RelayControls {
public:
    explicit SetPHForm(int deviceNo, QWidget* parent = nullptr);
    ~SetPHForm() override;

    // SettingsWindow
    // Shows the command table's values; a field the operator changed and has not
    // yet sent (its entry marked 2) keeps the edit.
    void LoadInformation() override;
    void FillSettingsReport() override { PutPHSettings(DeviceNo); }
    QWidget* Widget() override { return this; }
    void SetStatus(const std::string& caption, int foreColour = -1) override;
    void EnableSet(bool enabled) override;

    // RelayControls: the relay fields as the dialog shows them.
    Checking::RelayTexts RelayControlTexts() const override;

    void InitModelSettings();
    // Checks every enabled field and the relay settings; stores the values into
    // the command table only when all pass. False shows the field's message.
    bool SaveInformation();

    // Field checks: the getting-focus and losing-focus steps of a field.
    void FieldFocusIn(QWidget* field);
    void FieldFocusOut(QWidget* field);
    // A click or key in a minimum field whose maximum is not a number.
    void MinFieldTouched(QWidget* minField);
    void SpinRelayOnTime(bool up);

    // The printable settings report of the device into SettingsLines, from its
    // command table, with the option texts of this editor's lists.
    void PutPHSettings(int deviceNo);

    // Tab order of the shown page: the tab strip, the page's fields, the buttons.
    void AdjustTabIndex();

    // Commands of the buttons CmdInstrumentID 0..6.
    void CmdSet();
    void CmdRequest();
    void CmdPrint();
    void CmdHelp();
    void CmdRefresh();
    void CmdSave();

    static int Tag(const QWidget* w);
    static void SetTag(QWidget* w, int entry);

    // Controls (named as the object names).
    QTabWidget* SSTabDevice = nullptr;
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
    std::array<QPushButton*, 7> CmdInstrumentID{};
    StatusPanel* StatusBarSSPanel = nullptr;

    // The report engine that shows the printed settings report; its preview
    // window belongs to this dialog.
    Platform::ReportControl SettingCrystalReport;

    static constexpr int HelpContextID = 17;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void BuildControls();
    void LoadValues(bool overEdits);
    void LoadFormStrings();
    void Unregister();
    void Mark(int entry);
    bool Marked(int entry) const;
    std::array<QWidget*, static_cast<int>(PHEditorRules::SaveControl::Count)> SaveOrder() const;

    PHEditorRules::EditorSetup setup_;
    std::variant<std::monostate, std::string, int> FocusValue;
    int CheckedEntry = 0;
    bool loading_ = false;
    bool registered_ = false;
};
