// The log viewer's grid: the captions and widths of a model's layout, the
// records of the shown sheet, their count, and the remark the operator writes
// on a record.
#include "logs/LogFile.h"

#include <QLabel>
#include <QTableWidget>

#include "engine/Trace.h"
#include "logs/DeviceLogFiles.h"
#include "logs/LogCells.h"
#include "logs/LogFileTexts.h"
#include "logs/LogLinks.h"
#include "logs/LogSheetCheck.h"
#include "logs/RecordCountText.h"
#include "platform/MessageBox.h"
#include "registry/FamilyDescriptor.h"
#include "services/FormatMessage.h"
#include "services/LanguageTexts.h"

namespace {

using namespace LogViewer;
namespace Txt = LogFileTexts;
namespace Caption = Registry::LogCaption;

}  // namespace

std::string LogFile::CaptionText(int caption, const char* suffix) const
{
    std::string text;
    switch (caption) {
    case Caption::Temperature:
        text = LanguageTexts(Txt::Temperature) + " (" + LogLinks::Current().TempUnitText() + ")";
        break;
    case Caption::HalogenName: text = LanguageTexts(Txt::HalogenName - SubTypeOfDevice); break;
    case Caption::HalogenSetPoint: text = LanguageTexts(Txt::HalogenSetPoint - SubTypeOfDevice); break;
    default: text = LanguageTexts(caption); break;
    }
    return text + (suffix ? suffix : "");
}

const Registry::LogViewLayout* LogFile::LayoutFor(const Registry::FamilyModel& model, int workMode) const
{
    const int key = model.View.ModeFromFile ? currentModeOfFile_ : workMode;
    const Registry::LogViewLayout* any = nullptr;
    for (const Registry::LogViewLayout& l : model.View.Layouts) {
        if (l.Mode == key) return &l;
        if (l.Mode == Registry::LogViewLayout::AnyMode && !any) any = &l;
    }
    return any;
}

namespace {

// The columns from the fourth on that a layout lays out: caption, text after it, width.
struct LaidColumn {
    int caption;
    const char* suffix;
    int width;
};

std::vector<LaidColumn> LaidColumns(const Registry::FamilyModel& model, const Registry::LogViewLayout& layout)
{
    std::vector<LaidColumn> out;
    if (layout.HeaderColumns)
        for (size_t i = 2; i < model.Log.Header.size(); ++i)
            out.push_back({model.Log.Header[i].Caption, "", model.Log.Header[i].Hidden ? 1 : 1250});
    for (const Registry::LogViewColumn& c : layout.Columns) out.push_back({c.Caption, c.Suffix, c.Width});
    return out;
}

int LayoutCols(const Registry::FamilyModel& model, const Registry::LogViewLayout& layout)
{
    return layout.Cols ? layout.Cols : 3 + static_cast<int>(LaidColumns(model, layout).size());
}

}  // namespace

void LogFile::InitGridHeader(const std::string& typeCode, int workMode)
{
    LogGrid.SetRow(0);
    LogGrid.SetVisible(true);
    if (LogGrid.Cols() < 3) LogGrid.SetCols(3);
    LogGrid.SetColWidth(0, 600);
    LogGrid.SetTextMatrix(0, 0, LanguageTexts(Txt::RecordNo));
    LogGrid.SetColWidth(1, 1300);
    LogGrid.SetTextMatrix(0, 1, LanguageTexts(Txt::Date));
    LogGrid.SetColWidth(2, 1300);
    LogGrid.SetTextMatrix(0, 2, LanguageTexts(Txt::Time));
    const Registry::FamilyModel* model = Registry::ModelOfCode(typeCode);
    const Registry::LogViewLayout* layout = model ? LayoutFor(*model, workMode) : nullptr;
    if (layout) {
        LogGrid.SetCols(LayoutCols(*model, *layout));
        LogGrid.SetColWidth(1, layout->DateTimeWidth);
        LogGrid.SetColWidth(2, layout->DateTimeWidth);
        int c = 3;
        for (const LaidColumn& col : LaidColumns(*model, *layout)) {
            if (c >= LogGrid.Cols()) break;
            LogGrid.SetColWidth(c, col.width);
            LogGrid.SetTextMatrix(0, c, CaptionText(col.caption, col.suffix));
            ++c;
        }
    }
    LogGrid.SetHighLight(false);
}

bool LogFile::FillGrid(int16_t device, const std::string& typeCode, const std::string&, const std::string& path)
{
    if (LogGrid.Rows() > 2) LogGrid.SetRows(2);
    LogGrid.SetHighLight(false);
    const Registry::FamilyModel* model = Registry::ModelOfCode(typeCode);
    const Registry::LogViewLayout* layout = model ? LayoutFor(*model, WorkMode) : nullptr;
    int positions = 0;
    if (layout) positions = layout->Positions >= 0 ? layout->Positions : LayoutCols(*model, *layout) - 1;
    try {
        LogData.Close();
        LogData.DatabaseName = path;
        LogData.RecordSource = sheetOfFile_;
        LogData.Refresh();
        // A sheet that does not read whole is refused as the workbook choice
        // and the device's samples refuse it.
        LogSheetCheck::RequireWhole(LogData);
        if (positions > 0) {
            std::vector<std::string> rows;
            int n = 1;
            while (!LogData.Eof()) {
                try {
                    std::string row = std::to_string(n) + "\t";
                    for (int p = 0; p < positions; ++p)
                        row += LogCells::CellText(LogData.Field(static_cast<std::size_t>(p))) + "\t";
                    rows.push_back(std::move(row));
                } catch (const Platform::WorkbookError& e) {
                    // a record short of a position is left out; its number is used up.
                    if (e.kind() != Platform::WorkbookErrorKind::NoField) throw;
                }
                LogData.MoveNext();
                ++n;
            }
            LogGrid.AddItems(rows);
            // Cells that hold no value where one stands are shown as they
            // are, and told: the other records are whole.
            const Platform::UnreadableCells unreadable = LogData.Unreadable();
            if (unreadable.count)
                Platform::MsgBox(Set671::FormatMessage(LanguageTexts(Txt::UnreadableCells),
                                                       {SheetName(), path, static_cast<int>(unreadable.count),
                                                        static_cast<int>(unreadable.firstRecord + 1)}),
                                 Platform::MbExclamation, LanguageTexts(Txt::ErrorTitle));
        }
        // The captions in view again, wherever the workbook shown before was scrolled to.
        LogGrid.SetTopRow(0);
    } catch (const std::exception&) {
        // A sheet that cannot be read shows no records, and is told as damaged:
        // the operator tells it from an empty log.
        if (LogGrid.Rows() > 2) LogGrid.SetRows(2);
        ShowRecsCount(device);
        LogData.Close();
        const std::string damaged = Set671::FormatMessage(LanguageTexts(Txt::DamagedSheet), {SheetName(), path});
        // A device that logs into this sheet could add a sample only by
        // writing the sheet again from what can be read of it, losing the
        // rows stored: its logging stops now, and the one message says so.
        if (const int16_t logging = Global::DeviceLoggingInto(path, sheetOfFile_))
            Global::StopDeviceLogging(logging, damaged);
        else
            Platform::MsgBox(damaged, Platform::MbCritical, LanguageTexts(Txt::ErrorTitle));
        return false;
    }
    ShowRecsCount(device);
    return true;
}

std::string LogFile::SheetName() const
{
    std::string sheet = sheetOfFile_;
    if (!sheet.empty() && sheet.back() == '$') sheet.pop_back();  // the table's mark, not the sheet's name
    return sheet;
}

void LogFile::ShowRecsCount(int16_t)
{
    const int rows = LogGrid.Rows();
    if (rows < 2) {
        RecNoLabel->hide();
        RecNoLabel->setText("0");
        return;
    }
    RecNoLabel->show();
    RecNoLabel->setText(QString::fromStdString(Global::RecordCountText(rows - 2, Txt::Records)));
    RecNoLabel->adjustSize();
}

void LogFile::ShowGrid()
{
    LogGrid.SetRows(20);
    for (int r = 0; r < 20; ++r)
        for (int c = 0; c <= 10 && c < LogGrid.Cols(); ++c) LogGrid.SetTextMatrix(r, c, " ");
    RecNoLabel->hide();
    LogGrid.SetVisible(true);
}

void LogFile::LogGrid_MouseDown(int button)
{
    const int row = LogGrid.Row();
    const int col = LogGrid.Col();
    if (row < 2 || button != 1 || col != LogGrid.Cols() - 1) return;
    // The last column takes a remark only where it shows the sheet's remarks.
    // A workbook or sheet gone since it was shown is told, not passed over.
    int remarksAt = -1;
    try {
        Platform::Workbook book = Platform::Workbook::Open(pathOfFile_);
        remarksAt = book.Sheet(sheetOfFile_).ColumnIndex("remarks");
    } catch (const Platform::WorkbookError& e) {
        // told: by the command's error handling, or as a remark not written.
        const int error = ErrorNumberOf(e, pathOfFile_);
        if (error == Error::NoSheet || error == Error::FileNotFound || error == Error::PathNotFound)
            HandleCommandError(error);
        else
            Platform::MsgBox(LanguageTexts(Txt::RemarkNotWritten), Platform::MbCritical,
                             LanguageTexts(Txt::ErrorTitle));
        return;
    }
    if (remarksAt < 0 || remarksAt != col - 1) return;
    const std::string record = Set671::FormatMessage(LanguageTexts(Txt::RemarkRecord), {row - 1});
    const std::string before = LogGrid.TextMatrix(row, col);
    const std::optional<std::string> answer =
        Platform::InputBox(LanguageTexts(Txt::RemarkPrompt) + "\r" + record, LanguageTexts(Txt::RemarkTitle), before);
    if (!answer) return;
    LogGrid.SetTextMatrix(row, col, *answer);
    if (!SaveRemarksToXLS(row - 2, *answer)) {
        LogGrid.SetTextMatrix(row, col, before);
        Platform::MsgBox(LanguageTexts(Txt::RemarkNotWritten), Platform::MbCritical, LanguageTexts(Txt::ErrorTitle));
    }
}

bool LogFile::SaveRemarksToXLS(int index, const std::string& remark)
{
    bool written = false;
    try {
        LogData.Close();
        LogData.DatabaseName = pathOfFile_;
        LogData.RecordSource = sheetOfFile_;
        LogData.Refresh();
        if (index < 0 || static_cast<std::size_t>(index) >= LogData.RecordCount())
            throw Platform::WorkbookError(Platform::WorkbookErrorKind::NoRecord, "no such record");
        LogData.MoveFirst();
        for (int i = 0; i < index; ++i) LogData.MoveNext();
        LogData.Edit();
        LogData.SetField("remarks", remark.empty() ? Platform::CellValue() : Platform::CellValue::Text(remark));
        LogData.Update();
        written = true;
    } catch (const std::exception&) {
        Trace::GaveUp("writing a record's remarks");
        written = false;
    }
    LogData.Close();
    return written;
}
