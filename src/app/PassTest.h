/*
 * Declares a modal dialog that its owner runs with exec() and then questions through Result(),
 * which stays Waiting until an entry is accepted, attempts run out or the dialog is dismissed.
 */
#pragma once
// Asks for the program password at start-up. Six wrong entries end the program.
#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class PassTest : public QDialog {
    Q_OBJECT
public:
    enum class Outcome { Waiting, Accepted, Cancelled, TooManyAttempts };
    static constexpr int MaxAttempts = 6;

    explicit PassTest(QWidget* parent = nullptr);

    Outcome Result() const { return outcome_; }

    void cmdOK_Click();
    void cmdCancel_Click();

    QLabel* lblPrompt;
    QLineEdit* txtPassword;
    QCheckBox* chkRemember;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

private:
    Outcome outcome_ = Outcome::Waiting;
    // Nothing resets this count, so the attempts belong to one dialog object.
    int wrong_ = 0;
};
