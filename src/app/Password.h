#pragma once
// Sets the program password at the first run, or changes it later (the current
// password, or the day's service code, is asked first).
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class Password : public QDialog {
    Q_OBJECT
public:
    enum class Mode { FirstRun, Change };

    explicit Password(Mode mode, QWidget* parent = nullptr);

    bool Saved() const { return saved_; }

    void cmdOK_Click();
    void cmdCancel_Click();

    QLabel* lblOld;
    QLineEdit* txtOld;
    QLineEdit* txtNew;
    QLineEdit* txtConfirm;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Mode mode_;
    bool saved_ = false;
};
