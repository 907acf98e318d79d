#pragma once
// The modem status bar: a borderless one-line window across the top of the main
// window's client area, shown in remote-modem mode. It shows the line's state,
// the number being dialled, the redial count or the call time, and offers End
// Call; a click on its text opens the call statistics. Every routine does
// nothing in GPRS mode (CommMode 5).
#include <QWidget>

#include <array>
#include <cstdint>
#include <string>

#include "links/ModemBar.h"

class QLabel;
class QPushButton;

// What the bar needs of the main window.
class ModemBarHost {
public:
    virtual ~ModemBarHost() = default;
    virtual int MainWidthTwips() = 0;
    // The layout of the network window and the device windows (which places the bar).
    virtual void ArrangeNetworkWindow() = 0;
    // tmrMeasQuery and the idle-minute timer run from the bar's load to its unload.
    virtual void EnableModemTimers(bool on) = 0;
    // The call statistics dialog, modal over the bar.
    virtual void ShowCallDuration(QWidget* owner) = 0;
};

class ModemMsgForm : public QWidget, public ModemBarView {
    Q_OBJECT
public:
    ModemMsgForm(QWidget* parent, ModemBarHost& host);
    ~ModemMsgForm() override;

    // ModemBarView.
    void UpdateModemBar() override;
    void SetModemMsgButton(int16_t state) override;
    void DisableEndCall() override;
    void SetModemMsgLabelPosition() override;
    void SetLabelText(int label, const std::string& text) override;
    void ArrangeModemBar() override;
    int BottomTwips() const override;

    void SetModemMsgButtonPosition();
    void LoadFormStrings();

    // Events.
    void Form_Load();
    void Form_Unload();
    void CmdBtn_Click();
    void ModemMsgLabel_Click();

    std::array<QLabel*, 2> ModemMsgLabel{};
    QPushButton* CmdBtn = nullptr;  // index 2 of the form's buttons: End Call

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Escape presses End Call, the bar's cancel button.
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PaintLabels(uint32_t back, uint32_t text);
    ModemBarHost& host_;
    bool unloaded_ = false;
};
