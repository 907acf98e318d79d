// The log viewer's command buttons: Open (a workbook chosen, its device and
// sheet learnt, its records shown), Graphic Log, and how a failed command is
// told (Print and Export in LogFileCommands.cpp).
#include "logs/LogFile.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <limits>

#include "logs/LogFileTexts.h"
#include "logs/RecordCountText.h"
#include "platform/CommonDialog.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "platform/Trace.h"
#include "registry/DeviceRecord.h"
#include "registry/FamilyDescriptor.h"
#include "services/FormatMessage.h"
#include "services/Help.h"
#include "services/LanguageTexts.h"

namespace {

using namespace LogViewer;
namespace Txt = LogFileTexts;

}  // namespace

bool LogFile::Step(const std::function<void()>& step)
{
    try {
        step();
        return true;
    } catch (const CommandError& e) {
        // each failure of a step is told by the command's error handling.
        return HandleCommandError(e.number);
    } catch (const Platform::WorkbookError& e) {
        // as above
        return HandleCommandError(ErrorNumberOf(e, LogData.DatabaseName));
    } catch (const Platform::ReportError& e) {
        // as above
        return HandleCommandError(e.Code());
    } catch (const std::exception&) {
        Trace::GaveUp("a step of the log file");
        // told as error 5; the trace keeps the cause.
        return HandleCommandError(5);
    }
}

void LogFile::CmdLogFile_Click(int index)
{
    switch (index) {
    case Open: OpenCommand(); break;
    case Close: Unload(); break;
    case Help: Global::ShowHelpForDialog(nullptr, HelpContext); break;
    case Print: PrintCommand(); break;
    case Export: ExportCommand(); break;
    case GraphicLog: GraphicLogCommand(); break;
    default: break;  // Save does nothing.
    }
}

void LogFile::OpenCommand()
{
    inOpenCommand_ = true;
    struct Leave {
        bool& flag;
        ~Leave() { flag = false; }
    } leave{inOpenCommand_};
    // A cancelled Open changes nothing: the workbook shown keeps its type and
    // model, and its commands stay as they were. Only a workbook refused in
    // this Open (which empties the grid) leaves nothing to print or graph.
    const std::array<bool, 3> shownCommands{CmdLogFile[Print]->isEnabled(), CmdLogFile[Export]->isEnabled(),
                                            CmdLogFile[GraphicLog]->isEnabled()};
    bool refused = false;
    ProgressBarGauge->setValue(0);
    ProgressBarGauge->repaint();
    for (;;) {
        SetBusy(false);
        Platform::FileDialogRequest request;
        request.filter = "Excel (*.xlsx)";
        request.fileName = "*.xlsx";
        request.initialDir = pathOfFile_.empty() ? Platform::ProgramFolder()
                                                 : std::filesystem::path(pathOfFile_).parent_path().string();
        const std::optional<std::string> chosen = Platform::CommonDialogs().GetOpenFileName(request);
        if (!chosen) {
            HandleCommandError(Error::Cancel);
            if (loaded_) {
                CmdLogFile[Print]->setEnabled(!refused && shownCommands[0]);
                CmdLogFile[Export]->setEnabled(!refused && shownCommands[1]);
                CmdLogFile[GraphicLog]->setEnabled(!refused && shownCommands[2]);
            }
            return;
        }
        std::string lower = *chosen;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        if (lower.find("template.xls") != std::string::npos) {
            Platform::MsgBox(LanguageTexts(Txt::Template) + "\r" + LanguageTexts(Txt::TemplateHint),
                             Platform::MbCritical, LanguageTexts(Txt::ForeignTitle));
            continue;
        }
        LoggingFileName = Platform::ProgramFolder() + std::filesystem::path(*chosen).filename().string();
        pathOfFile_ = *chosen;
        LogData.DatabaseName = pathOfFile_;
        LabelLogFileName->setText(QString::fromStdString(pathOfFile_));
        TypeOfDevice.clear();
        ModelOfDevice.clear();
        DeviceNo = GetDeviceNoFromFile(pathOfFile_);
        if (TypeOfDevice.empty() || DeviceNo < 1 || DeviceNo > MaxDevices || ModelOfDevice.empty()) {
            refused = true;
            ShowNothingToShow();
            Platform::MsgBox(LanguageTexts(Txt::UnknownDevice) + "\r" + LanguageTexts(Txt::UnknownDeviceHint),
                             Platform::MbCritical, LanguageTexts(Txt::ForeignTitle));
            continue;
        }
        break;
    }
    sheetOfFile_ = GetSheetFromFile(pathOfFile_);
    LabelProgressBar->setText(" ");
    // A family with work modes for which no data sheet could be chosen has
    // nothing to show, as a workbook without a data sheet.
    const Registry::FamilyModel* model = Registry::ModelOfCode(TypeOfDevice);
    const bool noMode = model && !model->View.Sheets.empty() && WorkMode == NoWorkMode;
    if (sheetOfFile_.empty() || noMode) {
        Platform::MsgBox(LanguageTexts(Txt::NoSheet), Platform::MbCritical, LanguageTexts(Txt::ErrorTitle));
        ShowNothingToShow();
        return;
    }
    // A damaged sheet opens with no records and is told by FillGrid, as on
    // every way into the viewer.
    bool opened = false, readable = false;
    Step([&] {
        readable = OpenShownSheet();
        opened = true;
    });
    if (!opened) return;
    SetBusy(true);
    std::size_t count = 0;
    if (readable &&
        !Step([&] { count = std::min<std::size_t>(LogData.RecordCount(), std::numeric_limits<int16_t>::max()); }))
        return;
    SetCommandsEnabled({Print, Export, Save, GraphicLog}, count != 0);
    RecNoLabel->show();
    RecNoLabel->setText(QString::fromStdString(Global::RecordCountText(count, Txt::Records)));
    RecNoLabel->repaint();
    ShowDevTypeLabel(std::to_string(SubTypeOfDevice));
    CloseLogOnCancel = 0;
    LogData.Close();
    if (!Step([&] { InitGridHeader(TypeOfDevice, WorkMode); })) return;
    // A sheet whose rows cannot be read, though it could be opened, has no
    // records to print, export or graph either.
    if (!FillGrid(DeviceNo, TypeOfDevice, ModelOfDevice, pathOfFile_)) EnableRecordCommands();
    SetBusy(false);
}

// Graphic Log leaves the buttons as they are: the graph window is modal.
void LogFile::GraphicLogCommand()
{
    if (!OpenGraph) return;
    Step([&] { OpenGraph(*this); });
    SetBusy(false);
    ProgressBarGauge->setValue(0);
    ProgressBarGauge->hide();
    LabelProgressBar->hide();
    LogData.Close();
}

bool LogFile::HandleCommandError(int error, const std::function<void()>& retryExport)
{
    lastCommandError_ = error;
    SetBusy(false);
    LabelProgressBar->hide();
    ProgressBarGauge->hide();
    switch (error) {
    case Error::None:
    case Error::Cancel:
        if (CloseLogOnCancel) {
            Unload();
        } else {
            SetCommandsEnabled({Open, Print, Export, GraphicLog, Close, Help}, true);
            RecNoLabel->setEnabled(true);
        }
        return false;
    case Error::NullValue: Platform::MsgBox(LanguageTexts(Txt::NullValue), Platform::MbOkOnly); return false;
    case Error::NoSheet:
        SetCommandsEnabled({Open, Close, Help}, true);
        SetCommandsEnabled({Print, Export, GraphicLog}, false);
        RecNoLabel->setEnabled(true);
        if (inOpenCommand_) ShowNothingToShow();
        Platform::MsgBox(LanguageTexts(Txt::NoSheet), Platform::MbCritical, LanguageTexts(Txt::ErrorTitle));
        return true;
    case Error::FileNotFound:
    case Error::PathNotFound:
        Platform::MsgBox(LanguageTexts(Txt::NotFound) + " " + LanguageTexts(Txt::NotFoundHint), Platform::MbCritical,
                         LanguageTexts(Txt::ErrorTitle));
        return true;
    case Error::ReportFile:
        Platform::MsgBox(Set671::FormatMessage(LanguageTexts(Txt::ReportFile), {reportFileName_}), Platform::MbCritical,
                         LanguageTexts(Txt::ErrorTitle));
        return true;
    case Error::ExportExists:
        if (Platform::MsgBox(LanguageTexts(Txt::ExportExists) + "\r" + LanguageTexts(Txt::ExportExistsHint),
                             Platform::MbYesNo | Platform::MbDefaultButton2 | Platform::MbCritical,
                             LanguageTexts(Txt::ExportTitle)) == Platform::IdYes &&
            retryExport)
            retryExport();
        return true;
    case Error::ReportData:
        Platform::MsgBox(LanguageTexts(Txt::ReportData) + "\r" + LanguageTexts(Txt::ReportDataHint),
                         Platform::MbCritical, LanguageTexts(Txt::ReportTitle));
        SetCommandsEnabled({Open, Close, Help, GraphicLog}, true);
        SetCommandsEnabled({Print, Export}, false);
        return false;
    default: SetCommandsEnabled({Close, Help}, true); return true;
    }
}
