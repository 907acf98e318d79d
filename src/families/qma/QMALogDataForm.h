#pragma once
// The readings of a range of days of an analyzer's downloaded log: decoded
// when the window loads, stored in table MeasLogData of Network.mdb and shown
// one grid row each, in the columns of the analyzer's group (the halogen; pH
// and temperature from the QMA27 on, the QMA29 as the QMA27; mV on the QMA28).
// Its buttons (LogDataFormBase) export the stored readings to the group's
// "ML" sheet of a workbook or to a text file, print their report and graph
// them; what the table holds is what all of them show.
#include <cstdint>
#include <string>

#include "families/common/logs/LogDataFormBase.h"

class QLabel;

class QMALogDataForm : public LogDataFormBase {
    Q_OBJECT
public:
    static constexpr int16_t HelpContext = 125;

    // Loads the window for days firstDay..lastDay of the listed log.
    QMALogDataForm(int16_t deviceNo, int16_t firstDay, int16_t lastDay, QWidget* parent = nullptr);
    ~QMALogDataForm() override;

    const int16_t firstDayNo;
    const int16_t lastDayNo;
    // The readings stored in MeasLogData, plus one.
    int16_t LogRecCounter = 1;

    void LoadFormStrings();
    void InitQMALogDataGrid();
    void LoadInformation();
    void LoadLotsFromQMABufferIntoMeasLogTable(int16_t startDayNo, int16_t endDayNo);
    void LoadLotsIntoQMALogDataGrid(int16_t firstDay, int16_t lastDay);
    void SetMeasLogReportLocation() override;
    // The graph model filled from MeasLogData; false when a reading could not be read.
    bool LeggiTabellaXlsFromQMABuffer();

    Platform::Grid& QMALogDataGrid() { return DataGrid(); }
    QLabel* StatusBarSSPanel = nullptr;

protected:
    int RecordsShown() const override { return shown_; }
    std::string ExportSheet() const override;
    MeasLogWorkbook::DeviceRow ExportDeviceRow() const override;
    std::vector<std::vector<Platform::CellValue>> ExportRows() const override;
    void ShowGraph() override;

private:
    int shown_ = 0;
};
