#include "families/ph/DevPH.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QGuiApplication>

#include <algorithm>
#include <vector>

#include "app/AppState.h"
#include "engine/ConnectionLife.h"
#include "engine/Core.h"
#include "engine/EngineState.h"
#include "engine/LifeState.h"
#include "logs/DeviceLogFiles.h"
#include "logs/LogGrid.h"
#include "platform/Grid.h"
#include "platform/MessageBox.h"
#include "platform/Twips.h"
#include "registry/DeviceWindowFactory.h"
#include "registry/ModelCatalogue.h"
#include "registry/NetConfig.h"
#include "registry/NetworkTree.h"
#include "services/Globals.h"
#include "services/Help.h"
#include "services/Messages.h"
#include "services/LanguageTexts.h"



namespace {

constexpr int CompactWidth = 4400, CompactHeight = 2700, FullWidth = 9500, FullLogHeight = 5900,
              FullHeight = 3110;
constexpr int HelpContext = 5;
constexpr int GridFixedRows = 2;  // captions and units

// The device windows of the family in the order they were loaded.
std::vector<DevPH*>& LoadedWindows() {
    static std::vector<DevPH*> w;
    return w;
}

int Px(int twips) { return Platform::TwipsToPixels(twips); }
void Place(QWidget* w, int left, int top, int width = -1, int height = -1) {
    if (width < 0) {
        w->adjustSize();
        w->move(Px(left), Px(top));
    } else {
        w->setGeometry(Px(left), Px(top), Px(width), Px(height));
    }
}

// A right-aligned display field grows to the left when its text needs more room
// than its design width, so that no digit is cut off.
void FitRight(QLabel* l) {
    const int needed = l->fontMetrics().horizontalAdvance(l->text()) + 4;
    const QRect g = l->geometry();
    if (needed > g.width()) l->setGeometry(g.right() + 1 - needed, g.top(), needed, g.height());
}

QString Css(uint32_t rgb) { return QString("#%1").arg(rgb, 6, 16, QChar('0')); }
QString Text(int n) { return QString::fromStdString(LanguageTexts(n)); }

// The device of the network tree's selected row, or the window's own device
// when the tree is not loaded or names no device.
int DeviceOfSelection(int own) {
    if (AppState::NetWindowLoaded == 0) return own;
    OutlineControl* o = Registry::NetworkOutline();
    if (!o) return own;
    const int row = std::max(o->ListIndex(), 0);
    const int d = Global::NetTreeQuery(DeviceOfRow, row);
    return d >= 1 && d <= MaxDevices ? d : own;
}

// The faces of the keypad buttons, by their command.
const char* KeyFace(int button) {
    static const char* faces[12] = {"DISP", "CAL", "\u25B2", "\u25BA", "SET", "CLR", "\u25BC", "ENT", "F0", "F2", "F1", "\u2715"};
    return faces[button];
}

}  // namespace

DevPH::DevPH(QWidget* parent) : QWidget(parent) { Build(); }

DevPH::~DevPH() {
    auto& w = LoadedWindows();
    w.erase(std::remove(w.begin(), w.end(), this), w.end());
}

void DevPH::Build() {
    setObjectName("DevPH");
    setAttribute(Qt::WA_StyledBackground, true);
    SSPanel1 = new QFrame(this);
    SSPanel1->setObjectName("SSPanel1");
    SSPanel1->setFrameShape(QFrame::Panel);
    SSPanel1->setFrameShadow(QFrame::Sunken);
    SSPanel1->setLineWidth(3);
    SSPanel1->setAutoFillBackground(true);
    Place(SSPanel1, 75, 120, 4095, 1815);

    struct L { int left, top, width, height; const char* text; double size; bool right; };
    const L labels[6] = {{450, 360, 840, 405, "----", 18, true}, {1320, 360, -1, -1, "pH", 18, false},
                         {2640, 360, 840, 405, "----", 18, true}, {3495, 360, -1, -1, "mV", 18, false},
                         {2355, 1080, 585, 345, "---", 15.75, true}, {3000, 1035, -1, -1, "C", 18, false}};
    for (int i = 0; i < 6; ++i) {
        QLabel* l = new QLabel(QString::fromUtf8(labels[i].text), SSPanel1);
        l->setObjectName(QString("LabelsArray_%1").arg(i));
        QFont f("Courier New");
        f.setStyleHint(QFont::Monospace);
        f.setBold(true);
        f.setPointSizeF(labels[i].size);
        l->setFont(f);
        if (labels[i].right) l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->installEventFilter(this);
        LabelsArray[i] = l;
        Place(l, labels[i].left, labels[i].top, labels[i].width, labels[i].height);
    }
    auto lamp = [&](const char* name, int top) {
        QLabel* s = new QLabel(SSPanel1);
        s->setObjectName(name);
        Place(s, 3680, top, 190, 190);
        return s;
    };
    ControlRelayShape = lamp("ControlRelayShape", 960);
    AlarmRelayShape = lamp("AlarmRelayShape", 1275);

    auto panelLabel = [&](const char* name, const char* colour, int top) {
        QLabel* l = new QLabel(SSPanel1);
        l->setObjectName(name);
        QFont f = l->font();
        f.setBold(true);
        f.setPointSizeF(9.75);
        l->setFont(f);
        l->setProperty("fore", colour);
        l->move(Px(240), Px(top));
        l->hide();
        return l;
    };
    LostConnectionLabel = panelLabel("LostConnectionLabel", "#ff0000", 75);
    LabelFullLog = panelLabel("LabelFullLog", "#ffff00", 1440);

    FrameKeypad = new QGroupBox(this);
    FrameKeypad->setObjectName("FrameKeypad");
    QFont bold = FrameKeypad->font();
    bold.setBold(true);
    FrameKeypad->setFont(bold);
    Place(FrameKeypad, 4320, 0, 4935, 1935);
    FrameKeypad->installEventFilter(this);
    const int lefts[4] = {120, 1320, 2520, 3720};
    for (int i = 0; i < 12; ++i) {
        QPushButton* b = new QPushButton(QString::fromUtf8(KeyFace(i)), FrameKeypad);
        b->setObjectName(QString("SSCmdKeypad_%1").arg(i));
        b->setFocusPolicy(Qt::NoFocus);
        if (i < 8)
            Place(b, lefts[i % 4], i < 4 ? 240 : 840, 1095, 450);
        else if (i == 8)
            Place(b, 120, 1400, 975, 450);
        else if (i == 9)
            Place(b, 1200, 1395, 1455, 450);
        else if (i == 10)
            Place(b, 2760, 1395, 1335, 450);
        else
            Place(b, 4200, 1395, 615, 450);
        connect(b, &QPushButton::clicked, this, [this, i] { KeypadClick(i); });
        b->installEventFilter(this);
        SSCmdKeypad[i] = b;
    }

    TypeLabel = new QLabel(this);
    TypeLabel->setObjectName("TypeLabel");
    TypeLabel->move(Px(120), Px(2385));
    ModelLabel = new QLabel(this);
    ModelLabel->setObjectName("ModelLabel");
    ModelLabel->move(Px(1320), Px(2385));
    DblClickLabel = new QLabel(this);
    DblClickLabel->setObjectName("DblClickLabel");
    DblClickLabel->setStyleSheet("color: #000080; font-weight: bold;");
    Place(DblClickLabel, 60, 1980, 1335 * 2, 195);
    DblClickLabel->hide();
    CmdClose = new QPushButton(this);
    CmdClose->setObjectName("CmdClose");
    Place(CmdClose, 6120, 2160, 1580, 375);
    connect(CmdClose, &QPushButton::clicked, this, [this] { close(); });

    logGrid_ = new Platform::Grid(this);
    logGrid_->Widget()->setObjectName("LogGrid");
    Place(logGrid_->Widget(), 120, 2760, 9135, 2415);
    logGrid_->Widget()->viewport()->installEventFilter(this);
    LogFileLabel = new QLabel(this);
    LogFileLabel->setObjectName("LogFileLabel");
    Place(LogFileLabel, 135, 5205, 2400, 195);
    LogFileNameLabel = new QLabel(this);
    LogFileNameLabel->setObjectName("LogFileNameLabel");
    LogFileNameLabel->setStyleSheet("font-weight: bold;");
    LogFileNameLabel->move(Px(2610), Px(5205));
    LogFileNameLabel->installEventFilter(this);
    recordsCount_ = new QLabel(this);
    recordsCount_->setObjectName("RecordsCountLabel");
    recordsCount_->setAlignment(Qt::AlignRight);
    recordsCount_->move(Px(8520), Px(5205));

    SSPanel1->installEventFilter(this);
    ApplyColours();
    SetWidth(CompactWidth);
    SetHeight(CompactHeight);
}

void DevPH::ApplyColours() {
    QPalette p = SSPanel1->palette();
    p.setColor(QPalette::Window, QColor(Css(colours_.panel)));
    SSPanel1->setPalette(p);
    const QString lamp = "background: %1; border-radius: %2px; border: 1px solid #202020;";
    ControlRelayShape->setStyleSheet(lamp.arg(Css(colours_.controlLamp)).arg(Px(190) / 2));
    AlarmRelayShape->setStyleSheet(lamp.arg(Css(colours_.alarmLamp)).arg(Px(190) / 2));
    for (QLabel* l : LabelsArray)
        l->setStyleSheet(QString("color: %1; background: %2;").arg(Css(colours_.text), Css(colours_.panel)));
    for (QLabel* l : {LostConnectionLabel, LabelFullLog})
        l->setStyleSheet(QString("color: %1; background: %2;").arg(l->property("fore").toString(), Css(colours_.panel)));
}

// ---------------------------------------------------------------- engine

bool DevPH::valid(int paramIndex, std::string& pValue, int device, bool update) {
    return PHCode::Valid(paramIndex, pValue, device, update, *this);
}

void DevPH::InitDevEngine(int device) { PHCode::InitDevEngine(device, *this); }
void DevPH::InitMeasParams(int device) { PHCode::InitMeasParams(device); }

void DevPH::UpdateLCD() {
    try {
        const PHCode::DisplayTexts d = PHCode::ComposeDisplay(NrOfDevice, TempUnit);
        const PHCode::DisplayField* fields[3] = {&d.pH, &d.mV, &d.temperature};
        for (int k = 0; k < 3; ++k) {
            QLabel* value = LabelsArray[2 * k];
            QLabel* unit = LabelsArray[2 * k + 1];
            value->setVisible(fields[k]->visible);
            unit->setVisible(fields[k]->visible);
            if (fields[k]->visible) {
                value->setText(QString::fromStdString(fields[k]->text));
                FitRight(value);
            }
            if (fields[k]->unit) {
                unit->setText(QString::fromStdString(*fields[k]->unit));
                unit->adjustSize();
            }
        }
        SSPanel1->update();
    } catch (const std::exception&) {
    }
}

void DevPH::ShowLostConnection(bool shown) { LostConnectionLabel->setVisible(shown); }

void DevPH::ShowKeypadState(const std::string& caption, bool enabled) {
    FrameKeypad->setTitle(QString::fromStdString(caption));
    FrameKeypad->update();
    for (QPushButton* b : SSCmdKeypad) b->setEnabled(enabled);
}

void DevPH::SetDblClickLabel(bool visible, const std::string& caption) {
    DblClickLabel->setVisible(visible);
    DblClickLabel->setText(QString::fromStdString(caption));
}

void DevPH::UpdateLedsStatus() {
    PHCode::UpdateLeds(NrOfDevice, *this, Global::IsLogTransferActive() != 0, colours_, BlinkingON);
    ApplyColours();
}

// ---------------------------------------------------------------- log

bool DevPH::PrepareLogFile() {
    try {
        (void)Devices.at(NrOfDevice);
        LogFile = DeviceLogFiles.at(NrOfDevice).FileName;
        LogFileNameLabel->setText(QString::fromStdString(LogFile));
        LogFileNameLabel->adjustSize();
    } catch (const std::exception&) {
    }
    return true;
}

void DevPH::NewLogRecord() {
    DeviceRecord* record = nullptr;
    try {
        record = &Devices.at(NrOfDevice);
        const DeviceLogFile& file = DeviceLogFiles.at(NrOfDevice);
        if (logGrid_->Rows() >= record->MaxSamples + GridFixedRows) {
            LabelFullLog->show();
            return;
        }
        logData_.DatabaseName = file.FileName;
        logData_.RecordSource = file.SheetName;
        logData_.Refresh();
        LabelFullLog->hide();
        if (file.Logging != 0) {
            const PHCode::LogRow row = PHCode::ComposeLogRow(NrOfDevice, *this, TempUnit);
            logData_.AddNew();
            for (size_t c = 0; c < row.size(); ++c)
                if (row[c]) logData_.SetField(c, Platform::CellValue::Text(*row[c]));
            // The sample is stored first and shown only once the workbook holds it.
            logData_.Update();
            logData_.MoveLast();
            logGrid_->AddItem(PHCode::GridRowText(row) + "\t");
            const int rows = logGrid_->Rows();
            logGrid_->SelectRange(rows - 1, 0, rows - 1, 8);
            logGrid_->SetHighLight(true);
            if (rows > 8) logGrid_->SetTopRow(rows - 8);
        }
        Global::UpdateRecordsCountLabel(static_cast<int16_t>(NrOfDevice));
        logData_.Close();
    } catch (const std::exception& e) {
        // A sample the workbook did not take stops the logging, and the operator
        // is told why, rather than samples being lost unseen.
        try {
            logData_.CancelUpdate();
        } catch (const std::exception&) {
            // Nothing was being added: there is nothing to cancel.
        }
        logData_.Close();
        if (record) record->LogRequest = 0;
        Global::ShowWindowFailure(e.what());
    }
}

void DevPH::SetBusyPointer(bool busy) {
    if (busy)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
}

// ---------------------------------------------------------------- load and views

void DevPH::Load() {
    if (loaded_) return;
    loaded_ = true;
    LoadedWindows().push_back(this);
    try {
        DeviceRecord& r = Devices.at(NrOfDevice);
        LogFileNameLabel->clear();
        TypeOfDevice = r.DeviceType;
        ModelOfDevice = r.DeviceModel;
        TypeLabel->setText(Text(290) + " " + QString::fromStdString(Global::GetModelName(TypeOfDevice)));
        TypeLabel->adjustSize();
        const std::string id = CommandTable.at(NrOfDevice)[25].Value.ToText();
        std::string version = ModelOfDevice + " v";
        if (id.size() >= 9) version += id[8];
        version += ".";
        if (id.size() >= 10) version += id[9];
        ModelLabel->setText(Text(291) + " " + QString::fromStdString(version));
        ModelLabel->adjustSize();
        // A long model name pushes the model label to the right rather than under it.
        ModelLabel->move(std::max(Px(1320), TypeLabel->geometry().right() + Px(150)), Px(2385));
        setWindowTitle(Text(6));
        LabelsArray[1]->setText("pH");
        LabelsArray[3]->setText("mV");
        LabelsArray[5]->setText(TempUnit == 1 ? "\u00B0F" : "\u00B0C");
        for (int i : {1, 3, 5}) LabelsArray[i]->adjustSize();
        LogFileLabel->setText(Text(27));
        CmdClose->setText(Text(7));
        LostConnectionLabel->setText(Text(18));
        LostConnectionLabel->adjustSize();
        LabelFullLog->setText(Text(19));
        LabelFullLog->adjustSize();
        DblClickLabel->setText(Text(28));
        BlinkingON = false;
        r.RefreshRequest = -1;
        Global::InitLogGridHeader(static_cast<int16_t>(NrOfDevice), TypeOfDevice);
        if (r.LogRequest != 0) {
            PrepareLogFile();
            Global::LoadLogGridFromFile(static_cast<int16_t>(NrOfDevice), TypeOfDevice, ModelOfDevice);
            Global::UpdateRecordsCountLabel(static_cast<int16_t>(NrOfDevice));
        }
        PrepareFormForLoad();
    } catch (const std::exception&) {
    }
}

void DevPH::PrepareFormForLoad() {
    SetWidth(CompactWidth);
    SetHeight(CompactHeight);
    const std::string prefix = LanguageTexts(6);
    int n = 0;
    for (DevPH* w : LoadedWindows())
        if (w->Caption().rfind(prefix, 0) == 0) ++n;
    int k = 0;
    for (DevPH* w : LoadedWindows()) {
        if (n <= 1) break;
        if (w->Caption().rfind(prefix, 0) == 0) {
            k = w->IndexLoad;
            --n;
        }
    }
    ++k;
    // Each next window 330 twips right and down of the one before; a new
    // column every 22 windows.
    const int column = (k - 1) / 22, step = (k - 1) % 22;
    QWidget* f = parentWidget() && parentWidget()->inherits("QMdiSubWindow") ? parentWidget() : this;
    f->move(Px(step * 330 + column * 1320), Px(step * 330));
    IndexLoad = k;
}

void DevPH::ChangeFormSize() {
    const int d = DeviceOfSelection(NrOfDevice);
    const DeviceRecord& r = Devices.at(d);
    if (r.DeviceWindowOpen == 0 || !r.DeviceWindow) return;
    DeviceWindow& w = *r.DeviceWindow;
    if (w.Width() >= FullWidth) {
        w.SetWidth(CompactWidth);
        w.SetHeight(CompactHeight);
        w.SetDblClickLabel(DblClickLabel->isVisible(), LanguageTexts(28));
    } else {
        w.SetWidth(FullWidth);
        w.SetDblClickLabel(DblClickLabel->isVisible(), LanguageTexts(29));
        w.SetHeight(r.LogRequest != 0 ? FullLogHeight : FullHeight);
    }
}

DevMenuState DevPH::ValidatePopupMenu() const {
    DevMenuState m;
    const int d = DeviceOfSelection(NrOfDevice);
    const DeviceRecord& r = Devices.at(d);
    const bool logs = r.LogRequest != 0;
    const bool full = const_cast<DevPH*>(this)->Width() == FullWidth;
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

void DevPH::SyncronizeNetworkIndex() {
    if (AppState::NetWindowLoaded == 0) return;
    OutlineControl* o = Registry::NetworkOutline();
    if (!o) return;
    const int row = Global::NetTreeQuery(RowOfDevice, NrOfDevice);
    if (row != NotFound) o->SetListIndex(row);
}

void DevPH::KeypadClick(int i) {
    if (i == 11) {
        close();
        return;
    }
    const int code = PHCode::KeyCodeOfButton(i);
    if (code >= 0) Core::SendKeyCommand(NrOfDevice, code);
}

void DevPH::Activate() {
    try {
        Global::UpdateDblClickLabel(static_cast<int16_t>(NrOfDevice));
        SyncronizeNetworkIndex();
        AppState::SelectedDevice = static_cast<int16_t>(NrOfDevice);
        DeviceRecord& r = Devices.at(NrOfDevice);
        if (r.LogRequest != 0) {
            const DeviceLogFile& file = DeviceLogFiles.at(NrOfDevice);
            logData_.DatabaseName = file.FileName;
            logData_.RecordSource = file.SheetName;
            try {
                logData_.Refresh();
            } catch (const std::exception& e) {
                // A workbook that cannot be opened stops the logging and says why;
                // the window stays open.
                logData_.Close();
                r.LogRequest = 0;
                Global::ShowWindowFailure(e.what());
            }
        }
    } catch (const std::exception&) {
        close();
    }
}

void DevPH::MousePress(Qt::MouseButton button, bool onGrid) {
    SyncronizeNetworkIndex();
    show();
    activateWindow();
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

void DevPH::showEvent(QShowEvent* e) {
    Load();
    Global::UpdateKeypadFrame(static_cast<int16_t>(NrOfDevice));
    QWidget::showEvent(e);
}

void DevPH::paintEvent(QPaintEvent* e) {
    QWidget::paintEvent(e);
}

void DevPH::changeEvent(QEvent* e) {
    if (e->type() == QEvent::ActivationChange) {
        if (isActiveWindow())
            Activate();
        else
            DblClickLabel->hide();
    }
    QWidget::changeEvent(e);
}

void DevPH::closeEvent(QCloseEvent* e) {
    DeviceRecord& r = Devices.at(NrOfDevice);
    if (AppClosing == 0 && ClosingAllWindows == 0 && WorkOnline != 0 && r.Answering != 0) {
        const std::string prompt = LanguageTexts(279) + " " + std::to_string(NrOfDevice) + " " + LanguageTexts(301);
        const int answer = Platform::MsgBox(prompt, Platform::MbYesNo | Platform::MbQuestion | Platform::MbDefaultButton2,
                                            LanguageTexts(302));
        if (answer != Platform::IdYes) {
            e->ignore();
            return;
        }
    }
    try {
        Core::DisconnectDevice(NrOfDevice);
        Global::CollapseDeviceNode(hWnd());
        if (AppClosing == 0) {
            OutlineControl* o = Registry::NetworkOutline();
            Global::RefreshNetworkTree(Global::NetTreeQuery(LocationOfRow, o ? o->ListIndex() : -1), -1);
        }
    } catch (const std::exception&) {
    }
    if (r.DeviceWindow == this) r.DeviceWindow = nullptr;
    r.DeviceWindowOpen = 0;
    auto& w = LoadedWindows();
    w.erase(std::remove(w.begin(), w.end(), this), w.end());
    e->accept();
}

void DevPH::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    static bool inside = false;
    if (inside) return;
    QWidget* f = parentWidget() && parentWidget()->inherits("QMdiSubWindow") ? parentWidget() : this;
    if (f->isMinimized() || f->isMaximized()) return;
    if (Width() < CompactWidth || Height() < CompactHeight) {
        inside = true;
        SetHeight(CompactHeight);
        SetWidth(CompactWidth);
        inside = false;
    }
}

void DevPH::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F1) {
        Global::ShowHelpTopic(HelpContext);
        if (CurrentLanguage[0] == 4) {
            e->accept();
            return;
        }
    }
    QWidget::keyPressEvent(e);
}

void DevPH::mousePressEvent(QMouseEvent* e) {
    MousePress(e->button(), false);
    QWidget::mousePressEvent(e);
}

void DevPH::mouseDoubleClickEvent(QMouseEvent* e) { QWidget::mouseDoubleClickEvent(e); }

bool DevPH::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::MouseButtonPress) {
        auto* m = static_cast<QMouseEvent*>(e);
        MousePress(m->button(), watched == logGrid_->Widget()->viewport());
        // Labels, the panel and the frame would pass the press on to the window.
        if (!qobject_cast<QPushButton*>(watched) && watched != logGrid_->Widget()->viewport()) return true;
    } else if (e->type() == QEvent::MouseButtonDblClick) {
        const bool display = watched == SSPanel1 ||
                             std::find(LabelsArray.begin(), LabelsArray.end(), watched) != LabelsArray.end();
        if (display) ChangeFormSize();
    }
    return QWidget::eventFilter(watched, e);
}
