#pragma once
// The advanced modem settings: the init string and the dial string, the hang-up
// policy and automatic redial, and the start of the modem autodetection. Opened
// from the general settings dialog; it changes the settings in memory on OK only
// (they reach the product ini and Network.mdb at exit).
#include <QDialog>

#include <array>
#include <cstdint>
#include <string>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class AdvanSet;

// The modem autodetection and its modem choice window; installed by the
// autodetection once it exists.
class ModemAutodetection {
public:
    virtual ~ModemAutodetection() = default;
    // Detects the installed modems; when at least one is found the operator
    // chooses in the modem choice window (which may fill the init string of the
    // dialog) and true is returned; false when none was found.
    virtual bool DetectAndChoose(AdvanSet& dialog) = 0;
};

class AdvanSet : public QDialog {
    Q_OBJECT
public:
    static constexpr int16_t HelpContext = 68;
    static constexpr int MaxStringLength = 100;
    static constexpr const char* DefaultInitString = "AT&FV1&D0&C1X3E0S7=120";
    static constexpr const char* DefaultDialString = "ATDT<Data phone number>";
    enum Texts : int {
        TxtCaption = 964,
        TxtDisconnectFrame = 4470,   // 4471..4473 the options
        TxtAutoRetryFrame = 4474,    // 4475, 4476 the options
        TxtInitFrame = 4477,
        TxtDialFrame = 4478,
        TxtSetDefault = 4479,        // 4479..4482 the first four buttons
        TxtAutodetect = 4485,
        TxtNoModem = 5218,
        TxtNoModemTitle = 5221,
    };
    enum Button : int { SetDefault = 0, RestorePrevious = 1, Ok = 2, Cancel = 3, Autodetect = 4 };

    // Loads the dialog over the general settings dialog (reference). The policy
    // and redial options are enabled only when that dialog has a remote
    // network over a modem chosen.
    AdvanSet(QWidget* parent, const QWidget* reference, bool remoteNetworkChosen);

    void LoadInformation();
    void SaveInformation();
    void AdvancedSetCmd_Click(int index);

    static void SetAutodetection(ModemAutodetection* detection);

    QGroupBox *DisconnectFrame = nullptr, *AutoRetryFrame = nullptr, *ModemInitFrame = nullptr,
              *DialStringFrame = nullptr;
    std::array<QRadioButton*, 3> DisconnectOption{};  // 0 hidden
    std::array<QRadioButton*, 2> AutoRetryOption{};
    QLineEdit *ModemInitText = nullptr, *DialStringText = nullptr;
    std::array<QPushButton*, 5> AdvancedSetCmd{};

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void LoadFormStrings();
    void ShowSettings(const std::string& init, const std::string& dial, int16_t policy, bool autoRetry);
};
