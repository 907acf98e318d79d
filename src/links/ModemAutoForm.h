#pragma once
// The modem choice window: the operator picks one of the detected modems
// (DetectedModems) and one of its init strings, checks or types its serial port
// and presses Set. The chosen init string followed by the modem's
// flow-control-off string goes into the advanced modem settings' init-string
// box, and the modem's port becomes ComPort and is selected in the general
// settings dialog's port list.
#include <QDialog>
#include <array>
#include <cstdint>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class ModemAutoForm : public QDialog {
    Q_OBJECT
public:
    static constexpr int16_t HelpContext = 73;
    static constexpr int MaxInitStringLength = 100;
    enum Texts : int {
        TxtCaption = 5210,
        TxtModelLabel = 5211,  // 5211..5214 the four labels
        TxtSet = 5215,
        TxtCancel = 5216,
        TxtPortUnknown = 5217,
        TxtNoModem = 5218,
        TxtPortFormatTitle = 5219,
        TxtTitle = 5221,
        TxtPortFormat = 5222,  // 5222..5226 the port-format message
        TxtNoPort = 5227,      // 5227, 5228 the question of Set without a port
    };
    enum Button : int { Set = 0, Cancel = 1 };

    // Loads the window over the advanced settings dialog (parent). initText is
    // its init-string box, portList the general settings dialog's port list and
    // keptPort the port that list selects again when Set finds no port (the one
    // Cancel of the general settings restores); mainWindow decides where the
    // window opens. The pointers may be null.
    ModemAutoForm(QWidget* parent, QLineEdit* initText, QComboBox* portList, int16_t keptPort,
                  const QWidget* mainWindow);

    void LoadFormStrings();
    void LoadModemInfo();
    void ChangeModemInfo(int index);
    // True when a port number can be taken from text: what follows its first
    // "COM" (any case), trimmed, begins with digits. text becomes that rest and
    // digits the leading digits.
    static bool CheckCOMPort(std::string& text, std::string& digits);
    // Takes the port typed into TBoxPort into the shown modem.
    void CheckCOMFormat(bool showMessage);
    void ModemAutoCmd_Click(int index);

    // The pointer was last moved over one of the two buttons.
    bool PointerOnButtons = false;

    QComboBox *CmbModel = nullptr, *CmbInitString = nullptr;
    QLineEdit *TBoxFlowControlOff = nullptr, *TBoxPort = nullptr;
    std::array<QPushButton*, 2> ModemAutoCmd{};
    std::array<QLabel*, 4> ModemInfo{};

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void Place(const QWidget* mainWindow);
    void ShowPortUnknown(bool locked);
    void SetPortBoxColour(bool windowText);
    void SelectPort(int port);
    void TBoxPort_GotFocus();
    void TBoxPort_LostFocus();

    QLineEdit* initText_;
    QComboBox* portList_;
    int16_t keptPort_;
};
