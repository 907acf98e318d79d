#pragma once
// The general settings dialog: serial port, baud rate, network interface, log
// workbook naming at Connect All and the temperature unit. It edits the
// communication settings in memory; whatever way it closes, the serial port is
// closed and set to ComPort without reopening, the TCP link is closed and the
// cellular unit's link flags are cleared, so that the next connect opens the
// link afresh.
#include <QDialog>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/SerialPortList.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class OptionGroup;
namespace Platform { class SerialPort; }

// The port number Cancel restores: ComPort when the dialog loads, replaced by
// the chosen port at each click on Advanced settings (the modem detection
// dialog reads it).
extern int16_t SavedComPort;
// " 19200" is in the baud list (-1) or not (0).
extern int16_t Baud19200Listed;
// Set while the last step of LoadInformation sets the GPRS check box.
extern int16_t GenSettingsLoading;

// What the dialog reaches in the main window and the modem/cellular/TCP links.
// An empty hook does nothing, except where a default is noted.
struct GenSetFormLinks {
    // Menu::LoadGprsCallSetting. Default: GprsCall := "1" when [Internet]
    // GPRSCall of the product ini reads "1", else "0" (into GprsCall below).
    std::function<void()> LoadGprsCallSetting;
    // The main window's GprsCall. Defaults: the text below.
    std::function<std::string()> GetGprsCall;
    std::function<void(const std::string&)> SetGprsCall;
    std::string GprsCall = "0";
    // GprsModeFlag := value (-1 in mode 5, else 0) at the end of the load.
    std::function<void(int16_t)> SetGprsModeFlag;
    // CelvoxLoginActive := 0 (the port list gets the focus).
    std::function<void()> CancelCelvoxLogin;
    // CelvoxLoggedIn, CelvoxLoginActive and RemoteLineUp := 0 (unload).
    std::function<void()> ClearCelvoxLinkFlags;
    // CallStatistic::ResetCallTiming, Special::ArrangeModemBar,
    // Global::ArrangeNetworkWindow.
    std::function<void()> ResetCallTiming;
    std::function<void()> ArrangeModemBar;
    std::function<void()> ArrangeNetworkWindow;
    // TcpUI::CloseTcpLink. Default: the program's TCP client is closed when its
    // state is not closed.
    std::function<void()> CloseTcpLink;
    // The modem dialogs: AdvanSet, CallDuration, CelvoxPassword, shown modally
    // over the dialog. Empty: the operator is told that the dialog is not
    // available, and nothing opens.
    std::function<void(QWidget* owner)> ShowAdvanSet;
    std::function<void(QWidget* owner)> ShowCallDuration;
    std::function<void(QWidget* owner)> ShowCelvoxPassword;
};

class GenSetForm : public QDialog {
    Q_OBJECT
public:
    // Language text of the message shown by a button whose dialog is not there yet.
    static constexpr int TextDialogNotAvailable = 7975;
    static constexpr int16_t HelpContext = 44;

    static GenSetFormLinks& Links();

    // Loads the dialog (its load steps run here).
    explicit GenSetForm(QWidget* parent = nullptr);
    ~GenSetForm() override;

    // The port list: each number 1..16 that opens, shown with the device it
    // opens, then the serial devices present that no number reaches, each under
    // a free number; OK with one of those chosen writes its [Ports] key.
    void LoadAvailableCommPort();
    static int16_t CommPortAvailable(Platform::SerialPort& port);
    // The port number of the chosen entry (0 when none).
    int ChosenPort() const;
    void LoadInformation();
    void SaveInformation();
    void LoadFormStrings();
    void SetGenSettingsFormSize();
    void SetRemoteOptionControls(int16_t enable);

    // Event handlers.
    void CmdGenSetting_Click(int index);
    void OptionNetInterface_Click(int index);
    void optRemoteRS485_Click();
    void optRemoteGSMSupervisor_Click();
    void optInternetGPRS_Click();
    void chkStartGPRS_Click();
    void AdvancedSettingsCmd_Click();
    void CallDurationCmd_Click();
    void InterfacePwdCmd_Click();
    void ComCmbBox_GotFocus();
    void ComCmbBox_LostFocus();

    // Selecting in code (runs the reaction) and clearing (runs nothing).
    void SelectInterface(int index);
    void SelectRemoteRS485();
    void SelectRemoteGSMSupervisor();
    void SelectInternetGPRS();
    // chkStartGPRS := value (0 unchecked, 1 checked); its reaction runs when the value changes.
    void SetStartGPRS(int value);
    // The modem detection dialog sets the shown port (by its number).
    void SetComPortText(const std::string& text);

    // Controls, for the modem dialogs and the tests.
    QComboBox* ComCmbBox = nullptr;
    QComboBox* BaudCmbBox = nullptr;
    QGroupBox *LogFrame = nullptr, *TempFrame = nullptr, *COMFrame = nullptr, *BaudFrame = nullptr;
    QGroupBox *InterfaceFrame = nullptr, *LocalFrame = nullptr, *RemoteFrame = nullptr, *fraDialUP = nullptr;
    QGroupBox* fraInternetGPRS = nullptr;
    QLabel *ComPortlbl = nullptr, *BRlbl = nullptr;
    std::array<QRadioButton*, 2> LogFileNameOption{};
    std::array<QRadioButton*, 3> TempUnitOption{};  // 1 and 2 used
    std::array<QRadioButton*, 5> OptionNetInterface{};
    QRadioButton *optRemoteRS485 = nullptr, *optRemoteGSMSupervisor = nullptr, *optInternetGPRS = nullptr;
    QCheckBox* chkStartGPRS = nullptr;
    QPushButton *CallDurationCmd = nullptr, *AdvancedSettingsCmd = nullptr, *InterfacePwdCmd = nullptr;
    std::array<QPushButton*, 3> CmdGenSetting{};

protected:
    void done(int result) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void FormUnload();
    void EnablePortSettings(int16_t on);
    void EnableComSettings(int16_t on);
    void EnableBaudSettings(int16_t on);
    void ClearLocalInterfaces();
    void ClearRemoteOptions();
    void DisableRemoteOptions();
    void SetDialUpControls(int16_t dialUp);
    void SelectRemoteInterface(int16_t remoteRS485);
    void AddBaudRate19200();
    void RemoveBaudRate19200();
    void NotAvailable();
    std::string GprsCall() const;
    void SetGprsCall(const std::string& value);

    OptionGroup* interfaceGroup_ = nullptr;
    OptionGroup* dialUpGroup_ = nullptr;
    OptionGroup* gprsGroup_ = nullptr;
    OptionGroup* logGroup_ = nullptr;
    OptionGroup* tempGroup_ = nullptr;
    bool unloaded_ = false;
    // The entries of ComCmbBox, in its order.
    std::vector<Platform::PortEntry> ports_;
};
