#pragma once
// The network settings dialog: the devices of one location (bus address,
// password, configured, enabled, automatic logging), one slot at a time, saved to
// table Network after each update; Clean Database deletes the location's network.
// The address list DevicesAddress, on which every duplicate-address check runs,
// lives as long as the program and is also used by the command-line provisioning
// without the dialog being shown.
#include <QDialog>

#include "registry/LocationsSettingForm.h"
#include <array>
#include <cstdint>
#include <functional>
#include <string>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class DialogGrid;


struct NetworkSettingFormLinks {
    // Menu::EnableDeviceMenu, when the dialog closes.
    std::function<void()> EnableDeviceMenu;
    // The screen height in twips (0 when it cannot be read). Default: the
    // primary screen's.
    std::function<int()> ScreenHeightTwips;
};

class NetworkSettingForm : public QDialog, public LocationsWatcher {
    Q_OBJECT
public:
    static constexpr int16_t HelpContext = 11;
    static NetworkSettingFormLinks& Links();

    // Entry n (1..31): the bus address of device slot n as the dialog knows it;
    // 100 none; entry 0 unused.
    static std::array<int16_t, 32> DevicesAddress;
    static void LoadAddressSettings();
    static int16_t AddressAlreadyExist(int16_t address, int16_t device);
    // Throws std::out_of_range for a device outside 0..31.
    static void SetDevicesAddressValues(int16_t device, int16_t address);
    // The dialog while it is loaded, else null.
    static NetworkSettingForm* LoadedForm();

    // Loads the dialog (its load steps run here).
    explicit NetworkSettingForm(QWidget* parent = nullptr);
    ~NetworkSettingForm() override;

    void LoadInfoIntoCombo();
    // LocationsWatcher: the locations dialog over this one unloaded.
    void LocationsChanged() override { LoadInfoIntoCombo(); }
    int16_t EditedDeviceNo = 1;

    // Event handlers.
    void LocationCombo_Click();
    void AddCmd_Click();
    void NetworkGrid_MouseDown();
    void MoveCmd_Click(int index);
    bool AddressText_LostFocus();
    bool PasswordText_LostFocus();
    void CmdUpdate_Click();
    void EmptyCmd_Click();
    void CmdClose_Click();

    // Procedures.
    void LoadNetworkGrid();
    void SelectGridRow(int n);
    void LoadDeviceControls(int n);
    void EnableDeviceControls();
    void DisplayRow(int n);
    static std::string LoadAddressString(int16_t address);
    static std::string LoadDBBoolRecStrings(int16_t flag);

    // Controls.
    QGroupBox* LocationFrame = nullptr;
    QLabel *SelLocationLabel = nullptr, *DescriptionLabel = nullptr;
    QComboBox* LocationCombo = nullptr;
    QLineEdit* DescriptionText = nullptr;
    QPushButton* AddCmd = nullptr;
    QLabel *LabelDevNo = nullptr, *InstrIDLabel = nullptr;
    QGroupBox* DescriptionFrame = nullptr;
    QLabel *DevTypeLabel = nullptr, *UserTypeLabel = nullptr, *DevModelLabel = nullptr, *UserModelLabel = nullptr;
    QLabel *AddressLabel = nullptr, *GenPwdLabel = nullptr;
    QLineEdit *AddressText = nullptr, *PasswordText = nullptr;
    QCheckBox *ConfigCheck = nullptr, *EnabledCheck = nullptr, *AutoLogCheck = nullptr;
    std::array<QPushButton*, 4> MoveCmd{};
    QPushButton *CmdUpdate = nullptr, *CmdClose = nullptr, *EmptyCmd = nullptr;
    DialogGrid* NetworkGrid = nullptr;

protected:
    void done(int result) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void LoadFormStrings();
    void InitGridHeader();
    void SetLocationControlsEnabled(bool on);
    int GetNetRowToSelect() const;
    std::string DeviceCells(int n) const;
    bool SmallScreen() const;
    void FormUnload();

    bool unloaded_ = false;
    bool inFieldCheck_ = false;
};
