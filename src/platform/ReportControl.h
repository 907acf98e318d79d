#pragma once
// The report control of a window that prints: the caller names the report file,
// the data files, the window title and size of the preview, the destination and,
// for a file, its name and type, then runs it. Failures come back as ReportError
// with the engine's numbers (482 printer, 20504 report file, 20514 output file,
// 20526 anything else).
#include <array>
#include <functional>
#include <string>

#include <QPointer>

#include "platform/ReportError.h"
#include "platform/ReportPreview.h"
#include "platform/Workbook.h"

class QWidget;

namespace Platform {

class ReportPreview;
struct ReportDocument;

enum ReportDestination : int { ReportToWindow = 0, ReportToPrinter = 1, ReportToFile = 2 };
enum ReportFileType : int { ReportFilePdf = 1, ReportFileText = 2, ReportFileSpreadsheet = 3 };

// The cell of the spreadsheet export for the text of a detail column, given
// the column's field name.
using ReportCellMaker = std::function<CellValue(const std::string& field, const std::string& text)>;

// A plain decimal number as a number, anything else as text.
CellValue PlainReportCell(const std::string& field, const std::string& text);

// Writes the spreadsheet export of a report: one sheet "Report" whose first row
// names the columns (their headings, else the fields' names) and one row per
// detail line, each cell made by `cell` (PlainReportCell when unset). Throws
// ReportError 20514 when the file cannot be written.
void WriteReportSpreadsheet(const ReportDocument& document, const std::string& path,
                            const ReportCellMaker& cell = {});

class ReportControl {
public:
    ReportControl();
    ~ReportControl();

    std::array<std::string, 4> DataFiles;  // entry 0 is the database the report reads
    std::string ReportFileName;            // as set; read back by the error messages
    std::string WindowTitle;
    int WindowWidth = 640;                 // pixels
    int WindowHeight = 480;
    int Destination = ReportToWindow;
    std::string PrintFileName;             // for ReportToFile
    int PrintFileType = ReportFileText;
    QWidget* WindowParent = nullptr;
    // Makes the cells of the spreadsheet export; unset: PlainReportCell.
    ReportCellMaker SpreadsheetCell;
    // Told about failures inside the preview window (its Print button).
    std::function<void(const ReportError&)> PreviewErrorHandler;

    // Action 1 runs the report; other values do nothing.
    void SetAction(int action);
    void Run();

    // Builds the report without showing or writing it.
    ReportDocument Build() const;
    // The layout file that is read for ReportFileName: the file itself, or the file
    // of that name in the folder's "reports" folder; empty when neither is there.
    std::string ResolvedReportFile() const;
    // The preview window of the last run to the window, while it is open.
    ReportPreview* Preview() const { return preview_.data(); }

private:
    QPointer<ReportPreview> preview_;
};

}  // namespace Platform
