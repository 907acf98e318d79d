#pragma once
// Sends a configuration string to the modem command by command (typically one
// that prepares the remote site's modem) and reports whether every command was
// accepted. Changes no setting: an edited text is sent once and forgotten.
#include <QDialog>

#include <cstdint>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class ModemConfig : public QDialog {
    Q_OBJECT
public:
    static constexpr int16_t HelpContext = 68;
    enum Texts : int {
        TxtCaption = 3460,
        TxtIntended = 3461,
        TxtConfigString = 3462,
        TxtConfigure = 3463,
        TxtCancel = 3464,
        TxtPleaseWait = 3465,
        TxtRefused = 3466,
        TxtAccepted = 3468,
    };

    explicit ModemConfig(QWidget* parent);

    void ConfigureCmd_Click();
    void CancelCmd_Click();
    void Form_DblClick();

    QLabel *IntendedLabel = nullptr, *ConfigCmdLabel = nullptr, *PleaseWaitLabel = nullptr;
    QPlainTextEdit* ModemConfigText = nullptr;
    QPushButton *ConfigureCmd = nullptr, *CancelCmd = nullptr;

    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};
