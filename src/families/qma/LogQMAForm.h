#pragma once
// The analyzer's measurement-log window: the operator downloads the log the
// analyzer keeps (the last 24 hours or all of it), sees its days, one grid row
// each with its first and last time, records and remark, and opens the
// readings of a day or of a range of days (QMALogDataForm). The transfer runs
// in the analyzer code (QMA2XX) driven by the engine's timers; the engine
// refreshes the window once a second (LoadInformation) and writes its status
// line; the download moves the gauge and closes the window on an empty log.
#include <array>
#include <cstdint>
#include <string>

#include "families/common/logs/LogLotsFormBase.h"
#include "families/qma/QMA2XX/QMALogDownload.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class LogQMAForm : public LogLotsFormBase, public QMA2XX::LogQMAWindow {
    Q_OBJECT
public:
    static constexpr int16_t HelpContext = 122;
    enum Command { GetOrCancel = 0, ViewRecords = 1, EraseLog = 2, CloseWindow = 3, HelpButton = 4 };
    static constexpr int GaugeFull = 130;

    // Loads the window for the analyzer (its load steps run here).
    explicit LogQMAForm(int16_t deviceNo, QWidget* parent = nullptr);
    ~LogQMAForm() override;

    // Instrument Log Data: the transfer's tables cleared under the busy
    // pointer, then the window shown modally.
    static void Open(int16_t device, const std::string& captionSuffix);
    // The analyzer's log memory is being read, or the log pointer awaited.
    static bool TransferRunning();

    void QMAMeasurementLogDownload();
    void LoadFormStrings();
    void InitLogQMAGrid();
    void ClearLogQMAGrid();
    void SetLogQMAButtons();
    void SetLogFrameControls(bool enabled);
    void LoadInformation() override;

    // LogLotsWindow.
    void SetButtons() override { SetLogQMAButtons(); }
    // The analyzer was lost or every window closes: no question.
    void CloseForLostConnection() override;
    // QMA2XX::LogQMAWindow.
    int GaugeValue() const override;
    void SetGaugeValue(int value) override;
    void CloseWithoutAsking() override;

    void LogQMACmd_Click(int index);
    // The operator's selection of grid rows top..bottom with the left button
    // (other buttons only refresh the buttons).
    void LogQMAGrid_MouseUp(bool leftButton, int topRow, int bottomRow);
    void LogQMAGrid_DblClick(int row);

    // Button 0's mode: "1" Get, "2" a transfer was started from the window.
    std::string Tag() const;
    void SetTag(const std::string& tag);

    Platform::Grid& LogQMAGrid() { return Grid(); }

    std::array<QPushButton*, 5> LogQMACmd{};
    QGroupBox* LogOptionFrame = nullptr;
    std::array<QRadioButton*, 2> LogDownloadOption{};
    QGroupBox* LotsFrame = nullptr;
    QLabel* FirstLotLabel = nullptr;
    QLabel* LastLotLabel = nullptr;
    QLineEdit* FirstMaskBox = nullptr;
    QLineEdit* LastMaskBox = nullptr;

    // Closes the window: with a question while a transfer started here runs.
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool AskCancel(bool critical);
    void OpenDays(int firstDay, int lastDay);
    void Unload();

    bool unloaded_ = false;
};
