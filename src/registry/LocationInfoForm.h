#pragma once
// The location information dialog: the stored name, description, data phone
// number and master device number of the location of the network tree's
// selected row, read only.
#include <QDialog>
#include <cstdint>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class LocationInfoForm : public QDialog {
    Q_OBJECT
public:
    static constexpr int16_t HelpContext = 1;

    // Loads the dialog (its load steps run here).
    explicit LocationInfoForm(QWidget* parent = nullptr);

    void LoadFormStrings();
    void LoadInfoIntoControls();
    void CmdClose_Click();

    QGroupBox* Frame1 = nullptr;
    QLabel *LabelNameInfo = nullptr, *LabelDescrInfo = nullptr, *LabelPhoneInfo = nullptr, *LabelMasterInfo = nullptr;
    QLabel* LabelIPWebAddressInfo = nullptr;
    QLineEdit *NameInfoText = nullptr, *DescrInfoText = nullptr, *PhoneInfoText = nullptr, *MasterInfoText = nullptr;
    QLineEdit* AddressInfoText = nullptr;
    QPushButton* CmdClose = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
