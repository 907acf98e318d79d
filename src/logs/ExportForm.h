#pragma once
// The export dialog of the log viewer and of the instrument-log windows: a
// single-sheet workbook (chosen when it opens) or a text file. The caller sets
// ExportCaller (3 the log viewer, 4 an instrument-log window) before showing it
// modally and reads ExportChoice after it closes: 1 workbook, 2 text file, 0
// cancelled (Cancel, Escape or the close box). ExportChoice is not reset
// before the dialog is shown.
#include <QDialog>

#include <array>
#include <cstdint>

class QGroupBox;
class QPushButton;
class QRadioButton;

extern int16_t ExportCaller;
extern int16_t ExportChoice;

class ExportForm : public QDialog {
    Q_OBJECT
public:
    static constexpr int16_t HelpContext = 71;

    // Loads the dialog: centred on the screen, captions by ExportCaller.
    explicit ExportForm(QWidget* parent = nullptr);

    void LoadFormStrings();
    void ExportCmd_Click();
    void CancelCmd_Click();

    QGroupBox* ExportFrame = nullptr;
    std::array<QRadioButton*, 2> ExportOption{};
    QPushButton* ExportCmd = nullptr;
    QPushButton* CancelCmd = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FitChoices();

    bool answered_ = false;
};
