#pragma once
// The options dialog every family shows for a device: which readings are
// polled and how often, the settings refresh, the keypad, the log columns and
// automatic logging with its sample delay, its workbook and its maximum number
// of samples. A family names its readings and columns and adds what its models
// have of their own (InitModelSettings); the rest works alike. The interactive
// steps (the keypad question, choosing a workbook) are armed by the first paint.
#include <QDialog>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "registry/DeviceRecord.h"
#include "registry/FamilyDescriptor.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QTabWidget;

struct OptionsDescription {
    // A polled reading: its caption (language text, or the literal when 0),
    // the record's request flag and its command-table entry (0: reading k is
    // entry k).
    struct Reading {
        int text;
        const char* literal;
        int16_t DeviceRecord::*request;
        int entry = 0;
    };
    const char* objectName;
    std::vector<Reading> readings;
    // The log columns: the family's one table, which its log grid reads too.
    std::vector<Registry::LogOptionColumn> columns;
    int helpContext;
    // The sample delay in minutes, 3..120 (the record's LogTime holds seconds),
    // rather than in seconds from the display period up to 180.
    bool logDelayInMinutes = false;
    // The keypad frame is offered.
    bool keypad = true;
    // The frame that reads the instrument's settings again every few minutes.
    bool settingsRefresh = true;
    // The frame that enables the manual commands (the record's SpecialKeypad),
    // in the place of the settings refresh.
    bool manualCommands = false;
    // The last ticked log column cannot be cleared (text 4205).
    bool keepOneColumn = false;
    // The captions of the keypad box and of OK, Cancel and Help.
    int keypadText = 143;
    std::array<int, 3> buttonTexts{1410, 1411, 1412};
    // The order in which the Tab key visits the log columns; none: by index.
    std::vector<int> columnTabOrder;
};

class OptionsDialogBase : public QDialog {
    Q_OBJECT
public:
    // Builds the dialog for the device; the family's constructor then runs Load().
    OptionsDialogBase(int16_t deviceNo, const std::string& deviceType, const OptionsDescription& description,
                      QWidget* parent = nullptr);

    int16_t DeviceNo = 0;
    std::string DeviceType;
    std::string strLastValue;

    void LoadInformation();
    void SaveInformation();
    void SetScrollbarStatus();
    void LoadFormStrings();
    // The order of the Tab key: the tab strip, the controls of the page shown
    // (the display delay, the readings, the keypad, the settings refresh and
    // the manual commands; or the log columns, automatic logging, the sample
    // delay and the samples box), then OK, Cancel and Help. Both scroll bars
    // take the focus and move by the arrow and page keys.
    void AdjustTabIndex();
    // The buttons: 0 OK, 1 Cancel, 2 Help.
    void CmdProgSetClick(int index);
    // The samples box got or lost the focus.
    void TextLogSamplesGotFocus();
    bool TextLogSamplesLostFocus();

    int16_t LoadedDelay = 0;
    static constexpr int MinLogMinutes = 3, MaxLogMinutes = 120;
    bool InteractiveReady() const { return AskKeypad != 0; }

    QTabWidget* SSTabOptions = nullptr;
    QGroupBox* DisplayUpdateFrame = nullptr;
    QLabel* UpdateDelayLabel = nullptr;
    QLabel* LabelDelayValue = nullptr;
    QScrollBar* HScrollDisplaySet = nullptr;
    QLabel* LabelMinUpdateDelay = nullptr;
    QLabel* LabelMaxUpdateDelay = nullptr;
    std::vector<QCheckBox*> DisplayCheck;
    QGroupBox* DevAddressFrame = nullptr;
    QLabel* Address485Label = nullptr;
    QLabel* LabelRS485Address = nullptr;
    QGroupBox* FrameKeypad = nullptr;
    QCheckBox* CheckKeypad = nullptr;
    QGroupBox* InstrSetReqFrame = nullptr;
    QCheckBox* CheckInstrSettingRequest = nullptr;
    QLabel* LabelSettingRequest = nullptr;
    QLabel* MinutesLabel = nullptr;
    QScrollBar* HScrollInstrSetRequest = nullptr;
    QLabel* LabelMinInstrSetting = nullptr;
    QLabel* LabelMaxInstrSetting = nullptr;
    std::vector<QCheckBox*> CheckSheetParameter;
    QGroupBox* AutoLogFrame = nullptr;
    QCheckBox* CheckGetLog = nullptr;
    QLabel* SampleDelayLabel = nullptr;
    QLabel* LabelAutoLogDelay = nullptr;
    QScrollBar* HScrollLogDelay = nullptr;
    QLabel* LabelMinLogSample = nullptr;
    QLabel* LabelMaxLogSample = nullptr;
    QLabel* MaxSampleLabel = nullptr;
    QLineEdit* TextLogSamples = nullptr;
    // "Rows every 60 s": shown when the device's polling is slower than the
    // sample delay chosen (its display delay, or the floor the other open
    // windows put under its period), so the rows come that much apart.
    QLabel* LabelRealLogDelay = nullptr;
    std::vector<QPushButton*> CmdProgSet;
    QGroupBox* ManualCmdFrame = nullptr;        // with manualCommands
    QCheckBox* CheckSpecialKeypad = nullptr;

protected:
    // The load: scroll bars, captions, the record's values, the keypad frame
    // and the family's model set-up; the dialog is placed on the screen.
    void Load();
    // What the device's model has of its own (a family's boxes it lacks).
    virtual void InitModelSettings();
    // OK, after the dialog's values were written into the record: what the
    // family does with them before the database is written.
    virtual void ApplySaved();

    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void Build();
    void CheckGetLogClick();
    void CheckKeypadClick();
    void CheckInstrSettingRequestClick();
    void ClearLogging();
    // Shows the period the rows will really come at, when it is longer than the delay.
    void ShowRealLogDelay();
    void SetLogControlsEnabled(bool on);
    void PutBackSamples();
    void ShowLogColumns();
    // The command-table entry of reading i.
    size_t ReadingEntry(size_t i) const;
    // A log column box changed: the last ticked one is ticked again.
    void SheetParameterChanged(int index);

    OptionsDescription description_;
    int16_t AskKeypad = 0;
    int16_t PrepareLog = 0;
    // The samples box refused what it held when it lost the focus last.
    bool samplesRefused_ = false;
    // The samples box had the focus, or its text is no longer the one loaded:
    // only then does OK check it (a stored count above the box's limit that
    // the operator never touched is stored again as it is).
    bool samplesTouched_ = false;
    QString loadedSamples_;
};

// Shows a family's options dialog modally with the caption ending in
// captionSuffix (the opener of a family's descriptor).
template <class Dialog>
void ShowOptionsDialog(int16_t device, const std::string& captionSuffix) {
    Dialog dialog(device, Devices.at(static_cast<size_t>(device)).DeviceType);
    dialog.setWindowTitle(dialog.windowTitle() + QString::fromStdString(captionSuffix));
    dialog.exec();
}
