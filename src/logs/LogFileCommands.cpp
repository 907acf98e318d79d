// The log viewer's Print and Export: the shown sheet staged into LogData of
// Network.mdb and printed or exported by the log report of its model and work
// mode (the staging map of the family names it).
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <cctype>
#include <filesystem>

#include "logs/DeviceLogFiles.h"
#include "logs/ExportForm.h"
#include "logs/LogCells.h"
#include "logs/LogFile.h"
#include "logs/LogFileTexts.h"
#include "logs/LogStaging.h"
#include "logs/MeasLogWorkbook.h"
#include "logs/ReportMessages.h"
#include "platform/CommonDialog.h"
#include "platform/Database.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "platform/TextHelpers.h"
#include "registry/FamilyDescriptor.h"
#include "services/FormatMessage.h"
#include "services/LanguageTexts.h"
#include "services/Utilities.h"

namespace {

using namespace LogViewer;
namespace fs = std::filesystem;

namespace Txt = LogFileTexts;

// The staging's progress in the viewer's gauge and its label.
class ViewerProgress : public LogStaging::Progress {
public:
    ViewerProgress(QProgressBar& gauge, QLabel& label) : gauge_(gauge), label_(label) {}
    void SetMaximum(int maximum) override { gauge_.setMaximum(maximum); }
    void SetValue(int value) override { gauge_.setValue(value); }
    void RepaintGauge() override { gauge_.repaint(); }
    void ShowText(const std::string& text) override
    {
        label_.setText(QString::fromStdString(text));
        label_.repaint();
    }

private:
    QProgressBar& gauge_;
    QLabel& label_;
};

std::string NetworkDatabase() { return Platform::ProgramFile("Network.mdb"); }

// The chosen text file name with ".txt" when it names no extension (the save
// dialog's default extension).
std::string TextFileName(const std::string& chosen)
{
    const fs::path p(chosen);
    return p.has_extension() ? chosen : chosen + ".txt";
}

}  // namespace

int LogFile::StagingMode() const
{
    const Registry::FamilyModel* model = Registry::ModelOfCode(TypeOfDevice);
    return model && model->View.ModeFromFile ? currentModeOfFile_ : WorkMode;
}

std::string LogFile::ReportFileName() const
{
    return LogStaging::ReportFileFor(TypeOfDevice, StagingMode(), SubTypeOfDevice);
}

void LogFile::SetReportLocation()
{
    const std::string database = NetworkDatabase();
    for (size_t i = 0; i < 3; ++i) CrystalReport1.DataFiles[i] = database;
    const std::string name = ReportFileName();
    if (!name.empty()) CrystalReport1.ReportFileName = Platform::ProgramFile(name);
    reportFileName_ = CrystalReport1.ReportFileName;
}

std::string LogFile::OfferedExportName(int kind) const
{
    if (kind != 2) return "*.xlsx";
    // The workbook's name in capitals without its extension; its folder as it is.
    const fs::path p(LoggingFileName);
    std::string stem = p.stem().string();
    for (char& c : stem) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return (p.parent_path() / (stem + ".txt")).string();
}

bool LogFile::HasLogReport()
{
    if (!ReportFileName().empty()) return true;
    Platform::MsgBox(LanguageTexts(Txt::NoReport), Platform::MbExclamation, LanguageTexts(Txt::ErrorTitle));
    return false;
}

void LogFile::ShowProgress()
{
    LabelProgressBar->show();
    ProgressBarGauge->show();
    ProgressBarGauge->setValue(0);
}

void LogFile::EndCommand()
{
    EnableCommands();
    LabelProgressBar->hide();
    ProgressBarGauge->hide();
    ProgressBarGauge->setValue(0);
    SetBusy(false);
}

bool LogFile::StageShownSheet()
{
    // A sheet that cannot be read, or a database that refuses the staged rows,
    // ends the command after its message: a table staged from another sheet,
    // or from part of this one, is never printed or exported.
    bool bound = false, staged = false, refused = false;
    Step([&] {
        LogData.Close();
        LogData.DatabaseName = pathOfFile_;
        LogData.RecordSource = sheetOfFile_;
        LogData.Refresh();
        bound = true;
    });
    if (bound) {
        Step([&] {
            // The database that cannot be opened, or refuses the rows, is told below, once the sheet is let go.
            try {
                auto db = Platform::Database::Open(NetworkDatabase());
                LogStaging::Subject subject;
                subject.DeviceNo = DeviceNo;
                subject.TypeOfDevice = TypeOfDevice;
                subject.ModelOfDevice = ModelOfDevice;
                subject.SubTypeOfDevice = SubTypeOfDevice;
                subject.WorkMode = static_cast<int16_t>(StagingMode());
                LogStaging::BindingRows rows(LogData);
                ViewerProgress progress(*ProgressBarGauge, *LabelProgressBar);
                LogStaging::LoadFromXLS(subject, rows, *db, progress);
                staged = true;
            } catch (const Platform::DbError&) {
                // told below as refused.
                refused = true;
            }
        });
    }
    LogData.Close();
    if (staged) return true;
    if (refused) {
        EndCommand();
        Platform::MsgBox(Set671::FormatMessage(LanguageTexts(Txt::StagingRefused), {NetworkDatabase()}),
                         Platform::MbCritical, LanguageTexts(Txt::ErrorTitle));
    } else if (!CommandEndedByHandling()) {
        EndCommand();
    }
    return false;
}

bool LogFile::CommandEndedByHandling() const
{
    // These leave the buttons as the handling set them; every other failure
    // ends with the buttons enabled again.
    return lastCommandError_ == Error::NoSheet || lastCommandError_ == Error::ReportData ||
           lastCommandError_ == Error::Cancel || lastCommandError_ == Error::None;
}

void LogFile::PrintCommand()
{
    if (!HasLogReport()) return;
    SetBusy(true);
    ShowProgress();
    DisableCommands();
    if (!StageShownSheet()) return;
    if (Global::ChoosePrinter()) {
        const bool goOn = Step([&] {
            SetReportLocation();
            CrystalReport1.WindowTitle = LanguageTexts(Txt::PreviewTitle);
            CrystalReport1.Destination = Platform::ReportToWindow;
            CrystalReport1.WindowParent = this;
            CrystalReport1.PreviewErrorHandler = [this](const Platform::ReportError& e) {
                Reports::ShowReportError(e, CrystalReport1.ReportFileName);
            };
            CrystalReport1.SetAction(1);
        });
        if (!goOn && CommandEndedByHandling()) return;
    }
    EndCommand();
}

void LogFile::RunExport(int kind, const std::string& path)
{
    CrystalReport1.PrintFileName = path;
    CrystalReport1.PrintFileType = kind == 1 ? Platform::ReportFileSpreadsheet : Platform::ReportFileText;
    CrystalReport1.Destination = Platform::ReportToFile;
    CrystalReport1.SpreadsheetCell = LogCells::ReportCell;
    // An existing file is not written over unasked (the 20514 question).
    std::error_code ec;
    if (fs::exists(path, ec))
        throw Platform::ReportError(Platform::ReportErrOutputFile, "the file " + path + " exists", path);
    CrystalReport1.SetAction(1);
}

void LogFile::ExportCommand()
{
    if (!HasLogReport()) return;
    ExportCaller = 3;
    {
        ExportForm dialog(this);
        dialog.exec();
    }
    const int kind = ExportChoice;
    if (kind != 1 && kind != 2) return;
    ShowProgress();
    std::string path;
    for (;;) {
        CrystalReport1.PrintFileName = OfferedExportName(kind);
        Platform::FileDialogRequest request;
        request.filter = kind == 1 ? "Excel (*.xlsx)" : "Text (*.txt)";
        const fs::path offered(CrystalReport1.PrintFileName);
        request.fileName = offered.filename().string();
        request.initialDir = offered.parent_path().string();
        request.confirmOverwrite = false;  // the export asks itself
        const std::optional<std::string> chosen = Platform::CommonDialogs().GetSaveFileName(request);
        if (!chosen) {
            HandleCommandError(Error::Cancel);
            return;
        }
        SetBusy(true);
        DisableCommands();
        path = kind == 1 ? MeasLogWorkbook::WorkbookFileName(*chosen) : TextFileName(*chosen);
        if (MeasLogWorkbook::NamesTemplate(path)) {
            SetBusy(false);
            Platform::MsgBox(LanguageTexts(Txt::ExportTemplate) + "\r" + LanguageTexts(Txt::ExportTemplateHint),
                             Platform::MbCritical, LanguageTexts(Txt::ExportTemplateTitle));
            continue;
        }
        if (Global::IsDeviceLogFile(path)) {
            SetBusy(false);
            Platform::MsgBox(Set671::FormatMessage(LanguageTexts(Txt::DeviceWorkbook)), Platform::MbExclamation,
                             LanguageTexts(Txt::DeviceWorkbookTitle));
            continue;
        }
        break;
    }
    SetReportLocation();
    CrystalReport1.PrintFileName = path;
    if (!StageShownSheet()) return;
    const bool goOn = Step([&] {
        try {
            RunExport(kind, path);
        } catch (const Platform::ReportError& e) {
            if (e.Code() != Error::ExportExists) throw;
            HandleCommandError(e.Code(), [&] {
                // Yes: the file deleted and the export run again; a second failure is told.
                std::error_code ec;
                fs::remove(path, ec);
                try {
                    RunExport(kind, path);
                } catch (const Platform::ReportError& again) {
                    // the second failure is told.
                    Reports::ShowReportError(again, CrystalReport1.ReportFileName);
                }
            });
        }
    });
    if (!goOn && CommandEndedByHandling()) return;
    EndCommand();
}
