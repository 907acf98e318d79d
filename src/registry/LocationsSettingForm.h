#pragma once
// The locations dialog: the list of sites, edited one at a time (name,
// description, data phone number, master device number); every change is saved
// at once to table Location, and the location's rows of table Network follow a
// rename or a delete.
#include <QDialog>

#include <array>
#include <cstdint>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;
class DialogGrid;

// -1 while the network settings dialog is open (it sets the flag); the
// locations dialog over it deletes nothing.
extern int16_t NetworkDialogOpen;

// A dialog that the locations dialog is opened over and that shows the
// locations (the network settings dialog): told when the locations dialog
// unloads, so that it shows them anew.
class LocationsWatcher {
public:
    virtual ~LocationsWatcher() = default;
    virtual void LocationsChanged() = 0;
};

class LocationsSettingForm : public QDialog {
    Q_OBJECT
public:
    static constexpr int16_t HelpContext = 2;

    // Loads the dialog (its load steps run here).
    explicit LocationsSettingForm(QWidget* parent = nullptr);
    ~LocationsSettingForm() override;

    // Entry k (1..100): the Name of Locations slot k as the dialog knows it.
    std::array<std::string, 101> LocationNames;
    // The location number shown: 1..99; 0 after a click on the empty grid row.
    int16_t SelectedLocationNo = 1;

    int16_t LocationAlreadyExist(const std::string& name, int16_t slot) const;
    void LoadFormStrings();
    void LoadLocationNames();
    void InitGridHeader();
    void ShowRow(int n);

    // Event handlers.
    void LocationGrid_Click();
    void MoveCmd_Click(int index);
    bool LocNameText_LostFocus();
    bool LocPhoneText_LostFocus();
    bool MasterDevText_LostFocus();
    void CmdUpdate_Click();
    void CmdDelete_Click();
    void CmdEmpty_Click();
    void CmdClose_Click();

    // Procedures.
    void LoadLocationGrid();
    void SelectGridRow(int n);
    void LoadLocationControls(int n);
    void EnableLocationControls();
    static std::string GetPhoneCellText(const std::string& name, const std::string& phone);
    static std::string GetMasterCellText(const std::string& name, int16_t masterNo);

    // Controls.
    QLabel *LabelSelLoc = nullptr, *SelLocNameLabel = nullptr, *LabelLocName = nullptr, *LabelLocDescription = nullptr;
    QLabel *LabelLocPhone = nullptr, *LabelMasterDev1 = nullptr, *LabelMasterDev2 = nullptr, *LabelLocAddress = nullptr;
    QLineEdit *LocNameText = nullptr, *LocDescrText = nullptr, *LocPhoneText = nullptr, *MasterDevText = nullptr;
    QLineEdit* LocAddressText = nullptr;
    std::array<QPushButton*, 4> MoveCmd{};
    QPushButton *CmdUpdate = nullptr, *CmdClose = nullptr, *CmdDelete = nullptr, *CmdEmpty = nullptr;
    DialogGrid* LocationGrid = nullptr;

protected:
    void done(int result) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void FormUnload();
    void ClearAllSlots();

    bool unloaded_ = false;
    bool inFieldCheck_ = false;
};
