#include "logs/LogFile.h"
#include "logs/RecordCountText.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>

#include "logs/DeviceLogFiles.h"
#include "logs/LogCells.h"
#include "logs/LogGrid.h"
#include "logs/LogLinks.h"
#include "platform/CommonDialog.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "platform/StateRegistry.h"
#include "platform/TextHelpers.h"
#include "platform/Twips.h"
#include "platform/WidgetTwips.h"
#include "registry/DeviceRecord.h"
#include "registry/FamilyDescriptor.h"
#include "registry/ModelCatalogue.h"
#include "registry/NetConfig.h"
#include "services/FormatMessage.h"
#include "services/Help.h"
#include "services/LanguageTexts.h"

std::string SelectedLogSheet;
int16_t SelectedLogWorkMode = 0;

namespace LogViewer {

int16_t OpenLogAtOnce = 0;
int16_t CloseLogOnCancel = 0;
std::function<bool(LogFile& viewer)> OpenGraph;

int ErrorNumberOf(const Platform::WorkbookError& e, const std::string& path)
{
    using K = Platform::WorkbookErrorKind;
    switch (e.kind()) {
    case K::NoSheet: return Error::NoSheet;
    case K::NoAccess: {
        std::error_code ec;
        const std::filesystem::path p(path);
        if (!std::filesystem::exists(p.parent_path().empty() ? std::filesystem::path(".") : p.parent_path(), ec))
            return Error::PathNotFound;
        if (!std::filesystem::exists(p, ec)) return Error::FileNotFound;
        return Error::CannotOpen;
    }
    case K::Damaged:
    case K::ReadOnly: return Error::CannotOpen;
    default: return e.code();
    }
}

}  // namespace LogViewer

namespace {

using namespace LogViewer;
namespace Caption = Registry::LogCaption;

// Language texts of the viewer.
namespace Txt {
constexpr int Caption = 63, FileLabel = 68, Records = 295, ForeignTitle = 296, NoSheet = 313, NothingShown = 618,
              Template = 645, TemplateHint = 646, NotFound = 656, NotFoundHint = 657, ErrorTitle = 658,
              NullValue = 668, UnknownDevice = 906, UnknownDeviceHint = 907, FirstButton = 3001,
              RecordNo = 4686, Date = 4135, Time = 4136, Temperature = 4139, RemarkTitle = 4230,
              RemarkPrompt = 4231, RemarkRecord = 4232, RemarkNotWritten = 4233, ReportFile = 4345,
              ExportExists = 653, ExportExistsHint = 654, ExportTitle = 655, ReportData = 676,
              ReportDataHint = 677, ReportTitle = 678, DamagedSheet = 4236;
constexpr int HalogenName = 4970, HalogenSetPoint = 4960;
}  // namespace Txt

std::string T(int n) { return LanguageTexts(n); }

// The viewer is a window: a program that ends without forgetting it leaves it
// to the window system rather than deleting it after the application is gone.
struct ViewerStore {
    std::unique_ptr<LogFile> viewer;
    ~ViewerStore()
    {
        if (!QCoreApplication::instance()) (void)viewer.release();
    }
};

ViewerStore viewerStore;

std::unique_ptr<LogFile>& Store() { return viewerStore.viewer; }

bool Blank(const Platform::CellValue& c) { return c.IsEmpty() || (c.IsText() && c.text().empty()); }

// The text of a "Device$" field: a text as it stands, anything else as the
// program shows the cell.
std::string FieldText(const Platform::CellValue& c) { return c.IsText() ? c.text() : LogCells::CellText(c); }

// The number a field starts with, to the nearest whole number (0 when it
// starts with none); throws when it lies outside the 16-bit range.
int16_t LeadingWhole(const Platform::CellValue& c)
{
    double v = 0;
    if (c.IsNumeric()) {
        v = c.AsNumber();
    } else {
        const std::string& s = c.text();
        size_t i = 0;
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        size_t j = i;
        if (j < s.size() && (s[j] == '-' || s[j] == '+')) ++j;
        const size_t digits = j;
        while (j < s.size() && (std::isdigit(static_cast<unsigned char>(s[j])) || s[j] == '.')) ++j;
        if (j > digits) {
            try {
                v = std::stod(s.substr(i, j - i));
            } catch (const std::exception&) {
                v = 0;
            }
        }
    }
    v = std::nearbyint(v);
    if (!std::isfinite(v) || v < std::numeric_limits<int16_t>::min() || v > std::numeric_limits<int16_t>::max())
        throw CommandError{6};
    return static_cast<int16_t>(v);
}

// The family whose stored type codes carry the sub type, for a type code that begins as they do.
const Registry::FamilyDescriptor* SubTypeFamilyOf(const std::string& type)
{
    for (const Registry::FamilyDescriptor* f : Registry::Families())
        if (!f->Logs.SubTypeCodePrefix.empty() && type.rfind(f->Logs.SubTypeCodePrefix, 0) == 0) return f;
    return nullptr;
}

// The model of such a family that a stored type code begins with (the longest code).
const Registry::FamilyModel* ModelStartingType(const Registry::FamilyDescriptor& f, const std::string& type)
{
    const Registry::FamilyModel* found = nullptr;
    for (const Registry::FamilyModel& m : f.Models)
        if (type.rfind(m.Code, 0) == 0 && (!found || m.Code.size() > found->Code.size())) found = &m;
    return found;
}

// A workbook that cannot be opened is a failure of its own before anything is read.
void RequireOpenable(const std::string& path)
{
    try {
        Platform::Workbook::Open(path);
    } catch (const Platform::WorkbookError& e) {
        throw CommandError{ErrorNumberOf(e, path)};
    }
}

constexpr int CommandLefts[7] = {960, 2160, 4560, 9120, 5760, 6960, 3360};

}  // namespace

// ---------------------------------------------------------------- the one instance

LogFile& LogFile::Instance()
{
    auto& s = Store();
    if (!s) s.reset(new LogFile);
    return *s;
}

LogFile* LogFile::Loaded()
{
    auto& s = Store();
    return s && s->loaded_ ? s.get() : nullptr;
}

void LogFile::ResetInstance()
{
    viewerStore.viewer.reset();
    SelectedLogSheet.clear();
    SelectedLogWorkMode = 0;
    OpenLogAtOnce = 0;
    CloseLogOnCancel = 0;
}

LogFile::LogFile() : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
                     LogGrid(this)
{
    setObjectName("LogFile");
    BuildControls();
}

void LogFile::BuildControls()
{
    const QSize size(Platform::TwipsToPixels(9405), Platform::TwipsToPixels(6165));
    setFixedSize(size);
    QFont bold = font();
    bold.setBold(true);
    LogLabel = new QLabel(this);
    LogLabel->setObjectName("LogLabel");
    LogLabel->setFont(bold);
    Platform::PlaceTwips(LogLabel, 120, 120, 1900, 240);
    LabelLogFileName = new QLabel(this);
    LabelLogFileName->setObjectName("LabelLogFileName");
    LabelLogFileName->setFont(bold);
    Platform::PlaceTwips(LabelLogFileName, 2040, 120, 7200, 240);
    Platform::PlaceTwips(LogGrid.Widget(), 120, 360, 9135, 4215);
    LogGrid.Widget()->setObjectName("LogGrid");
    // One fixed row: the captions stay in view while the records scroll.
    LogGrid.SetFixedRows(1);
    LogGrid.SetRows(20);
    LogGrid.SetCols(8);
    LogGrid.Widget()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LogGrid.Widget()->viewport()->installEventFilter(this);
    DevTypeLabel = new QLabel(this);
    DevTypeLabel->setObjectName("DevTypeLabel");
    Platform::PlaceTwips(DevTypeLabel, 120, 4800, 4000, 240);
    DevTypeLabel->hide();
    LabelProgressBar = new QLabel(this);
    LabelProgressBar->setObjectName("LabelProgressBar");
    QFont big = bold;
    big.setPointSizeF(12);
    LabelProgressBar->setFont(big);
    LabelProgressBar->setAlignment(Qt::AlignCenter);
    LabelProgressBar->setStyleSheet("color: rgb(0, 0, 192);");
    Platform::PlaceTwips(LabelProgressBar, 1800, 4800, 6855, 300);
    LabelProgressBar->hide();
    RecNoLabel = new QLabel(this);
    RecNoLabel->setObjectName("RecNoLabel");
    Platform::PlaceTwips(RecNoLabel, 120, 5190, 1200, 240);
    ProgressBarGauge = new QProgressBar(this);
    ProgressBarGauge->setObjectName("ProgressBarGauge");
    ProgressBarGauge->setTextVisible(false);
    Platform::PlaceTwips(ProgressBarGauge, 1350, 5190, 6600, 270);
    ProgressBarGauge->hide();
    for (int i = 0; i < 7; ++i) {
        auto* b = new QPushButton(this);
        b->setObjectName(QString("CmdLogFile%1").arg(i));
        Platform::PlaceTwips(b, CommandLefts[i], 5640, 1095, 375);
        connect(b, &QPushButton::clicked, this, [this, i] { CmdLogFile_Click(i); });
        CmdLogFile[static_cast<size_t>(i)] = b;
    }
    CmdLogFile[Save]->hide();
    CmdLogFile[Save]->setEnabled(false);
}

bool LogFile::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == LogGrid.Widget()->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* e = static_cast<QMouseEvent*>(event);
        const QModelIndex at = LogGrid.Widget()->indexAt(e->position().toPoint());
        if (at.isValid()) {
            LogGrid.SetRow(at.row());
            LogGrid.SetCol(at.column());
            LogGrid_MouseDown(e->button() == Qt::LeftButton ? 1 : e->button() == Qt::RightButton ? 2 : 4);
        }
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void LogFile::ShowViewer()
{
    if (!loaded_) Load();
    if (!loaded_) return;
    show();
    raise();
}

void LogFile::Unload()
{
    loaded_ = false;
    LogData.Close();
    hide();
}

void LogFile::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) Global::ShowHelpTopic(HelpContext);
    if (event->key() == Qt::Key_Escape) {
        CmdLogFile_Click(Close);
        return;
    }
    QWidget::keyPressEvent(event);
}

void LogFile::closeEvent(QCloseEvent* event)
{
    loaded_ = false;
    LogData.Close();
    QWidget::closeEvent(event);
}

void LogFile::LoadFormStrings()
{
    setWindowTitle(QString::fromStdString(T(Txt::Caption)));
    LogLabel->setText(QString::fromStdString(T(Txt::FileLabel)));
    for (int i = 0; i < 7; ++i)
        CmdLogFile[static_cast<size_t>(i)]->setText(QString::fromStdString(T(Txt::FirstButton + i)));
}

void LogFile::SetBusy(bool busy)
{
    if (busy) {
        if (!QApplication::overrideCursor()) QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    }
}

void LogFile::SetCommandsEnabled(std::initializer_list<int> which, bool on)
{
    for (int i : which) CmdLogFile[static_cast<size_t>(i)]->setEnabled(on);
}

void LogFile::EnableCommands()
{
    for (QPushButton* b : CmdLogFile) b->setEnabled(true);
}

void LogFile::DisableCommands()
{
    for (QPushButton* b : CmdLogFile) b->setEnabled(false);
}

// ---------------------------------------------------------------- load

void LogFile::Load()
{
    loaded_ = true;
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect r = screen->geometry();
        move(r.x() + std::max(0, r.width() / 2 - width() / 2 - Platform::TwipsToPixels(20)),
             r.y() + std::max(0, r.height() / 2 - height() / 2 - Platform::TwipsToPixels(20)));
    }
    LoadFormStrings();
    ResetControls();
    LogData.Close();
    LogData.DatabaseName = Platform::ProgramFile(LogTemplateName);
    LogData.RecordSource.clear();
    WorkMode = NoWorkMode;
    LabelProgressBar->hide();
    pathOfFile_.clear();
    SetCommandsEnabled({Print, Export, Save, GraphicLog}, false);
    if (OpenLogAtOnce) {
        CmdLogFile_Click(Open);
        return;
    }
    try {
        pathOfFile_ = LoggingFileName;
        LogData.DatabaseName = pathOfFile_;
        LabelLogFileName->setText(QString::fromStdString(pathOfFile_));
        RequireOpenable(pathOfFile_);
        // A workbook that names no known device never shows under the type
        // and layout of the workbook shown before.
        TypeOfDevice.clear();
        ModelOfDevice.clear();
        DeviceNo = GetDeviceNoFromFile(pathOfFile_);
        if (TypeOfDevice.empty() || DeviceNo < 1 || DeviceNo > MaxDevices || ModelOfDevice.empty()) {
            ShowNothingToShow();
            Platform::MsgBox(T(Txt::UnknownDevice) + "\r" + T(Txt::UnknownDeviceHint), Platform::MbCritical,
                             T(Txt::ForeignTitle));
            return;
        }
        sheetOfFile_ = GetSheetFromFile(pathOfFile_);
        const Registry::FamilyModel* model = Registry::ModelOfCode(TypeOfDevice);
        if (model && !model->View.Sheets.empty() && WorkMode == NoWorkMode) return;  // nothing chosen to show
        if (sheetOfFile_.empty()) {
            Platform::MsgBox(T(Txt::NoSheet), Platform::MbCritical, T(Txt::ErrorTitle));
            ShowNothingToShow();
            return;
        }
        LogData.DatabaseName = pathOfFile_;
        LogData.RecordSource = sheetOfFile_;
        LogData.Refresh();
        LabelProgressBar->setText(" ");
        InitGridHeader(TypeOfDevice, WorkMode);
        FillGrid(DeviceNo, TypeOfDevice, ModelOfDevice, pathOfFile_);
        if (LogGrid.Rows() > 2) {
            SetCommandsEnabled({Print, Export, Save, GraphicLog}, true);
            ShowRecsCount(DeviceNo);
        } else {
            SetCommandsEnabled({Print, Export, Save, GraphicLog}, false);
            RecNoLabel->show();
            RecNoLabel->setText(QString::fromStdString(Global::RecordCountText(LogGrid.Rows() - 2, Txt::Records)));
        }
        ShowDevTypeLabel(Devices[static_cast<size_t>(DeviceNo)].DevSubType);
    } catch (const CommandError& e) {
        if (e.number == Error::None || e.number == Error::Cancel) {
            Unload();
        } else if (e.number == Error::CannotOpen) {
            Platform::MsgBox("Couldn't open file: " + LoggingFileName, Platform::MbCritical);
            Unload();
        }
    } catch (const Platform::WorkbookError& e) {
        if (ErrorNumberOf(e, pathOfFile_) == Error::CannotOpen) {
            Platform::MsgBox("Couldn't open file: " + LoggingFileName, Platform::MbCritical);
            Unload();
        }
    } catch (const std::exception&) {
        // the window stays in the state the load reached.
    }
}

// The controls as a newly made window has them.
void LogFile::ResetControls()
{
    LogGrid.SetRows(0);
    LogGrid.SetRows(20);
    LogGrid.SetCols(0);
    LogGrid.SetCols(8);
    LabelLogFileName->clear();
    DevTypeLabel->hide();
    RecNoLabel->clear();
    RecNoLabel->show();
    ProgressBarGauge->hide();
    EnableCommands();
    CmdLogFile[Save]->setEnabled(false);
}

void LogFile::ShowNothingToShow()
{
    ShowGrid();
    LabelLogFileName->setText(QString::fromStdString("  " + T(Txt::NothingShown)));
    DevTypeLabel->hide();
}

void LogFile::ShowDevTypeLabel(const std::string& subType)
{
    const Registry::FamilyDescriptor* f = Registry::FamilyOfModel(TypeOfDevice);
    std::string caption = Global::GetModelName(TypeOfDevice);
    if (f && !f->Logs.SubTypeCodePrefix.empty()) caption += subType;
    caption += "   " + ModelOfDevice;
    DevTypeLabel->setText(QString::fromStdString(caption));
    DevTypeLabel->adjustSize();
    DevTypeLabel->show();
}

// ---------------------------------------------------------------- commands

bool LogFile::Step(const std::function<void()>& step)
{
    try {
        step();
        return true;
    } catch (const CommandError& e) {
        return HandleCommandError(e.number);
    } catch (const Platform::WorkbookError& e) {
        return HandleCommandError(ErrorNumberOf(e, LogData.DatabaseName));
    } catch (const Platform::ReportError& e) {
        return HandleCommandError(e.Code());
    } catch (const std::exception&) {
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
            Platform::MsgBox(T(Txt::Template) + "\r" + T(Txt::TemplateHint), Platform::MbCritical, T(Txt::ForeignTitle));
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
            Platform::MsgBox(T(Txt::UnknownDevice) + "\r" + T(Txt::UnknownDeviceHint), Platform::MbCritical,
                             T(Txt::ForeignTitle));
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
        Platform::MsgBox(T(Txt::NoSheet), Platform::MbCritical, T(Txt::ErrorTitle));
        ShowNothingToShow();
        return;
    }
    bool opened = false;
    Step([&] {
        LogData.Close();
        LogData.DatabaseName = pathOfFile_;
        LogData.RecordSource = sheetOfFile_;
        LogData.Refresh();
        opened = true;
    });
    if (!opened) return;
    SetBusy(true);
    std::size_t count = 0;
    if (!Step([&] { count = std::min<std::size_t>(LogData.RecordCount(), std::numeric_limits<int16_t>::max()); }))
        return;
    SetCommandsEnabled({Print, Export, Save, GraphicLog}, count != 0);
    RecNoLabel->show();
    RecNoLabel->setText(QString::fromStdString(Global::RecordCountText(count, Txt::Records)));
    RecNoLabel->repaint();
    ShowDevTypeLabel(std::to_string(SubTypeOfDevice));
    CloseLogOnCancel = 0;
    LogData.Close();
    if (!Step([&] { InitGridHeader(TypeOfDevice, WorkMode); })) return;
    FillGrid(DeviceNo, TypeOfDevice, ModelOfDevice, pathOfFile_);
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
    case Error::NullValue: Platform::MsgBox(T(Txt::NullValue), Platform::MbOkOnly); return false;
    case Error::NoSheet:
        SetCommandsEnabled({Open, Close, Help}, true);
        SetCommandsEnabled({Print, Export, GraphicLog}, false);
        RecNoLabel->setEnabled(true);
        if (inOpenCommand_) ShowNothingToShow();
        Platform::MsgBox(T(Txt::NoSheet), Platform::MbCritical, T(Txt::ErrorTitle));
        return true;
    case Error::FileNotFound:
    case Error::PathNotFound:
        Platform::MsgBox(T(Txt::NotFound) + " " + T(Txt::NotFoundHint), Platform::MbCritical, T(Txt::ErrorTitle));
        return true;
    case Error::ReportFile:
        Platform::MsgBox(Set671::FormatMessage(T(Txt::ReportFile), {reportFileName_}), Platform::MbCritical,
                         T(Txt::ErrorTitle));
        return true;
    case Error::ExportExists:
        if (Platform::MsgBox(T(Txt::ExportExists) + "\r" + T(Txt::ExportExistsHint),
                             Platform::MbYesNo | Platform::MbDefaultButton2 | Platform::MbCritical,
                             T(Txt::ExportTitle)) == Platform::IdYes &&
            retryExport)
            retryExport();
        return true;
    case Error::ReportData:
        Platform::MsgBox(T(Txt::ReportData) + "\r" + T(Txt::ReportDataHint), Platform::MbCritical, T(Txt::ReportTitle));
        SetCommandsEnabled({Open, Close, Help, GraphicLog}, true);
        SetCommandsEnabled({Print, Export}, false);
        return false;
    default: SetCommandsEnabled({Close, Help}, true); return true;
    }
}

// ---------------------------------------------------------------- identification

int16_t LogFile::GetDeviceNoFromFile(const std::string& path)
{
    int16_t result = 0;
    try {
        LogData.Close();
        LogData.DatabaseName = path;
        LogData.RecordSource = "Device$";
        LogData.Refresh();
        const Platform::CellValue no = LogData.Field("DeviceNo");
        if (!Blank(no)) {
            const int16_t n = LeadingWhole(no);
            result = n;
            std::string type = FieldText(LogData.Field("DeviceType"));
            const std::string model = FieldText(LogData.Field("DeviceModel"));
            if (type.empty() || model.empty()) {
                result = 0;
            } else {
                if (SubTypeFamilyOf(type)) {
                    const unsigned char last = static_cast<unsigned char>(type.back());
                    if (!std::isdigit(last)) throw CommandError{13};
                    SubTypeOfDevice = static_cast<int16_t>(last - '0');
                    type.pop_back();
                }
                if (Global::IsModelInAppConfig(type, model) && n >= 1 && n <= MaxDevices) {
                    TypeOfDevice = type;
                    ModelOfDevice = model;
                }
            }
        }
    } catch (const std::exception&) {
        // the number read so far stands; type and model stay as they were.
    } catch (const CommandError&) {
        // the same.
    }
    LogData.Close();
    return result;
}

std::string LogFile::GetSheetFromFile(const std::string& path)
{
    std::string result;
    readingUnitOfFile_.clear();
    try {
        LogData.Close();
        LogData.DatabaseName = path;
        LogData.RecordSource = "Device$";
        LogData.Refresh();
        const Platform::CellValue no = LogData.Field("DeviceNo");
        if (Blank(no)) throw CommandError{Error::NullValue};
        (void)no.AsNumber();
        std::string type = FieldText(LogData.Field("DeviceType"));
        if (type.empty()) throw CommandError{Error::NullValue};
        const Registry::FamilyDescriptor* subTypeFamily = SubTypeFamilyOf(type);
        const Registry::FamilyModel* model = subTypeFamily ? ModelStartingType(*subTypeFamily, type) : nullptr;
        if (model && model->View.ReadsTempUnit) {
            const Platform::CellValue unit = LogData.Field("tempUnit");
            if (Blank(unit)) throw CommandError{Error::NullValue};
            tempUnitOfFile_ = LeadingWhole(unit);
        } else {
            tempUnitOfFile_ = 0;
        }
        int16_t subType = 0;
        if (subTypeFamily) {
            if (model && type.size() > model->Code.size()) {
                const unsigned char c = static_cast<unsigned char>(type[model->Code.size()]);
                if (!std::isdigit(c)) throw CommandError{13};
                subType = static_cast<int16_t>(c - '0');
            }
            SubTypeOfDevice = subType;
            if (model) type = model->Code;
        }
        if (FieldText(LogData.Field("DeviceModel")).empty()) throw CommandError{Error::NullValue};
        const Platform::CellValue mode = LogData.Field("CurrentMode");
        if (Blank(mode)) throw CommandError{Error::NullValue};
        currentModeOfFile_ = LeadingWhole(mode);
        // Only an export names its reading's unit; a workbook without the
        // column is read as before.
        for (std::size_t i = 0; i < LogData.FieldCount(); ++i)
            if (LogData.FieldName(i) == "ReadingUnit")
                readingUnitOfFile_ = TextHelpers::Trim(FieldText(LogData.Field("ReadingUnit")));
        LogData.Close();

        const Registry::FamilyDescriptor* family = Registry::FamilyOfModel(type);
        const Registry::FamilyModel* chosen = Registry::ModelOfCode(type);
        if (family && chosen) {
            if (subTypeFamily) {
                // A measurement log exported into the workbook, or the samples of the sub type.
                if (currentModeOfFile_ == 5) {
                    result = type + std::to_string(SubTypeOfDevice) + "ML$";
                    WorkMode = 5;
                } else {
                    result = chosen->Log.Sheet + std::to_string(SubTypeOfDevice) + "$";
                }
            } else if (!chosen->View.Sheets.empty()) {
                result = ChooseSheet(path, *family, *chosen, type);
            } else {
                result = chosen->Log.Sheet;
            }
        }
    } catch (const std::exception&) {
        result.clear();
    } catch (const CommandError&) {
        result.clear();
    }
    LogData.Close();
    return result;
}

std::string LogFile::ChooseSheet(const std::string& path, const Registry::FamilyDescriptor& family,
                                 const Registry::FamilyModel& model, const std::string& type)
{
    const auto& sheets = model.View.Sheets;
    std::vector<bool> holds;
    int samplesWithRecords = 0;
    for (const Registry::LogViewSheet& s : sheets) {
        holds.push_back(SheetHoldsRecords(path, s.Sheet));
        if (s.Samples && holds.back()) ++samplesWithRecords;
    }
    if (samplesWithRecords >= 2 && family.Logs.WorkModeDialog) {
        family.Logs.WorkModeDialog(type);
        WorkMode = SelectedLogWorkMode;
        return SelectedLogSheet;
    }
    for (size_t i = 0; i < sheets.size(); ++i)
        if (holds[i]) {
            WorkMode = static_cast<int16_t>(sheets[i].WorkMode);
            return sheets[i].Sheet;
        }
    WorkMode = static_cast<int16_t>(sheets.front().WorkMode);
    return sheets.front().Sheet;
}

bool LogFile::SheetHoldsRecords(const std::string& path, const std::string& sheet)
{
    bool holds = false;
    try {
        LogData.Close();
        LogData.DatabaseName = path;
        LogData.RecordSource = sheet;
        LogData.Refresh();
        if (!LogData.Eof()) {
            const Platform::CellValue time = LogData.Field(std::size_t{1});
            if (time.IsNumeric())
                holds = true;
            else if (time.IsText() && !time.text().empty())
                holds = !LogCells::SampleCell(time.text(), LogCells::Kind::Time).IsText() ||
                        !LogCells::SampleCell(time.text(), LogCells::Kind::Date).IsText();
        }
    } catch (const std::exception&) {
        holds = false;
    }
    LogData.Close();
    return holds;
}

// ---------------------------------------------------------------- the grid

std::string LogFile::CaptionText(int caption, const char* suffix) const
{
    std::string text;
    switch (caption) {
    case Caption::Temperature:
        text = T(Txt::Temperature) + " (" + LogLinks::Current().TempUnitText() + ")";
        break;
    case Caption::HalogenName: text = T(Txt::HalogenName - SubTypeOfDevice); break;
    case Caption::HalogenSetPoint: text = T(Txt::HalogenSetPoint - SubTypeOfDevice); break;
    default: text = T(caption); break;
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
    LogGrid.SetTextMatrix(0, 0, T(Txt::RecordNo));
    LogGrid.SetColWidth(1, 1300);
    LogGrid.SetTextMatrix(0, 1, T(Txt::Date));
    LogGrid.SetColWidth(2, 1300);
    LogGrid.SetTextMatrix(0, 2, T(Txt::Time));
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

void LogFile::FillGrid(int16_t device, const std::string& typeCode, const std::string&, const std::string& path)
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
        }
        // The captions in view again, wherever the workbook shown before was scrolled to.
        LogGrid.SetTopRow(0);
    } catch (const std::exception&) {
        // A sheet that cannot be read shows no records, and is told as damaged:
        // the operator tells it from an empty log.
        if (LogGrid.Rows() > 2) LogGrid.SetRows(2);
        ShowRecsCount(device);
        std::string sheet = sheetOfFile_;
        if (!sheet.empty() && sheet.back() == '$') sheet.pop_back();  // the table's mark, not the sheet's name
        Platform::MsgBox(Set671::FormatMessage(T(Txt::DamagedSheet), {sheet, path}), Platform::MbCritical,
                         T(Txt::ErrorTitle));
        return;
    }
    ShowRecsCount(device);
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
        const int error = ErrorNumberOf(e, pathOfFile_);
        if (error == Error::NoSheet || error == Error::FileNotFound || error == Error::PathNotFound)
            HandleCommandError(error);
        else
            Platform::MsgBox(T(Txt::RemarkNotWritten), Platform::MbCritical, T(Txt::ErrorTitle));
        return;
    }
    if (remarksAt < 0 || remarksAt != col - 1) return;
    const std::string record = Set671::FormatMessage(T(Txt::RemarkRecord), {row - 1});
    const std::string before = LogGrid.TextMatrix(row, col);
    const std::optional<std::string> answer =
        Platform::InputBox(T(Txt::RemarkPrompt) + "\r" + record, T(Txt::RemarkTitle), before);
    if (!answer) return;
    LogGrid.SetTextMatrix(row, col, *answer);
    if (!SaveRemarksToXLS(row - 2, *answer)) {
        LogGrid.SetTextMatrix(row, col, before);
        Platform::MsgBox(T(Txt::RemarkNotWritten), Platform::MbCritical, T(Txt::ErrorTitle));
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
        written = false;
    }
    LogData.Close();
    return written;
}

KV_REGISTER_STATE_RESET(LogFile::ResetInstance);
KV_REGISTER_WIRING_RESET([] { LogViewer::OpenGraph = nullptr; });
