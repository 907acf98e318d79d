#pragma once
// The identification wait dialog: shown while a connect waits for the instrument
// to identify itself, with a running clock and the Cancel All button, which ends
// the connect and any batch of connects. It may be closed at any time.
#include <QDialog>

class QLabel;
class QPushButton;
class QTimer;

class WaitForm : public QDialog {
    Q_OBJECT
public:
    explicit WaitForm(int device, QWidget* parent = nullptr);
    ~WaitForm() override;

    // Shows the dialog for a connect of the device (one at a time) and returns it.
    static WaitForm* Open(int device);
    // The dialog shown, or null.
    static WaitForm* Current();
    // Closes the dialog shown, if any.
    static void CloseCurrent();

    QPushButton* CancelAllButton() const { return cancelAll_; }

public slots:
    // Cancel All: ends the connect and the batch; in the cellular-unit and GPRS
    // modes the unit's session ends too when no device answers.
    void CancelAll();

protected:
    // Closing the dialog (its title bar, Escape) is the same as Cancel All; the
    // program's own closing is not.
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void Tick();
    void UserClosed();
    bool closingByProgram_ = false;
    bool userClosed_ = false;

    QLabel* message_ = nullptr;
    QLabel* clock_ = nullptr;
    QPushButton* cancelAll_ = nullptr;
    QTimer* timer_ = nullptr;
    int frame_ = 0;
};
