#pragma once
// The log lots window: the operator downloads the measurement log an
// instrument keeps in its memory, sees its lots, changes the logging interval,
// erases the log and opens a lot's samples. Modal, one open at a time, bound to
// one device slot. Its buttons follow LogDownloadState; the engine refreshes it
// once a second (LoadInformation), writes its status line and moves its gauge
// through the LogLotsWindow interface.
#include <QDialog>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "families/common/logs/LogData.h"
#include "families/common/logs/LogLotsFormBase.h"

class QLabel;
class QPushButton;

class LogLotsForm : public LogLotsFormBase, public LogData::LotsView {
    Q_OBJECT
public:
    static constexpr int16_t HelpContext = 70;
    enum Command { GetOrStop = 0, OpenLot = 1, ChangeInterval = 2, EraseLog = 3, CloseWindow = 4, HelpButton = 5 };

    // Loads the window for the device (its load steps run here).
    explicit LogLotsForm(int16_t deviceNo, QWidget* parent = nullptr);
    ~LogLotsForm() override;

    void MeasurementLogDownload();
    void LoadFormStrings();
    void InitLotsGrid();
    // The headings by the device's family and state (see InitLotsGrid).
    void SetLotsGridHeadings();
    void SetLogLotsButtons() override;
    void LoadInformation() override;

    // LogLotsWindow: what the engine asks of the window.
    void SetButtons() override { SetLogLotsButtons(); }
    // No question, its download running or not.
    void CloseForLostConnection() override;
    void ClearLogLotsGrid() override;
    void SelectLotRow(int row);
    void LogLotsGrid_Click(int row);
    void LogLotsGrid_DblClick(int row);
    void LogLotsCmd_Click(int index);

    // Button 0's mode: "1" Get, "2" Stop.
    std::string Tag() const;
    void SetTag(const std::string& tag);
    // The lot of LogLots a grid row stands for; 0 for the heading, the blank
    // rows and any row without a lot.
    int LotOfRow(int row) const;

    Platform::Grid& LogLotsGrid() { return Grid(); }

    std::array<QPushButton*, 6> LogLotsCmd{};
    QLabel* LogDataLotsLabel = nullptr;

    // Closes the window: with a question while a download runs, unless the
    // Close button has asked already.
    void reject() override;

private:
    bool AskStop();
    void Unload();

    std::vector<int> rowLots_;  // per grid row, the lot it stands for
    bool closingByCommand_ = false;
    bool unloaded_ = false;
};
