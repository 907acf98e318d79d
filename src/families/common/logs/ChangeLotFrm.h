#pragma once
// The lot interval dialog: the operator types a new logging interval of 1 to
// 60 minutes for the instrument's own log; OK sends "LOG" and the character of
// code 48 + minutes, and the log lots window waits for the answer.
#include <QDialog>

#include <array>
#include <cstdint>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

class ChangeLotFrm : public QDialog {
    Q_OBJECT
public:
    static constexpr int16_t HelpContext = 72;

    explicit ChangeLotFrm(int16_t deviceNo, QWidget* parent = nullptr);

    const int16_t DeviceNo;

    // The minutes a box text reads: its leading digits ("5_" 5; "__" and "_5" 0).
    static int ReadMinutes(const std::string& boxText);

    void ChangeLotCmd_Click(int index);

    QLabel* LogIntervalLabel = nullptr;
    QLineEdit* IntervalMaskEdBox = nullptr;
    std::array<QPushButton*, 2> ChangeLotCmd{};

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};
