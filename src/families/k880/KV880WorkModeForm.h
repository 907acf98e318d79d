#pragma once
// The question the log file viewer asks of a KV 880 workbook that holds
// records of more than one work mode: which records to open. The four choices
// (conductivity, TDS, concentration in %, in ppm) give the data sheet and the
// viewer's work mode of their row of KV880Code::WorkModes, handed back in
// LogViewerChoice. OK is offered once a choice is made; the
// window has no other way out.
#include <QDialog>

#include <array>
#include <string>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

class KV880WorkModeForm : public QDialog {
    Q_OBJECT
public:
    // typeOfDevice: the type code the viewer read from the workbook.
    explicit KV880WorkModeForm(const std::string& typeOfDevice, QWidget* parent = nullptr);

    void WorkModeCmdClick();

    QLabel* InfoLabel = nullptr;
    QLabel* QuestionLabel = nullptr;
    QGroupBox* WorkModeFrame = nullptr;
    std::array<QRadioButton*, 4> WorkModeOption{};
    QPushButton* WorkModeCmd = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void reject() override {}  // no way out but OK

private:
    std::string typeOfDevice_;
};

namespace KV880Code {
// The data sheet of a KV 880 log workbook the log file viewer opens, and its
// work mode: with records in two or more of the four data sheets the operator
// chooses in KV880WorkModeForm; with one, that sheet; with none, the first
// instrument-log sheet with records, in the order of KV880Code::WorkModes;
// else the first row's sample sheet and mode ("KV880EC$", 0).
std::string SheetFromFile(const std::string& workbook, int& workMode);
}  // namespace KV880Code
