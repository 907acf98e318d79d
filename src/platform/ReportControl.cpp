/*
 * Turns a report layout and a database into a laid-out document and sends it to a preview window,
 * a printer or a file. Run first calls Build, which finds the layout file, opens the database and
 * fills the pages, and then chooses by Destination. The public fields are read during the run, so
 * they must be set before it. Database and workbook failures are rethrown as ReportError with the
 * path concerned.
 */
#include "platform/ReportControl.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>


#include "platform/Clock.h"
#include "platform/CommonDialog.h"
#include "platform/Database.h"
#include "platform/DateText.h"
#include "platform/ProgramFolder.h"
#include "platform/ReportDocument.h"
#include "platform/ReportLayout.h"
#include "platform/ReportPreview.h"
#include "platform/ReportRenderer.h"
#include "platform/Workbook.h"

namespace fs = std::filesystem;

namespace Platform {

namespace {

ReportContext CurrentContext()
{
    // One reading of the clock serves both texts, so date and time cannot fall on different sides
    // of midnight.
    const LocalDateTime now = Now();
    ReportContext c;
    c.date = ShortDateText(now);
    c.time = ShortTimeText(now);
    return c;
}

void WriteTextFile(const std::string& path, const std::string& text)
{
    // Written beside the target and renamed, so a failed export leaves no half file.
    const std::string temp = path + ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        // Closing flushes the last buffered text, so a full disk shows up in the test below and
        // not after the rename.
        out.close();
        if (!out) {
            std::error_code ec;
            fs::remove(temp, ec);
            throw ReportError(ReportErrOutputFile, "cannot write the file " + path, path);
        }
    }
    std::error_code ec;
    fs::rename(temp, path, ec);
    if (ec) {
        fs::remove(temp, ec);
        throw ReportError(ReportErrOutputFile, "cannot write the file " + path, path);
    }
}

}  // namespace

CellValue PlainReportCell(const std::string&, const std::string& text)
{
    // The character test keeps out forms strtod would accept, such as "inf", "0x1F" or leading
    // blanks, and the last character must be a digit, so "5." stays text.
    const bool plain = !text.empty() && text.find_first_not_of("0123456789+-.eE") == std::string::npos &&
                       std::isdigit(static_cast<unsigned char>(text.back()));
    char* end = nullptr;
    const double number = plain ? std::strtod(text.c_str(), &end) : 0;
    // The whole text must have been used: "1.5e3" becomes 1500, while "12-3" stops at the minus
    // and stays text.
    return plain && end && *end == '\0' ? CellValue::Number(number) : CellValue::Text(text);
}

void WriteReportSpreadsheet(const ReportDocument& document, const std::string& path, const ReportCellMaker& cell)
{
    const ReportCellMaker& make = cell ? cell : ReportCellMaker(PlainReportCell);
    std::vector<std::string> columns = document.headings;
    // The headings are empty when the layout has none; resizing gives one blank entry per field,
    // and the loop puts the field's name in each blank.
    columns.resize(document.fieldNames.size());
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].empty()) columns[i] = document.fieldNames[i];
    try {
        Workbook book = Workbook::Create();
        WorkSheet& sheet = book.AddSheet("Report", columns);
        std::vector<CellValue> cells;
        for (const auto& row : document.rows) {
            cells.clear();
            for (size_t i = 0; i < row.size(); ++i)
                cells.push_back(make(i < document.fieldNames.size() ? document.fieldNames[i] : std::string(), row[i]));
            sheet.AppendRecord(cells);
        }
        book.SaveAs(path);
    } catch (const WorkbookError& e) {
        // passed on as the report's error with the file it was writing.
        throw ReportError(ReportErrOutputFile, e.what(), path);
    }
}

ReportControl::ReportControl() = default;

ReportControl::~ReportControl()
{
    // The QPointer turns null once the window has closed and deleted itself, so only a window that
    // still exists is deleted here.
    if (preview_) delete preview_.data();
}

std::string ReportControl::ResolvedReportFile() const
{
    if (ReportFileName.empty()) return {};
    std::error_code ec;
    const fs::path given(ReportFileName);
    if (fs::is_regular_file(given, ec)) return ReportFileName;
    // For "/a/x.rpt" this tries "/a/reports/x.rpt".
    const fs::path inReports = given.parent_path() / "reports" / given.filename();
    if (fs::is_regular_file(inReports, ec)) return inReports.string();
    return {};
}

ReportDocument ReportControl::Build() const
{
    const std::string layoutFile = ResolvedReportFile();
    if (layoutFile.empty())
        throw ReportError(ReportErrReportFile, "the report file " + ReportFileName + " is not there", ReportFileName);
    ReportLayout layout = ReportLayout::Load(layoutFile);
    // Errors raised while laying out then show the name the caller set, not the path it resolved
    // to.
    layout.fileName = ReportFileName;

    const std::string dbPath = DataFiles[0].empty() ? ProgramFile("Network.mdb") : DataFiles[0];
    try {
        auto db = Database::Open(dbPath);
        return ReportDocument::Build(layout, *db, CurrentContext());
    } catch (const DbError& e) {
        // passed on as an error of the report engine.
        throw ReportError(ReportErrEngine, e.what(), dbPath);
    }
}

void ReportControl::SetAction(int action)
{
    if (action == 1) Run();
}

void ReportControl::Run()
{
    // Building comes before the switch, so a report that cannot be built leaves an earlier preview
    // open.
    ReportDocument doc = Build();
    switch (Destination) {
    case ReportToWindow: {
        if (preview_) delete preview_.data();
        auto* preview = new ReportPreview(std::move(doc), QString::fromStdString(WindowTitle), WindowWidth,
                                          WindowHeight, CommonDialogs().CurrentPrinter(), WindowParent);
        // Closing the window destroys it, which clears preview_ and makes Preview() return null.
        preview->setAttribute(Qt::WA_DeleteOnClose, true);
        preview->errorHandler = PreviewErrorHandler;
        preview_ = preview;
        preview->show();
        break;
    }
    case ReportToPrinter: {
        const ReportRenderer renderer(doc);
        PrintReportTo(renderer, CommonDialogs().CurrentPrinter());
        break;
    }
    case ReportToFile: {
        if (PrintFileName.empty())
            throw ReportError(ReportErrOutputFile, "no file name for the export", PrintFileName);
        if (PrintFileType == ReportFileSpreadsheet) {
            WriteReportSpreadsheet(doc, PrintFileName, SpreadsheetCell);
        } else if (PrintFileType == ReportFilePdf) {
            ReportRenderer(doc).WritePdf(PrintFileName);
        } else {
            // File types other than spreadsheet and PDF end here as plain text; no type is
            // refused.
            WriteTextFile(PrintFileName, doc.PlainText());
        }
        break;
    }
    default:
        throw ReportError(ReportErrEngine, "unknown report destination " + std::to_string(Destination));
    }
}

}  // namespace Platform
