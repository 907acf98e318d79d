#pragma once
// What the log data windows share (the samples of an instrument-log lot, the
// readings of an analyzer log's days): the device labels, the grid, the five
// buttons Export, Print, Graphic Log, Close and Help, and what they do alike.
// The samples are in table MeasLogData of Network.mdb when the window shows;
// Export writes them to a fresh copy of the workbook template (its Device row
// marks it as an export) or renders the window's report as a text file, Print
// shows the report in the preview. A window says which sheet, which columns,
// which report and which graph are its own.
#include <QDialog>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphs/GraphOpeners.h"
#include "logs/MeasLogWorkbook.h"
#include "platform/ReportControl.h"
#include "platform/Workbook.h"

class QLabel;
class QPushButton;

namespace Platform {
class Grid;
}

class LogDataFormBase : public QDialog {
    Q_OBJECT
public:
    enum Command { Export = 1, Print = 2, GraphicLog = 3, CloseWindow = 4, HelpButton = 5 };

    ~LogDataFormBase() override;

    const int16_t DeviceNo;
    std::string MLogFileName;
    Platform::ReportControl MeasCrysRpt;

    QLabel* DevTypeLabel = nullptr;
    QLabel* DevModelLabel = nullptr;
    QLabel* LogRecNoLabel = nullptr;
    std::array<QPushButton*, 6> CmdLogFile{};  // 1..5

    void CmdLogFile_Click(int index);
    // Export, Print and Graphic Log off; every button on (the first three only
    // while records are shown).
    void DisableLogFileCommands();
    void EnableLogFileCommands();
    // The report file and its data for Print and the text export.
    virtual void SetMeasLogReportLocation() = 0;

    // Asks for the export workbook's name and prepares it as a fresh copy of
    // the template; "" when nothing is to be written.
    std::string SetMeasLogFileName();
    static bool IsKV41700MeasLogFile(const std::string& path) { return MeasLogWorkbook::IsKV41700MeasLogFile(path); }
    static std::string WorkbookFileName(const std::string& chosen) { return MeasLogWorkbook::WorkbookFileName(chosen); }

    void reject() override;

protected:
    // The window's design: sizes in twips, the left of the buttons and of the
    // record count, the help context and the object names.
    struct Design {
        int width, height, gridWidth, buttonLeft, recordsLeft;
        int16_t helpContext;
        const char* name;
        const char* gridName;
    };
    LogDataFormBase(int16_t deviceNo, const Design& design, QWidget* parent);

    Platform::Grid& DataGrid() { return *grid_; }
    const Platform::Grid& DataGrid() const { return *grid_; }

    // The records the grid shows; none leaves Export, Print and Graphic Log off.
    virtual int RecordsShown() const = 0;
    // The export sheet of the records ("" when the device has none), the Device
    // row of the export, and the sheet's rows from MeasLogData.
    virtual std::string ExportSheet() const = 0;
    virtual MeasLogWorkbook::DeviceRow ExportDeviceRow() const = 0;
    virtual std::vector<std::vector<Platform::CellValue>> ExportRows() const = 0;
    // The buttons' captions, the language texts following `textBefore` ("&Export"
    // first), each drawn in a smaller type where it is longer than its button.
    void SetButtonCaptions(int textBefore);
    // The report layout of that name in the program folder, over Network.mdb.
    void PointReportAt(const std::string& reportName);
    // The graphed device: the window's device with its type, sub type, model and unit.
    Modulo3::GraphSubject DeviceGraphSubject() const;
    // After the export wrote this many rows. Default: nothing.
    virtual void ExportWritten(int rows);
    // The heading of the reading that the report names so ({ReportData.Reading}).
    // Default: none.
    virtual std::string ReportReading() const;
    virtual void ShowGraph() = 0;
    // While the window unloads. Default: nothing.
    virtual void Unloading();

    void keyPressEvent(QKeyEvent* event) override;
    // Leaves the device record (once); a window calls it from its destructor too.
    void Unload();

private:
    void WorkbookExport();
    void TextExport();
    void RunTextExport(const std::string& path);
    void PrintReport();

    std::unique_ptr<Platform::Grid> grid_;
    int16_t helpContext_;
    bool unloaded_ = false;
};
