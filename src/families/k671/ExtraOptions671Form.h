#pragma once
// The special-options dialog of a connected KV 671 controller: its active
// alarms, its event log (fetched with "EVF"; control is switched off around the
// request when it is on, and on again when the answer came), the manual
// commands (HOLD, cleaning start and stop, CPU reset) and, in the hidden debug
// mode, the privileged ones (write the serial number, clear the instrument's
// log, send a typed command). Save and Print
// report the alarms or the events ("Alarms.rpt", "Events.rpt").
#include <QDialog>

#include <array>
#include <cstdint>
#include <string>

#include "families/k671/ExtraOptions671View.h"
#include "platform/ReportControl.h"
#include "registry/DeviceWindow.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class StatusPanel;

class Special671Form : public QDialog, public SpecialWindow, public Special671View {
    Q_OBJECT
public:
    Special671Form(int16_t deviceNo, const std::string& deviceModel, QWidget* parent = nullptr);
    ~Special671Form() override;

    // SpecialWindow
    void LoadInformation() override;
    void SetStatus(const std::string& caption, int foreColour = -1) override;
    QWidget* Widget() override { return this; }
    // Special671View
    void SetLogRequestButton(int device) override;
    void DisplayLogRecords() override;
    void ShowControlStatus(const pH671Code::ControlStatusLabel& label) override;

    void LoadFormStrings();
    void InitModelSettings();
    void SetSpecialKeypad();
    void SetPrivilegedCmd();
    void DisplayActiveAlarms(int device);
    void SetHOLDBtnCaption();
    void ShowPleaseWaitMsg();
    // Appends the alarm report's rows to table Settings.
    void PutAlarmsIntoSettingsMDB();

    // The command buttons: Special671Cmd 0 HOLD, 1 start and 2 stop cleaning,
    // 3 Write, 4 Clear Log, 5 Send command, 6 Clear, 7 CPU reset; SpecialCmd 0
    // Events Log Request, 1 Save, 2 Print, 3 Close.
    void Special671CmdClick(int index);
    void SpecialCmdClick(int index);
    void TabClick(int tab);

    // The name a chosen export file is written under: a name without ".txt"
    // (in any case) gets the extension of its file-name part replaced by ".txt".
    static std::string ExportFileName(const std::string& chosen);

    int16_t DeviceNo = 0;
    std::string DeviceModel;
    int16_t HoldRequestPending = 0;

    QTabWidget* SpecialSSTab = nullptr;
    QListWidget* AlarmList = nullptr;
    QLabel* ActiveAlarmLabel = nullptr;
    QListWidget* LoggingRecList = nullptr;
    QLabel* LoggingRecordsLabel = nullptr;
    QLabel* AM671NoEventsLabel = nullptr;
    QLabel* ControlStatusLabelLabel = nullptr;
    QGroupBox* SpecialKeypadFrame = nullptr;
    QLabel* AdvCleaningLabel = nullptr;
    QGroupBox* PrivilegedFrame = nullptr;
    QLabel* SerNoLabel = nullptr;
    QLineEdit* SerNoMaskEdBox = nullptr;
    QLabel* MnemonicLabel = nullptr;
    QLineEdit* MnemonicText = nullptr;
    QLabel* ResponseLabel = nullptr;
    QPlainTextEdit* ResponseText = nullptr;
    std::array<QPushButton*, 8> Special671Cmd{};
    std::array<QPushButton*, 4> SpecialCmd{};
    StatusPanel* StatusBarSSPanel = nullptr;
    Platform::ReportControl EventsCrystalReport;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void EventsLogRequest();
    void SendTypedCommand();
    void SerialNumberChanged();
    std::string SerialDigits() const;
    // The privileged commands answer only in the hidden debug mode.
    bool Privileged() const;
    // Once the serial number written last has been read back: an instrument
    // that kept its own is told to the operator and its number shown again.
    void CheckSerialNumberWritten();
    void Report(bool print);
    void RunReport(int tab, bool print, const std::string& file);

    std::string serialWritten_;  // the number of the last Write, until read back
};

// Shows the dialog for the device modally (the family descriptor's opener).
void ShowSpecial671Form(int16_t device, const std::string& captionSuffix);
