#pragma once
// The call statistics dialog: the duration of the last call and the total since
// the last reset, with the date of that reset, and the reset itself.
#include <QDialog>

class QLabel;
class QPushButton;

class CallDuration : public QDialog {
    Q_OBJECT
public:
    static constexpr int16_t HelpContext = 69;
    enum Texts : int {
        TxtCaption = 960,
        TxtLastCall = 961,
        TxtTotalSince = 962,
        TxtResetTitle = 4490,
        TxtResetAsk = 4491,
        TxtClose = 4492,
        TxtReset = 4493,
    };

    // Loads the dialog, centred over the main window (reference).
    CallDuration(QWidget* parent, const QWidget* mainWindow);

    void LoadFormStrings();
    void LoadInformation();
    void ResetCallCounterCmd_Click();
    void CloseCmd_Click();

    QLabel *LastCallLabel = nullptr, *LastCallDurValue = nullptr;
    QLabel *TotalCallDurationLabel = nullptr, *TotalCallDurValue = nullptr;
    QPushButton *CloseCmd = nullptr, *ResetCallCounterCmd = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
