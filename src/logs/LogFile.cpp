/*
 * Keeps the one log viewer window, builds its controls and loads a workbook into it. Load first
 * identifies the device, then finds the data sheet, binds LogData to it, lays out the grid's
 * header and fills the grid; each step relies on fields set by the ones before. Workbook failures
 * are turned into error numbers, which decide whether the window closes or stays with what was
 * reached. The loaded_ flag tells an open viewer from a closed one, whose object and fields live
 * on until ResetInstance.
 */
#include "logs/LogFile.h"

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

#include "engine/Trace.h"
#include "logs/DeviceLogFiles.h"
#include "logs/LogFileTexts.h"
#include "logs/LogGrid.h"
#include "logs/RecordCountText.h"
#include "platform/CommonDialog.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "platform/StateRegistry.h"
#include "platform/Twips.h"
#include "platform/WidgetTwips.h"
#include "registry/DeviceRecord.h"
#include "registry/FamilyDescriptor.h"
#include "registry/ModelCatalogue.h"
#include "registry/NetConfig.h"
#include "services/FormatMessage.h"
#include "services/Help.h"
#include "services/LanguageText.h"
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
    // A refused file is looked up on disk to find the reason. The folder is tested before the
    // file, because a missing folder makes the file missing too. A bare file name has no parent
    // path, so the current folder is tested instead. With ec passed, exists does not throw, and a
    // failed lookup counts as missing.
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
    // Kinds without a number of their own here pass on the code the workbook error carries.
    default: return e.code();
    }
}

}  // namespace LogViewer

namespace {

using namespace LogViewer;
namespace Txt = LogFileTexts;

// The viewer is a window: a program that ends without forgetting it leaves it
// to the window system rather than deleting it after the application is gone.
struct ViewerStore {
    std::unique_ptr<LogFile> viewer;
    ViewerStore() = default;
    ViewerStore(const ViewerStore&) = delete;
    ViewerStore& operator=(ViewerStore&&) = default;  // the viewer held before is closed
    ~ViewerStore()
    {
        if (!QCoreApplication::instance()) (void)viewer.release();
    }
};

// Starts empty because a widget cannot be made before the application object exists; Instance
// fills it on first use.
ViewerStore viewerStore;

std::unique_ptr<LogFile>& Store() { return viewerStore.viewer; }

// A workbook that cannot be opened is a failure of its own before anything is read.
void RequireOpenable(const std::string& path)
{
    try {
        // The opened workbook is dropped at once, since only the failure matters. It leaves as a
        // CommandError, so Load handles it by number.
        Platform::Workbook::Open(path);
    } catch (const Platform::WorkbookError& e) {
        throw CommandError{ErrorNumberOf(e, path)};
    }
}

// Left edges in twips, indexed by Command and not in order from left to right: GraphicLog, index
// 6, stands at 3360 between Print at 2160 and Export at 4560. Save at 9120 would run past the
// window's width of 9405, but BuildControls hides it.
constexpr int CommandLefts[7] = {960, 2160, 4560, 9120, 5760, 6960, 3360};

}  // namespace

// ---------------------------------------------------------------- the one instance

LogFile& LogFile::Instance()
{
    auto& s = Store();
    // The constructor is private, so std::make_unique could not call it.
    if (!s) s.reset(new LogFile);
    return *s;
}

LogFile* LogFile::Loaded()
{
    auto& s = Store();
    // A closed viewer still exists in the store, so the flag has to be tested as well as the
    // pointer.
    return s && s->loaded_ ? s.get() : nullptr;
}

void LogFile::ResetInstance()
{
    // Assigning an empty store deletes the viewer, so a reference or pointer got from Instance or
    // Loaded is invalid after this.
    viewerStore = {};
    SelectedLogSheet.clear();
    SelectedLogWorkMode = 0;
    OpenLogAtOnce = 0;
    CloseLogOnCancel = 0;
}

// The window has no Qt parent, which leaves the store as its sole owner. CustomizeWindowHint
// switches off the default decorations, so just the title and the close button asked for here
// appear.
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
    // Mouse presses on a Qt item view arrive at its viewport, so a filter on the table widget
    // itself would miss them.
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
        // The index is captured by value and is the Command number, so the order of CommandLefts,
        // the button texts and the enum must agree.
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
            // The pressed cell becomes the current one before the handler runs, because
            // LogGrid_MouseDown is told only the button and works on the current cell.
            LogGrid.SetRow(at.row());
            LogGrid.SetCol(at.column());
            LogGrid_MouseDown(e->button() == Qt::LeftButton ? 1 : e->button() == Qt::RightButton ? 2 : 4);
        }
        // The press is consumed even outside the cells, so the table's own selection handling does
        // not see it.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void LogFile::ShowViewer()
{
    if (!loaded_) Load();
    // Load may have unloaded the viewer again, for instance when the file could not be opened; the
    // window then stays hidden.
    if (!loaded_) return;
    show();
    raise();
}

// The window is hidden, not destroyed or closed, so closeEvent does not run here and the public
// fields keep their values.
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
        // Escape takes the same way out as the Close button. F1, by contrast, is also passed on to
        // the base class after the help is shown.
        CmdLogFile_Click(Close);
        return;
    }
    QWidget::keyPressEvent(event);
}

void LogFile::closeEvent(QCloseEvent* event)
{
    // The close box does not go through Unload, so the same state is cleared here; otherwise the
    // next ShowViewer would show the window without loading it.
    loaded_ = false;
    LogData.Close();
    QWidget::closeEvent(event);
}

void LogFile::LoadFormStrings()
{
    setWindowTitle(LanguageText(Txt::Caption));
    LogLabel->setText(LanguageText(Txt::FileLabel));
    // The button texts have consecutive numbers from FirstButton, in the order of Command.
    for (int i = 0; i < 7; ++i)
        CmdLogFile[static_cast<size_t>(i)]->setText(LanguageText(Txt::FirstButton + i));
}

void LogFile::SetBusy(bool busy)
{
    // Qt keeps override cursors on a stack. One is pushed only when there is none, and ending the
    // busy state pops them all, including one set elsewhere.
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

void LogFile::EnableRecordCommands()
{
    // Two rows stand in the grid even without records, so 2 rows mean none and 5 rows mean 3
    // records.
    SetCommandsEnabled({Print, Export, Save, GraphicLog}, LogGrid.Rows() > 2);
}

bool LogFile::OpenShownSheet()
{
    // The previous binding is closed before the new file and sheet are named, so Refresh starts
    // from the current fields.
    LogData.Close();
    LogData.DatabaseName = pathOfFile_;
    LogData.RecordSource = sheetOfFile_;
    try {
        LogData.Refresh();
        return true;
    } catch (const Platform::WorkbookError& e) {
        // Only damage is reported by the result; other failures are thrown on to the caller, which
        // decides whether the window closes.
        if (e.kind() != Platform::WorkbookErrorKind::Damaged) throw;
        LogData.Close();
        return false;
    }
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
    // Set before anything else because a step below may call Unload; setting it at the end would
    // mark a viewer that has just closed as loaded.
    loaded_ = true;
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect r = screen->geometry();
        // The lower bound of 0 keeps the title and the top left corner in view on a screen smaller
        // than the window.
        move(r.x() + std::max(0, r.width() / 2 - width() / 2 - Platform::TwipsToPixels(20)),
             r.y() + std::max(0, r.height() / 2 - height() / 2 - Platform::TwipsToPixels(20)));
    }
    LoadFormStrings();
    ResetControls();
    LogData.Close();
    LogData.DatabaseName = Platform::ProgramFile(LogTemplateName);
    LogData.RecordSource.clear();
    // Has to be reset before the workbook is identified: a value still at NoWorkMode after the
    // sheet lookup is read below as no choice made.
    WorkMode = NoWorkMode;
    LabelProgressBar->hide();
    pathOfFile_.clear();
    SetCommandsEnabled({Print, Export, Save, GraphicLog}, false);
    if (OpenLogAtOnce) {
        // The Open command takes over the whole load here, and the steps for LoggingFileName below
        // are skipped.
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
        // The range test also protects the access to Devices further down, which uses DeviceNo as
        // its index.
        if (TypeOfDevice.empty() || DeviceNo < 1 || DeviceNo > MaxDevices || ModelOfDevice.empty()) {
            ShowNothingToShow();
            Platform::MsgBox(LanguageTexts(Txt::UnknownDevice) + "\r" + LanguageTexts(Txt::UnknownDeviceHint),
                             Platform::MbCritical, LanguageTexts(Txt::ForeignTitle));
            return;
        }
        sheetOfFile_ = GetSheetFromFile(pathOfFile_);
        const Registry::FamilyModel* model = Registry::ModelOfCode(TypeOfDevice);
        // Applies only to models that list sheets to choose from. The load ends without a message,
        // the window staying open with an empty grid.
        if (model && !model->View.Sheets.empty() && WorkMode == NoWorkMode) return;  // nothing chosen to show
        if (sheetOfFile_.empty()) {
            Platform::MsgBox(LanguageTexts(Txt::NoSheet), Platform::MbCritical, LanguageTexts(Txt::ErrorTitle));
            ShowNothingToShow();
            return;
        }
        // A damaged sheet is told by FillGrid, as on every way into the viewer.
        OpenShownSheet();
        LabelProgressBar->setText(" ");
        // The header comes first, as it sets up the columns for this model and work mode that
        // FillGrid then writes into.
        InitGridHeader(TypeOfDevice, WorkMode);
        FillGrid(DeviceNo, TypeOfDevice, ModelOfDevice, pathOfFile_);
        EnableRecordCommands();
        if (LogGrid.Rows() <= 2) {
            RecNoLabel->show();
            RecNoLabel->setText(QString::fromStdString(Global::RecordCountText(LogGrid.Rows() - 2, Txt::Records)));
        }
        ShowDevTypeLabel(Devices[static_cast<size_t>(DeviceNo)].DevSubType);
    } catch (const CommandError& e) {
        // CommandError does not derive from std::exception, so without a clause of its own it
        // would pass the handlers below and leave Load.
        Trace::GaveUp("loading the log window");
        // a cancel or nothing to show closes the window, a file that cannot be
        // opened is told and closes it; any other leaves what the load reached.
        if (e.number == Error::None || e.number == Error::Cancel) {
            Unload();
        } else if (e.number == Error::CannotOpen) {
            Platform::MsgBox("Couldn't open file: " + LoggingFileName, Platform::MbCritical);
            Unload();
        }
    } catch (const Platform::WorkbookError& e) {
        // Reached by failures after RequireOpenable, which arrive as the workbook's own error.
        // ErrorNumberOf counts a damaged or read-only workbook as one that cannot be opened, so
        // these close the window too.
        Trace::GaveUp("loading the log window");
        // a file that cannot be opened is told; otherwise the window shows what was read.
        if (ErrorNumberOf(e, pathOfFile_) == Error::CannotOpen) {
            Platform::MsgBox("Couldn't open file: " + LoggingFileName, Platform::MbCritical);
            Unload();
        }
    } catch (const std::exception&) {
        Trace::GaveUp("loading the log window");
        // the window stays in the state the load reached.
    }
}

// The controls as a newly made window has them.
void LogFile::ResetControls()
{
    // Going down to 0 first discards the old cells; setting 20 rows alone would keep the texts of
    // the log shown before. The sizes match those of BuildControls.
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
    // Must follow EnableCommands, which switches on every button, Save included.
    CmdLogFile[Save]->setEnabled(false);
}

void LogFile::ShowNothingToShow()
{
    ShowGrid();
    LabelLogFileName->setText(QString::fromStdString("  " + LanguageTexts(Txt::NothingShown)));
    // Hidden so that the model of an earlier workbook does not stand beside the notice.
    DevTypeLabel->hide();
}

void LogFile::ShowDevTypeLabel(const std::string& subType)
{
    const Registry::FamilyDescriptor* f = Registry::FamilyOfModel(TypeOfDevice);
    std::string caption = Global::GetModelName(TypeOfDevice);
    // The sub type is added only for a family that has a prefix for its codes; a type code without
    // a family shows the model name and ModelOfDevice alone.
    if (f && !f->Logs.SubTypeCodePrefix.empty()) caption += subType;
    caption += "   " + ModelOfDevice;
    DevTypeLabel->setText(QString::fromStdString(caption));
    // The label is resized after the text is set, since a caption longer than the width given in
    // BuildControls would be cut off.
    DevTypeLabel->adjustSize();
    DevTypeLabel->show();
}

KV_REGISTER_STATE_RESET(LogFile::ResetInstance);
// ResetInstance leaves OpenGraph as it is, so the hook is cleared by a callback of its own; until
// it is set again Graphic Log does nothing.
KV_REGISTER_WIRING_RESET([] { LogViewer::OpenGraph = nullptr; });
