// The limits dialog of the graph: the lowest and highest value shown and the
// label decimals of each value axis Y1..Y4.
#pragma once

#include <QDialog>
#include <array>
#include <cstdint>

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class FrmLim : public QDialog {
    Q_OBJECT
public:
    explicit FrmLim(QWidget* parent = nullptr);

    int16_t DeviceNo = 0;

    QFrame* SSPanel1 = nullptr;
    std::array<QGroupBox*, 4> Frame1{};
    std::array<QLineEdit*, 8> Text1{};
    std::array<QLabel*, 4> MinLabel{};
    std::array<QLabel*, 4> MaxLabel{};
    std::array<QLabel*, 4> Label2{};
    std::array<QComboBox*, 4> Combo1{};
    QPushButton* Command1 = nullptr;  // OK
    QPushButton* Command2 = nullptr;  // Cancel

    // Reads the eight boxes into the axis ranges; true when every minimum
    // lies below its maximum.
    bool LeggiValoriMinimiMassimi();
    void SalvaDecimaliToIni();
    void LoadFormStrings();
    // Width of the dialog in twips for n columns.
    static int DialogWidthTwips(int columns);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Load();
    void Combo1Click(int column);
    void OkClick();
    void WriteBoxes(int axis);

    bool loading_ = false;
    bool loaded_ = false;
};
