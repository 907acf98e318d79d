#pragma once
// The options dialog of a basic pH controller: which readings are polled and
// how often, the settings refresh, the keypad, the log columns and automatic
// logging with its sample delay and maximum number of samples.
#include <QDialog>

#include <array>
#include <cstdint>
#include <string>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QTabWidget;

class OptionPHForm : public QDialog {
    Q_OBJECT
public:
    // Loads the dialog for the device (the opener has set both beforehand).
    OptionPHForm(int16_t deviceNo, const std::string& deviceType, QWidget* parent = nullptr);

    int16_t DeviceNo = 0;
    std::string DeviceType;
    std::string strLastValue;

    void LoadInformation();
    void SaveInformation();
    void SetScrollbarStatus();
    void LoadFormStrings();
    void InitModelSettings();
    // The buttons: 0 OK, 1 Cancel, 2 Help.
    void CmdProgSetClick(int index);
    // The samples box got or lost the focus.
    void TextLogSamplesGotFocus();
    bool TextLogSamplesLostFocus();

    int16_t LoadedDelay = 0;
    bool InteractiveReady() const { return AskKeypad != 0; }

    QTabWidget* SSTabOptions = nullptr;
    QGroupBox* DisplayUpdateFrame = nullptr;
    QLabel* UpdateDelayLabel = nullptr;
    QLabel* LabelDelayValue = nullptr;
    QScrollBar* HScrollDisplaySet = nullptr;
    QLabel* LabelMinUpdateDelay = nullptr;
    QLabel* LabelMaxUpdateDelay = nullptr;
    std::array<QCheckBox*, 3> DisplayCheck{};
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
    std::array<QCheckBox*, 10> CheckSheetParameter{};
    QGroupBox* AutoLogFrame = nullptr;
    QCheckBox* CheckGetLog = nullptr;
    QLabel* SampleDelayLabel = nullptr;
    QLabel* LabelAutoLogDelay = nullptr;
    QScrollBar* HScrollLogDelay = nullptr;
    QLabel* LabelMinLogSample = nullptr;
    QLabel* LabelMaxLogSample = nullptr;
    QLabel* MaxSampleLabel = nullptr;
    QLineEdit* TextLogSamples = nullptr;
    std::array<QPushButton*, 3> CmdProgSet{};

protected:
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void Build();
    void CheckGetLogClick();
    void CheckKeypadClick();
    void CheckInstrSettingRequestClick();
    void ClearLogging();
    void SetLogControlsEnabled(bool on);
    void PutBackSamples();

    int16_t AskKeypad = 0;
    int16_t PrepareLog = 0;
};

namespace PHFamily {
// Shows the options dialog with the caption ending in captionSuffix; the caller
// has already refused disabled or silent devices.
void OpenOptionsWithSuffix(int16_t device, const std::string& captionSuffix);
}  // namespace PHFamily
