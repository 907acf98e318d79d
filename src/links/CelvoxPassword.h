#pragma once
// The cellular unit's password: whether it is sent, and the password itself (at
// most 20 characters, each shown as "*"). OK stores both (CelvoxLinkPasswordOn,
// CelvoxLinkPassword; they reach NetConfig at exit) and ends the unit's log-in
// session, so that the next log-in starts from the unit's ready prompt. Enter
// presses Cancel, the default button; Escape does nothing; F1 opens its help.
#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

class CelvoxPassword : public QDialog {
    Q_OBJECT
public:
    // Language texts of the dialog.
    enum Texts : int { TxtCaption = 4747, TxtPasswordOn = 4748, TxtPasswordOff = 4749, TxtOk = 4755, TxtCancel = 4756 };
    static constexpr int16_t HelpContext = 80;
    static constexpr int MaxPasswordLength = 20;

    explicit CelvoxPassword(QWidget* parent = nullptr);
    ~CelvoxPassword() override;

    void LoadFormStrings();
    void LoadInformation();
    void ChkEnablePwd_Click();
    void OkCelvoxPwd_Click();
    void CancelCelvoxPwd_Click();

    QCheckBox* ChkEnablePwd;
    QLineEdit* CelvoxPasswordText;
    QPushButton* OkCelvoxPwd;
    QPushButton* CancelCelvoxPwd;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // Escape does nothing (there is no cancel key).
    void reject() override {}
};
