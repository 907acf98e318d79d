#pragma once
// The device window of a QMA analyzer: the shared device window with the
// analyzer's front panel (halogen, pH, temperature and mV readings, the
// controller-mode, message and measuring-state lines, four lamps) and its
// keypad (button 3 opens the settings editor, 4 and 6 page the active
// messages). The rules live in QMADisplay, QMAMessages and QMALogRecord; this
// class shows what they compute.
#include <string>

#include "families/common/window/DeviceWindowBase.h"
#include "families/qma/QMADisplay.h"
#include "families/qma/QMAMessages.h"

class DevQMA : public DeviceWindowBase {
    Q_OBJECT
public:
    explicit DevQMA(QWidget* parent = nullptr);

    // DeviceWindow
    bool valid(int paramIndex, std::string& pValue, int NrOfDevice, bool UpdateParamTable) override;
    void UpdateLedsStatus() override;
    void UpdateLCD() override;
    void NewLogRecord() override;
    void InitDevEngine(int device) override;
    void ShowTemperatureUnit(const std::string& unit) override;
    // The analyzer's keys work locally: the remote-keypad flag does not touch them.
    void ShowKeypadState(const std::string& caption, bool enabled) override;
    // An analyzer that stopped answering: dark lamps on a black panel
    // (UpdateLedsStatus) and an empty measuring-state line; its last readings
    // and message stay until it answers and is drawn again.
    void ShowLostConnection(bool shown) override;

    DevMenuState ValidatePopupMenu() const override;
    void KeypadClick(int i) override;

    // The panel's parts, each redrawn from the command table.
    void UpdateControllerMode();
    void UpdateMeasuringState();
    void UpdateErrorsAlarmsWarnings();
    void ShowErrorMessage();

    // The active messages of this analyzer (its own bit texts and position).
    QMAMessages& Messages() { return messages_; }
    const QMADisplay::Lamps& Lamps() const { return lamps_; }

    // The lamps by their names.
    QLabel* AlarmLEDShape = nullptr;
    QLabel* DosingLEDShape = nullptr;
    QLabel* DosingABShape = nullptr;
    QLabel* SysErrLEDShape = nullptr;

protected:
    void LoadPanel() override;
    std::vector<std::optional<std::string>> ComposeLogRow() override;
    std::string ModelText() const override;
    std::vector<std::string> GridItems(const std::vector<std::optional<std::string>>& row) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void ApplyColours();
    void SetLabelText(int label, const std::string& text);
    QMADisplay::FirmwareRule Rule() const;

    QMAMessages messages_;
    QMADisplay::Lamps lamps_;
    bool lost_ = false;
};
