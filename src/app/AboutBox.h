#pragma once
// The about box: the program's caption, its version and an OK button.
#include <QDialog>

class QLabel;
class QPushButton;

class AboutBox : public QDialog {
    Q_OBJECT
public:
    explicit AboutBox(QWidget* parent = nullptr);
    QLabel* lblTitle;
    QLabel* lblVersion;
    QPushButton* cmdOK;
};
