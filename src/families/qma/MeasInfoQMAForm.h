#pragma once
// The analyzer's measurement-information window: modal, in the device's
// special-window slot. Opening it starts the exchange of the group's reads and
// shows a please-wait line; the engine's refresh calls LoadInformation once the
// exchange has ended, and the text is built then, once. The exchange also ends
// when the analyzer stops answering, refuses the group's last read or is no
// analyzer; the status line then says so and the text shows what was read.
// Enter and Esc press Help; only Close (or the close box) closes it.
#include <QDialog>

#include <array>
#include <cstdint>
#include <string>

#include "registry/DeviceWindow.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

class MeasInfoQMAForm : public QDialog, public SpecialWindow {
    Q_OBJECT
public:
    static constexpr int HelpContext = 127;

    // Opens for the device: the special-window slot taken, the exchange started.
    explicit MeasInfoQMAForm(int16_t deviceNo, QWidget* parent = nullptr);
    ~MeasInfoQMAForm() override;

    // SpecialWindow: once the exchange has ended, the text is built (once).
    void LoadInformation() override;
    // The engine's link state; while the analyzer answers, the end of a
    // failed exchange is told instead.
    void SetStatus(const std::string& caption, int foreColour = -1) override;
    QWidget* Widget() override { return this; }

    void LoadFormStrings();
    void ShowPleaseWaitMsg();
    void DisplayMeasurementInfo(int device);
    // 0 Help, 3 Close.
    void SpecialCmdClick(int index);

    int16_t DeviceNo = 0;
    QTabWidget* SpecialSSTab = nullptr;
    QPlainTextEdit* MeasureTextBox = nullptr;
    std::array<QPushButton*, 4> SpecialCmd{};
    QLabel* StatusBarSSPanel = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void done(int result) override;
    void closeEvent(QCloseEvent* e) override;

private:
    bool HandleKey(int key);
    void Release();
    // The text of the status line when the exchange ended without every answer.
    std::string OutcomeText() const;
    bool released_ = false;
    std::string linkCaption_ = " ";  // the engine's last word on the link
};
