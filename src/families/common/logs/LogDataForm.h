#pragma once
// The log data window of an instrument-log lot: the samples of one lot of a
// downloaded instrument log, one grid row each (pH and temperature for a pH
// lot, mV for an ORP lot). At load the lot is expanded and stored in table
// MeasLogData, then read back into the grid. Its buttons (LogDataFormBase)
// export the samples to the lot kind's sheet, print their report and graph them.
#include <cstdint>
#include <string>

#include "families/common/logs/LogDataFormBase.h"

class LogDataForm : public LogDataFormBase {
    Q_OBJECT
public:
    static constexpr int16_t HelpContext = 71;

    // Loads the window for the lot of LogLots (its load steps run here).
    LogDataForm(int16_t deviceNo, int16_t lotNo, QWidget* parent = nullptr);
    ~LogDataForm() override;

    const int16_t LotNo;
    int16_t MLControlMode = 0;  // the lot's kind: 0 pH, 1 ORP

    void InitLogDataGrid();
    void LoadInformation();
    void FillLogDataGrid(int lot);

    // The "Device$" row of an export workbook, CurrentMode 3 for a pH lot and
    // 4 otherwise; false after a failure, which has been reported.
    bool PutWorkModeInMeasLogSheet(int16_t deviceNo, int16_t controlMode, const std::string& fileName);
    void SetMeasLogReportLocation() override;

    Platform::Grid& MLogDataGrid() { return DataGrid(); }
    // The rows read back from MeasLogData into the grid.
    int ShownSamples() const { return shown_; }

protected:
    int RecordsShown() const override { return shown_; }
    std::string ExportSheet() const override;
    MeasLogWorkbook::DeviceRow ExportDeviceRow() const override;
    std::vector<std::vector<Platform::CellValue>> ExportRows() const override;
    void ExportWritten(int rows) override;
    std::string ReportReading() const override;
    void ShowGraph() override;
    void Unloading() override;

private:
    void TellFewerRows(int rows);

    bool stored_ = false;
    int shown_ = 0;
};
