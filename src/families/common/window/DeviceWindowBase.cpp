#include "families/common/window/DeviceWindowBase.h"

#include "engine/Trace.h"
#include "platform/StateRegistry.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>

#include "engine/ConnectionLife.h"
#include "engine/Core.h"
#include "engine/EngineState.h"
#include "engine/LifeState.h"
#include "logs/DeviceLogFiles.h"
#include "logs/LogCells.h"
#include "logs/LogGrid.h"
#include "logs/LogLinks.h"
#include "logs/LogSheetCheck.h"
#include "logs/LogSheets.h"
#include "platform/Grid.h"
#include "platform/MessageBox.h"
#include "platform/Twips.h"
#include "registry/DeviceWindowFactory.h"
#include "registry/FamilyDescriptor.h"
#include "registry/ModelCatalogue.h"
#include "registry/NetConfig.h"
#include "registry/NetworkTree.h"
#include "services/Globals.h"
#include "services/Help.h"
#include "services/LanguageText.h"
#include "services/LanguageTexts.h"

namespace {

// The language texts the code below writes.
namespace Txt {
constexpr int DeviceTitle = 6;                    // "Device"
constexpr int Close = 7;                          // "Close"
constexpr int NoAnswer = 18;                      // "No answer"
constexpr int LogFile = 27;                       // "Log file:"
constexpr int DoubleClickHereEnlargeWindow = 28;  // "Double-click here to enlarge the window"
constexpr int DoubleClickHereShowHide = 29;       // "Double-click here to show or hide the log"
constexpr int Device = 279;                       // "Device"
constexpr int Type = 290;                         // "Type:"
constexpr int Model = 291;                        // "Model:"
constexpr int ConnectedDisconnectGo = 301;        // "is connected. Disconnect it and go on?"
constexpr int Confirm = 302;                      // "Confirm"
}  // namespace Txt

constexpr int GridFixedRows = 2;  // captions and units

// kept across resets: the device windows of every family that are open, in
// the order they were loaded; each adds and removes itself
std::vector<DeviceWindowBase*> loadedWindows;

std::vector<DeviceWindowBase*>& LoadedWindows() { return loadedWindows; }

bool resizing = false;  // resizeEvent's re-entry guard
KV_REGISTER_START_VALUE(resizing, false);

void Forget(DeviceWindowBase* w) {
    auto& all = LoadedWindows();
    all.erase(std::remove(all.begin(), all.end(), w), all.end());
}

int Px(int twips) { return Platform::TwipsToPixels(twips); }

// The widget that carries the window's frame: the MDI subwindow when there is one.
QWidget* FrameOf(QWidget* w) {
    return w->parentWidget() && w->parentWidget()->inherits("QMdiSubWindow") ? w->parentWidget() : w;
}

}  // namespace

DeviceWindowBase::DeviceWindowBase(const std::string& family, const PanelDescription& panel,
                                   const KeypadDescription& keypad, QWidget* parent)
    : QWidget(parent), family_(family), logGrid_(this), closeKey_(keypad.closeKey) {
    setAttribute(Qt::WA_StyledBackground, true);
    SSPanel1 = new FrontPanel(panel, this);
    LabelsArray = SSPanel1->Labels;
    LostConnectionLabel = SSPanel1->LostConnectionLabel;
    LabelFullLog = SSPanel1->LabelFullLog;
    SSPanel1->installEventFilter(this);
    for (QLabel* l : LabelsArray) l->installEventFilter(this);

    if (!keypad.keys.empty()) {
        FrameKeypad = new QGroupBox(this);
        FrameKeypad->setObjectName("FrameKeypad");
        QFont bold = FrameKeypad->font();
        bold.setBold(true);
        FrameKeypad->setFont(bold);
        FrameKeypad->setGeometry(Px(keypad.left), Px(keypad.top), Px(keypad.width), Px(keypad.height));
        FrameKeypad->installEventFilter(this);
        for (size_t i = 0; i < keypad.keys.size(); ++i) {
            const KeypadKey& k = keypad.keys[i];
            auto* b = new QPushButton(QString::fromUtf8(k.face), FrameKeypad);
            b->setObjectName(QString("SSCmdKeypad_%1").arg(i));
            b->setFocusPolicy(Qt::NoFocus);
            b->setGeometry(Px(k.left), Px(k.top), Px(k.width), Px(k.height));
            connect(b, &QPushButton::clicked, this, [this, i] { KeypadClick(static_cast<int>(i)); });
            b->installEventFilter(this);
            SSCmdKeypad.push_back(b);
        }
    }

    auto label = [this](const char* name, int left, int top) {
        auto* l = new QLabel(this);
        l->setObjectName(name);
        l->move(Px(left), Px(top));
        return l;
    };
    TypeLabel = label("TypeLabel", 120, 2385);
    ModelLabel = label("ModelLabel", 1320, 2385);
    DblClickLabel = label("DblClickLabel", 60, 1980);
    DblClickLabel->setStyleSheet("color: #000080; font-weight: bold;");
    DblClickLabel->resize(Px(1335 * 2), Px(195));
    DblClickLabel->hide();
    // The hint says "Double-click here": a double click on it does what it says.
    DblClickLabel->installEventFilter(this);
    CmdClose = new QPushButton(this);
    CmdClose->setObjectName("CmdClose");
    CmdClose->setGeometry(Px(6120), Px(2160), Px(1580), Px(375));
    connect(CmdClose, &QPushButton::clicked, this, [this] { close(); });

    logGrid_.Widget()->setObjectName("LogGrid");
    // The captions stay in view while the samples scroll.
    logGrid_.SetFixedRows(1);
    // The log's newest rows are shown; the older ones are in the workbook.
    logGrid_.KeepRows(GridFixedRows, KeptLogRows);
    logGrid_.Widget()->setGeometry(Px(120), Px(2760), Px(9135), Px(2415));
    logGrid_.Widget()->viewport()->installEventFilter(this);
    LogFileLabel = label("LogFileLabel", 135, 5205);
    LogFileLabel->resize(Px(2400), Px(195));
    LogFileNameLabel = label("LogFileNameLabel", 2610, 5205);
    LogFileNameLabel->setStyleSheet("font-weight: bold;");
    LogFileNameLabel->installEventFilter(this);
    // The count ("12 records") ends at the grid's right edge; right-aligned in a
    // label of its text's width only, its end was all that showed (a stray "s").
    recordsCount_ = label("RecordsCountLabel", 6855, 5205);
    recordsCount_->resize(Px(2400), Px(195));
    recordsCount_->setAlignment(Qt::AlignRight);

    SetWidth(Sizes().CompactWidth);
    SetHeight(Sizes().CompactHeight);
}

DeviceWindowBase::~DeviceWindowBase() { Forget(this); }

const Registry::WindowSizes& DeviceWindowBase::Sizes() const {
    static const Registry::WindowSizes standard;
    const Registry::FamilyDescriptor* f = Registry::FamilyNamed(family_);
    return f ? f->Windows.Sizes : standard;
}

// ---------------------------------------------------------------- engine

void DeviceWindowBase::ShowLostConnection(bool shown) { LostConnectionLabel->setVisible(shown); }

void DeviceWindowBase::ShowLostConnectionReason(const std::string& reason) {
    const QString text = reason.empty() ? LanguageText(Txt::NoAnswer) : QString::fromStdString(reason);
    if (LostConnectionLabel->text() == text) return;
    SSPanel1->SetNoticeText(LostConnectionLabel, text);
}

void DeviceWindowBase::ShowKeypadState(const std::string& caption, bool enabled) {
    if (!FrameKeypad) return;
    FrameKeypad->setTitle(QString::fromStdString(caption));
    FrameKeypad->update();
    for (QPushButton* b : SSCmdKeypad) b->setEnabled(enabled);
}

void DeviceWindowBase::SetDblClickLabel(bool visible, const std::string& caption) {
    // Only the window the operator works in shows the hint.
    DblClickLabel->setVisible(visible && IsWorkedIn());
    DblClickLabel->setText(QString::fromStdString(caption));
    // As wide as the hint, which is longer than the label's designed width.
    DblClickLabel->adjustSize();
}

int DeviceWindowBase::KeyCode(int) const { return -1; }

// The window's own device when the tree is not loaded or names no device.
int DeviceWindowBase::DeviceOfTreeSelection(int own) {
    if (Registry::NetWindowLoaded == 0) return own;
    OutlineControl* o = Registry::NetworkOutline();
    if (!o) return own;
    const int row = std::max(o->ListIndex(), 0);
    const int d = Global::NetTreeQuery(DeviceOfRow, row);
    return d >= 1 && d <= MaxDevices ? d : own;
}

void DeviceWindowBase::KeypadClick(int i) {
    if (i == closeKey_) {
        close();
        return;
    }
    const int code = KeyCode(i);
    if (code >= 0) Core::SendKeyCommand(NrOfDevice, code);
}

// ---------------------------------------------------------------- log

bool DeviceWindowBase::BindLogSheet() {
    if (NrOfDevice < 1 || NrOfDevice > MaxDevices) return false;
    DeviceLogFile& file = DeviceLogFiles[static_cast<size_t>(NrOfDevice)];
    if (file.Logging == 0) return false;
    LogData().DatabaseName = file.FileName;
    file.SheetName = Global::GetLogSheetName(static_cast<int16_t>(NrOfDevice), TypeOfDevice);
    return true;
}

bool DeviceWindowBase::PrepareLogFile() {
    if (NrOfDevice < 1 || NrOfDevice > MaxDevices) return true;
    DeviceLogFile& file = DeviceLogFiles[static_cast<size_t>(NrOfDevice)];
    // The data sheet of the model, unless the family's log columns named it already.
    if (file.SheetName.empty())
        file.SheetName = Global::GetLogSheetName(static_cast<int16_t>(NrOfDevice), Devices[NrOfDevice].DeviceType);
    LogFile = file.FileName;
    LogFileNameLabel->setText(QString::fromStdString(LogFile));
    LogFileNameLabel->adjustSize();
    return true;
}

void DeviceWindowBase::NewLogRecord() {
    if (NrOfDevice < 1 || NrOfDevice > MaxDevices) return;
    DeviceRecord& record = Devices[static_cast<size_t>(NrOfDevice)];
    const DeviceLogFile& file = DeviceLogFiles[static_cast<size_t>(NrOfDevice)];
    // The workbook is still being chosen (logging ticked, the Save dialog open)
    // or was never prepared: the sample is skipped without a word, and logging
    // stays on. Nothing is known yet that could not be logged.
    if (file.Logging == 0) return;
    // The work mode that names the sheet is not known (yet): the sample is
    // skipped, and the window says so until a sample is logged.
    if (file.SheetName.empty()) {
        ShowLogNotice(CannotLogText);
        return;
    }
    if (logGrid_.Rows() + logGrid_.RowsLetGo() >= record.MaxSamples + GridFixedRows) {
        ShowLogNotice(LogFullText);
        return;
    }
    try {
        LogSheetCheck::ProgramWrite write(file.FileName);
        logData_.DatabaseName = file.FileName;
        logData_.RecordSource = file.SheetName;
        logData_.Refresh();
        // A sheet the log viewer would refuse takes no sample: the logging
        // stops below, with the sheet as it was.
        LogSheetCheck::RequireWhole(logData_);
        LabelFullLog->hide();
        const auto row = file.Logging != 0 ? ComposeLogRow() : std::vector<std::optional<std::string>>{};
        if (!row.empty()) {
            logData_.AddNew();
            const std::vector<Platform::CellValue> cells = LogCells::SampleRow(row);
            for (size_t c = 0; c < row.size(); ++c)
                if (row[c]) logData_.SetField(c, cells[c]);
            // The sample is stored first and shown only once the workbook holds it.
            logData_.Update();
            write.Saved();
            logData_.MoveLast();
            std::string line;
            const std::vector<std::string> items = GridItems(row);
            for (const std::string& item : items) line += item + "\t";
            logGrid_.AddItem(line);
            const int rows = logGrid_.Rows();
            const int lastColumn = std::min(static_cast<int>(items.size()), logGrid_.Cols()) - 1;
            logGrid_.SelectRange(rows - 1, 0, rows - 1, lastColumn);
            logGrid_.SetHighLight(true);
            if (rows > 8) logGrid_.SetTopRow(rows - 8);
            // A grid shorter than eight rows (tiled windows) still shows the new row.
            logGrid_.ShowRow(rows - 1);
        } else {
            // The readings the log needs are not known: nothing to log.
            ShowLogNotice(CannotLogText);
        }
        Global::UpdateRecordsCountLabel(static_cast<int16_t>(NrOfDevice));
        logData_.Close();
    } catch (const std::exception& e) {
        // A sample the workbook did not take stops the logging, and the operator
        // is told why, rather than samples being lost unseen.
        try {
            logData_.CancelUpdate();
        } catch (const std::exception&) {
            Trace::GaveUp("cancelling the workbook row being added");
            // Nothing was being added: there is nothing to cancel.
        }
        Global::StopDeviceLogging(static_cast<int16_t>(NrOfDevice), e.what());
    }
}

void DeviceWindowBase::ShowLogNotice(int text) {
    SSPanel1->SetNoticeText(LabelFullLog, LanguageText(text));
    LabelFullLog->show();
}

std::vector<std::string> DeviceWindowBase::GridItems(const std::vector<std::optional<std::string>>& row) {
    std::vector<std::string> items;
    for (const auto& cell : row) items.push_back(cell.value_or(""));
    return items;
}

void DeviceWindowBase::ReloadLogGrid() {
    Global::LoadLogGridFromFile(static_cast<int16_t>(NrOfDevice), TypeOfDevice, ModelOfDevice);
}

void DeviceWindowBase::SetBusyPointer(bool busy) {
    if (busy)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
}

// ---------------------------------------------------------------- load and views

std::string DeviceWindowBase::ModelText() const {
    const std::string id = CommandTable.at(static_cast<size_t>(NrOfDevice))[25].Value.ToText();
    std::string version = ModelOfDevice + " v";
    if (id.size() >= 9) version += id[8];
    version += ".";
    if (id.size() >= 10) version += id[9];
    return version;
}

void DeviceWindowBase::Load() {
    if (loaded_) return;
    loaded_ = true;
    LoadedWindows().push_back(this);
    if (NrOfDevice < 1 || NrOfDevice > MaxDevices) return;
    DeviceRecord& r = Devices[static_cast<size_t>(NrOfDevice)];
    LogFileNameLabel->clear();
    TypeOfDevice = r.DeviceType;
    ModelOfDevice = r.DeviceModel;
    TypeLabel->setText(LanguageText(Txt::Type) + " " + QString::fromStdString(Global::GetModelName(TypeOfDevice)));
    TypeLabel->adjustSize();
    ModelLabel->setText(LanguageText(Txt::Model) + " " + QString::fromStdString(ModelText()));
    ModelLabel->adjustSize();
    // A long model name pushes the model label to the right rather than under it.
    ModelLabel->move(std::max(Px(1320), TypeLabel->geometry().right() + Px(150)), Px(2385));
    setWindowTitle(LanguageText(Txt::DeviceTitle));
    LoadPanel();
    LogFileLabel->setText(LanguageText(Txt::LogFile));
    CmdClose->setText(LanguageText(Txt::Close));
    LostConnectionLabel->setText(LanguageText(Txt::NoAnswer));
    LostConnectionLabel->adjustSize();
    LabelFullLog->setText(LanguageText(LogFullText));
    LabelFullLog->adjustSize();
    DblClickLabel->setText(LanguageText(Txt::DoubleClickHereEnlargeWindow));
    SSPanel1->BlinkingON = false;
    r.RefreshRequest = -1;
    Global::InitLogGridHeader(static_cast<int16_t>(NrOfDevice), TypeOfDevice);
    if (r.LogRequest != 0) {
        PrepareLogFile();
        ReloadLogGrid();
        Global::UpdateRecordsCountLabel(static_cast<int16_t>(NrOfDevice));
    }
    PrepareFormForLoad();
}

void DeviceWindowBase::PrepareFormForLoad() {
    SetWidth(Sizes().CompactWidth);
    SetHeight(Sizes().CompactHeight);
    // The cascade position: the windows of every family whose caption begins
    // with text 6 count.
    const std::string prefix = LanguageTexts(Txt::DeviceTitle);
    int n = 0;
    for (DeviceWindowBase* w : LoadedWindows())
        if (w->Caption().rfind(prefix, 0) == 0) ++n;
    int k = 0;
    for (DeviceWindowBase* w : LoadedWindows()) {
        if (n <= 1) break;
        if (w->Caption().rfind(prefix, 0) == 0) {
            k = w->IndexLoad;
            --n;
        }
    }
    ++k;
    // Past the last of the 31 places the cascade starts again at the first.
    if (k > MaxDevices) k = 1;
    // The main window's cascade: beside the network window, below the modem bar.
    const auto& services = Registry::Services();
    const CascadePlace place = services.CascadeSlotPlace ? services.CascadeSlotPlace(k) : Registry::CascadeSlot(k, 0, 0);
    FrameOf(this)->move(Px(place.Left), Px(place.Top));
    IndexLoad = k;
}

void DeviceWindowBase::ChangeFormSize() {
    const int d = DeviceOfTreeSelection(NrOfDevice);
    const DeviceRecord& r = Devices.at(static_cast<size_t>(d));
    if (r.DeviceWindowOpen == 0 || !r.DeviceWindow) return;
    DeviceWindow& w = *r.DeviceWindow;
    const Registry::WindowSizes& s = Sizes();
    if (w.Width() >= s.FullWidth) {
        w.SetWidth(s.CompactWidth);
        w.SetHeight(s.CompactHeight);
        w.SetDblClickLabel(DblClickLabel->isVisible(), LanguageTexts(Txt::DoubleClickHereEnlargeWindow));
    } else {
        w.SetWidth(s.FullWidth);
        w.SetDblClickLabel(DblClickLabel->isVisible(), LanguageTexts(Txt::DoubleClickHereShowHide));
        w.SetHeight(r.LogRequest != 0 ? s.FullLogHeight : s.FullHeight);
    }
}

void DeviceWindowBase::ViewDeviceLog(int16_t device, const std::string&) {
    if (device < 1 || device > MaxDevices) return;
    const DeviceRecord& r = Devices[static_cast<size_t>(device)];
    auto* window = dynamic_cast<DeviceWindowBase*>(r.DeviceWindow.get());
    if (r.DeviceWindowOpen == 0 || !window) return;
    LogLinks::AskLogFileName() = -1;
    window->ChangeFormSize();
    // The full view the command gives is the main window's size of a device
    // window with its log (the analyzers' is taller than a double click's).
    if (window->Width() >= window->Sizes().FullWidth) Global::ResizeSelectedDeviceWindow(device);
    // Asked for from the network tree or the menu, the window whose view
    // changed comes to the front as the active one, with its hint.
    window->BringForward();
    Global::UpdateDblClickLabel(device);
}

DevMenuState DeviceWindowBase::ValidatePopupMenu() const {
    DevMenuState m;
    const int d = DeviceOfTreeSelection(NrOfDevice);
    const DeviceRecord& r = Devices.at(static_cast<size_t>(d));
    const bool logs = r.LogRequest != 0;
    const bool full = const_cast<DeviceWindowBase*>(this)->Width() == Sizes().FullWidth;
    if (r.Enabled == 0) {
        m.enableEnabled = true;
    } else if (r.Connected != -1) {
        m.connectEnabled = true;
        m.disableEnabled = true;
    } else {
        m.disconnectEnabled = m.disableEnabled = m.optionsEnabled = m.settingsEnabled = true;
        m.deviceLogEnabled = logs;
        m.deviceLogChecked = logs && full;
        m.graphicLogEnabled = logs;
    }
    return m;
}

void DeviceWindowBase::SyncronizeNetworkIndex() {
    if (Registry::NetWindowLoaded == 0) return;
    OutlineControl* o = Registry::NetworkOutline();
    if (!o) return;
    const int row = Global::NetTreeQuery(RowOfDevice, NrOfDevice);
    if (row != NotFound) o->SetListIndex(row);
}

void DeviceWindowBase::Activate() {
    if (NrOfDevice < 1 || NrOfDevice > MaxDevices) return;
    Global::UpdateDblClickLabel(static_cast<int16_t>(NrOfDevice));
    SyncronizeNetworkIndex();
    Registry::SelectedDevice = static_cast<int16_t>(NrOfDevice);
    DeviceRecord& r = Devices[static_cast<size_t>(NrOfDevice)];
    if (r.LogRequest == 0) return;
    const DeviceLogFile& file = DeviceLogFiles[static_cast<size_t>(NrOfDevice)];
    if (file.Logging == 0) return;  // no workbook chosen yet: nothing to open
    logData_.DatabaseName = file.FileName;
    logData_.RecordSource = file.SheetName;
    try {
        logData_.Refresh();
    } catch (const std::exception& e) {
        // A workbook that cannot be opened stops the logging and says why; the
        // window stays open.
        Global::StopDeviceLogging(static_cast<int16_t>(NrOfDevice), e.what());
    }
}

// The window shown in front of the others and activated: in the main window's
// area its subwindow (the main window holds them all and is active already).
void DeviceWindowBase::BringForward() {
    show();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()); sub && sub->mdiArea()) {
        sub->mdiArea()->setActiveSubWindow(sub);
        sub->raise();
    } else {
        raise();
        activateWindow();
    }
}

void DeviceWindowBase::MousePress(Qt::MouseButton button, bool onGrid) {
    SyncronizeNetworkIndex();
    // A click activates the window.
    BringForward();
    if (button != Qt::RightButton) return;
    const auto& services = Registry::Services();
    if (onGrid) {
        if (services.PopupLogMenu) services.PopupLogMenu(static_cast<int16_t>(NrOfDevice));
    } else {
        const DevMenuState m = ValidatePopupMenu();
        if (services.PopupDevMenu) services.PopupDevMenu(static_cast<int16_t>(NrOfDevice), m);
    }
}

// ---------------------------------------------------------------- events

void DeviceWindowBase::showEvent(QShowEvent* e) {
    Load();
    FollowSubWindowActivation();
    // Shown already active (the last window opened), it has the hint at once.
    FollowHint();
    Global::UpdateKeypadFrame(static_cast<int16_t>(NrOfDevice));
    QWidget::showEvent(e);
}

void DeviceWindowBase::FollowSubWindowActivation() {
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (!sub || followed_ == sub) return;
    followed_ = sub;
    connect(sub, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates was, Qt::WindowStates is) {
        if (is.testFlag(Qt::WindowActive) && !was.testFlag(Qt::WindowActive)) Activate();
    });
    // The hint follows whichever window of the area is activated, this one or another.
    if (QMdiArea* area = sub->mdiArea())
        connect(area, &QMdiArea::subWindowActivated, this, [this] { FollowHint(); });
}

bool DeviceWindowBase::IsWorkedIn() const {
    // The area's current subwindow is its active one, kept while the main
    // window itself is not active (a dialog of its own is open).
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()); sub && sub->mdiArea())
        return sub->mdiArea()->currentSubWindow() == sub;
    return isActiveWindow();
}

void DeviceWindowBase::FollowHint() {
    if (NrOfDevice < 1 || NrOfDevice > MaxDevices) return;
    if (IsWorkedIn())
        Global::UpdateDblClickLabel(static_cast<int16_t>(NrOfDevice));
    else
        DblClickLabel->hide();
}

void DeviceWindowBase::changeEvent(QEvent* e) {
    // A window in the main window's area is activated with its subwindow, not
    // with the main window, which holds every device window at once.
    if (e->type() == QEvent::ActivationChange && !qobject_cast<QMdiSubWindow*>(parentWidget())) {
        if (isActiveWindow()) Activate();
        FollowHint();
    }
    QWidget::changeEvent(e);
}

void DeviceWindowBase::closeEvent(QCloseEvent* e) {
    if (NrOfDevice < 1 || NrOfDevice > MaxDevices) {
        e->accept();
        return;
    }
    DeviceRecord& r = Devices[static_cast<size_t>(NrOfDevice)];
    if (AppClosing == 0 && ClosingAllWindows == 0 && WorkOnline != 0 && r.Answering != 0) {
        const std::string prompt = LanguageTexts(Txt::Device) + " " + std::to_string(NrOfDevice) + " " +
                                   LanguageTexts(Txt::ConnectedDisconnectGo);
        const int answer = Platform::MsgBox(prompt, Platform::MbYesNo | Platform::MbQuestion | Platform::MbDefaultButton2,
                                            LanguageTexts(Txt::Confirm));
        if (answer != Platform::IdYes) {
            e->ignore();
            return;
        }
    }
    Core::DisconnectDevice(NrOfDevice);
    try {
        Global::CollapseDeviceNode(hWnd());
        if (AppClosing == 0) {
            OutlineControl* o = Registry::NetworkOutline();
            Global::RefreshNetworkTree(Global::NetTreeQuery(LocationOfRow, o ? o->ListIndex() : -1), -1);
        }
    } catch (const std::exception&) {
        Trace::GaveUp("rebuilding the device tree as the window closes");
        // A tree that cannot be rebuilt now is rebuilt by the next tree command;
        // the window closes either way.
    }
    if (r.DeviceWindow == this) r.DeviceWindow = nullptr;
    r.DeviceWindowOpen = 0;
    Forget(this);
    e->accept();
}

void DeviceWindowBase::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    FitLogGrid();
    // The hint's text follows the view, however the window got its size
    // (a double click, View Device Log, Tile, Cascade).
    if (DblClickLabel->isVisible()) FollowHint();
    if (resizing) return;
    QWidget* f = FrameOf(this);
    if (f->isMinimized() || f->isMaximized()) return;
    const Registry::WindowSizes& s = Sizes();
    if (Width() < s.CompactWidth || Height() < s.CompactHeight) {
        resizing = true;
        SetHeight(s.CompactHeight);
        SetWidth(s.CompactWidth);
        resizing = false;
    }
}

void DeviceWindowBase::FitLogGrid() {
    QTableWidget* grid = logGrid_.Widget();
    QVariant laidOut = grid->property("laidOutHeight");
    if (!laidOut.isValid()) {
        laidOut = grid->height();
        grid->setProperty("laidOutHeight", laidOut);
    }
    const int full = laidOut.toInt();
    const int oneRow = std::min(full, 2 * grid->verticalHeader()->defaultSectionSize());
    const int fitted = std::clamp(height() - grid->y(), oneRow, full);
    if (fitted == grid->height()) return;
    grid->resize(grid->width(), fitted);
    if (logGrid_.Rows() > GridFixedRows) logGrid_.ShowRow(logGrid_.Rows() - 1);
}

void DeviceWindowBase::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F1) {
        const Registry::FamilyDescriptor* f = Registry::FamilyNamed(family_);
        Global::ShowHelpTopic(static_cast<int16_t>(f ? f->Windows.HelpContext : 0));
        // The language at index 4 keeps the key from the controls.
        if (CurrentLanguage[0] == 4) {
            e->accept();
            return;
        }
    }
    QWidget::keyPressEvent(e);
}

void DeviceWindowBase::mousePressEvent(QMouseEvent* e) {
    MousePress(e->button(), false);
    QWidget::mousePressEvent(e);
}

bool DeviceWindowBase::eventFilter(QObject* watched, QEvent* e) {
    QWidget* gridArea = logGrid_.Widget()->viewport();
    if (e->type() == QEvent::MouseButtonPress) {
        auto* m = static_cast<QMouseEvent*>(e);
        MousePress(m->button(), watched == gridArea);
        // Labels, the panel and the frame would pass the press on to the window.
        if (!qobject_cast<QPushButton*>(watched) && watched != gridArea) return true;
    } else if (e->type() == QEvent::MouseButtonDblClick) {
        const bool display = watched == SSPanel1 || watched == DblClickLabel ||
                             std::find(LabelsArray.begin(), LabelsArray.end(), watched) != LabelsArray.end();
        if (display) ChangeFormSize();
    }
    return QWidget::eventFilter(watched, e);
}

