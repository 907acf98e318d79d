#pragma once
// The wait window of a log-in to the cellular unit: a turning clock (one
// picture every 400 ms), a status line and Cancel, which is also taken by Enter
// and Escape. The network tree is disabled while it is shown. Cancel ends the
// log-in at its next wait (CelvoxPI::CancelLogin).
#include <QDialog>
#include <QPixmap>
#include <QPointer>

#include <array>
#include <vector>

#include "links/CelvoxPI.h"

class QFrame;
class QLabel;
class QPushButton;
class QTimer;

class WaitCelvox : public QDialog {
    Q_OBJECT
public:
    // Language texts of the window.
    enum Texts : int { TxtCaption = 1610, TxtCancel = 1600 };
    static constexpr int ClockInterval = 400;

    // A child window of the main window, loaded at once: the clock shows the
    // pictures in turn, and the network tree (when there is one) is disabled
    // while the window is shown.
    WaitCelvox(QWidget* mainWindow, std::vector<QPixmap> clock, QWidget* networkTree);
    ~WaitCelvox() override;

    void Form_Load();
    void LoadFormStrings();
    void WaitTimer_Timer();
    void Form_Unload();
    void CmdCancel_Click();
    // The status line, sized to its text and centred in the panel.
    void SetStatus(const QString& text);

    QFrame* SSPanel1;
    QLabel* IdentifyDevLabel;
    QLabel* ClockImage;
    std::array<QPushButton*, 1> CmdCancel{};
    QTimer* WaitTimer;

protected:
    // Escape presses Cancel.
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void EnableNetworkTree(bool on);

    QWidget* main_;
    std::vector<QPixmap> clock_;
    QPointer<QWidget> networkTree_;
    int index_ = 0;
    bool unloaded_ = false;
};
