#pragma once
// The log data window: the samples of one lot of a downloaded instrument log,
// one grid row each (pH and temperature for a pH lot, mV for an ORP lot). At
// load the lot is expanded and stored in table MeasLogData, then read back into
// the grid. Its buttons export the samples to a workbook of their own or a text
// file, print their report and graph them.
#include <QDialog>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/ReportControl.h"

class QLabel;
class QPushButton;

namespace Platform {
class Grid;
}

class LogDataForm : public QDialog {
    Q_OBJECT
public:
    static constexpr int16_t HelpContext = 71;
    enum Command { Export = 1, Print = 2, GraphicLog = 3, CloseWindow = 4, HelpButton = 5 };

    // Loads the window for the lot of LogLots (its load steps run here).
    LogDataForm(int16_t deviceNo, int16_t lotNo, QWidget* parent = nullptr);
    ~LogDataForm() override;

    const int16_t DeviceNo;
    const int16_t LotNo;
    std::string MLogFileName;
    int16_t MLControlMode = 0;
    Platform::ReportControl MeasCrysRpt;

    void InitLogDataGrid();
    void LoadInformation();
    void FillLogDataGrid(int lot);
    void DisableLogCommands();
    void EnableLogCommands();
    void CmdLogFile_Click(int index);

    // Asks for the export workbook's name and prepares it as a fresh copy of
    // the template; "" when nothing is to be written.
    std::string SetMeasLogFileName();
    // The "Device$" row of an export workbook, CurrentMode 3 for a pH lot and
    // 4 otherwise; false after a failure, which has been reported.
    bool PutWorkModeInMeasLogSheet(int16_t deviceNo, int16_t controlMode, const std::string& fileName);
    // The workbook's "Device$" row holds CurrentMode 0 or 1: a device log.
    static bool IsKV41700MeasLogFile(const std::string& path);
    void SetMeasLogReportLocation();
    // The name a chosen export workbook gets: ".xlsx" after the file name's
    // part before its first "." unless the name holds ".xls" already.
    static std::string WorkbookFileName(const std::string& chosen);

    Platform::Grid& MLogDataGrid() { return *grid_; }
    // The rows read back from MeasLogData into the grid.
    int ShownSamples() const { return shown_; }

    QLabel* DevTypeLabel = nullptr;
    QLabel* DevModelLabel = nullptr;
    QLabel* LogRecNoLabel = nullptr;
    std::array<QPushButton*, 6> CmdLogFile{};  // 1..5

    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void WorkbookExport();
    void TextExport();
    void PrintReport();
    void ShowGraph();
    bool RunTextExport(const std::string& path);
    void TellFewerRows(int rows);
    void Unload();

    std::unique_ptr<Platform::Grid> grid_;
    bool stored_ = false;
    int shown_ = 0;
    bool unloaded_ = false;
};
