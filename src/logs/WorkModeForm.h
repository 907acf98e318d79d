#pragma once
// The log viewer's question for a workbook whose pH and ORP sample sheets both
// hold records: which of the two to show. It offers the model's sample sheets
// of work modes 0 (pH) and 1 (ORP), "pH" chosen at first; OK leaves the sheet
// in SelectedLogSheet and the mode in SelectedLogWorkMode. It has no Cancel
// and no close box: Esc and closing do nothing.
#include <QDialog>

#include <array>
#include <string>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

class WorkModeForm : public QDialog {
    Q_OBJECT
public:
    static constexpr int16_t HelpContext = 32;

    explicit WorkModeForm(const std::string& typeCode, QWidget* parent = nullptr);
    // Shows the dialog modally for a workbook of the type code.
    static void Choose(const std::string& typeCode);

    void LoadFormStrings();
    void WorkModeCmd_Click();
    // Esc and the close request leave the dialog up.
    void reject() override {}

    QLabel* InfoLabel = nullptr;
    QLabel* QuestionLabel = nullptr;
    QGroupBox* WorkModeFrame = nullptr;
    std::array<QRadioButton*, 2> WorkModeOption{};
    QPushButton* WorkModeCmd = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FitQuestion();
    std::string typeCode_;
    bool answered_ = false;
};
