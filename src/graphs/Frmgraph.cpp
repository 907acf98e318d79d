/*
 * Shows the trend graph of one device in a modal window where the operator picks series, points or
 * lines, time window and limits, and prints or saves the picture. Load() sets up the controls and
 * the shared graph model from the graphed device and the ini. After that, the handlers that change
 * the model end in RefreshGraph(), which draws it into a kept image and hands a scene to the file
 * copy's thread. Flags keep the handlers quiet while code sets the boxes. Unload(), or else the
 * destructor, clears the graph data.
 */
#include "graphs/Frmgraph.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QImageWriter>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPicture>
#include <QPushButton>
#include <QScrollBar>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "graphs/FrmLim.h"
#include "graphs/Frmgraph1.h"
#include "graphs/GraphDrawing.h"
#include "graphs/GraphFileCopy.h"
#include "graphs/GraphLoaders.h"
#include "graphs/GraphEnvironment.h"
#include "graphs/GraphModel.h"
#include "platform/CommonDialog.h"
#include "platform/FitText.h"
#include "platform/Ini.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "platform/Twips.h"
#include "engine/EngineState.h"
#include "registry/DeviceRecord.h"
#include "services/FormatMessage.h"
#include "services/Globals.h"
#include "services/Help.h"
#include "services/IniFiles.h"
#include "platform/TextHelpers.h"

using namespace Modulo3;
using Platform::PixelsToTwips;
using Platform::TwipsToPixels;

namespace GraphIni {

std::string Get(const std::string& key) { return Black::GetIniValue("Graph", key, ProgramIniPath()); }

void Write(const std::string& key, const std::string& value) {
    Black::WriteIniValue("Graph", key, value, ProgramIniPath());
}

// Reads a number written with a decimal point, whatever separator the logs use, and rounds it to a
// whole one. Missing, unreadable or out-of-range text gives 0, so a caller cannot tell these from
// a stored 0: 1.7 reads as 2 and 40000 as 0.
int16_t GetNumber(const std::string& key) {
    std::string text = Get(key);
    if (text.empty()) return 0;
    try {
        double v = TextToNumber(text, '.');
        v = std::nearbyint(v);
        // Checked before the cast, because converting a double outside the int16_t range is
        // undefined.
        if (v > 32767 || v < -32768) return 0;
        return static_cast<int16_t>(v);
    } catch (const std::exception&) {
        // a value that is no number reads 0, as a missing one does.
        return 0;
    }
}

// A switch that was never stored counts as on, where GetNumber() alone would give 0; a stored 0
// stays off.
int16_t GetSwitch(const std::string& key) { return Get(key).empty() ? 1 : GetNumber(key); }

}  // namespace GraphIni

namespace {

// The language texts the code below writes.
namespace Txt {
constexpr int Graph = 32;                // "Graph"
constexpr int Device = 336;              // "Device"
constexpr int TrendGraph = 461;          // "Trend graph"
constexpr int Time = 478;                // "Time"
constexpr int Points = 479;              // "Points"
constexpr int Lines = 480;               // "Lines"
constexpr int Range = 481;               // "Range"
constexpr int Close = 482;               // "Close"
constexpr int Print = 483;               // "Print"
constexpr int Save = 484;                // "Save"
constexpr int ProcessID = 494;           // "Process ID"
constexpr int FactoryID = 495;           // "Factory ID "
constexpr int Days = 3508;               // "days"
constexpr int GraphMessageTitle = 4722;  // "Graph"
}  // namespace Txt

using TextHelpers::Upper;

// kept across resets: the graph window that is open, set and cleared by itself
Frmgraph* g_current = nullptr;

// The graph picture could not be written to the file (%v: its path).
constexpr int GraphSaveFailedText = 7960;

QRect TwipsRect(int left, int top, int width, int height) {
    return QRect(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height));
}

// The host's answer comes first, here and in the two helpers below. Those check the device number
// before it indexes Devices, and one outside 1 to MaxDevices reads as false.
int QuantityCount(const std::string& type, const std::string& model) {
    if (Host().QuantityCount) return Host().QuantityCount(type, model);
    return DefaultGraphQuantityCount(type, model);
}

bool LogDataOpen(int device) {
    if (Host().LogDataWindowOpen) return Host().LogDataWindowOpen(device);
    return device >= 1 && device <= MaxDevices && Devices[device].LogDataWindowOpen != 0;
}

bool Answering(int device) {
    if (Host().DeviceAnswering) return Host().DeviceAnswering(device);
    return device >= 1 && device <= MaxDevices && Devices[device].Answering != 0;
}

// The index is the position in Combo2 and also what TimeWindowLength() takes, so captions and
// lengths must keep one order. The default covers 5 to 12 in steps of three hours: 5 gives 3 h and
// 12 gives 24 h.
std::string TimeWindowCaption(int index) {
    switch (index) {
        case 0: return "1 '";
        case 1: return "12 '";
        case 2: return "30 '";
        case 3: return "48 '";
        case 4: return "1 h";
        case 13: return "48 h";
        case 14: return "6 " + GraphText(Txt::Days);
        case 15: return "30 " + GraphText(Txt::Days);
        case 16: return "60 " + GraphText(Txt::Days);
        case 17: return "90 " + GraphText(Txt::Days);
        case 18: return "120 " + GraphText(Txt::Days);
        case 19: return "150 " + GraphText(Txt::Days);
        case 20: return "180 " + GraphText(Txt::Days);
        default: return std::to_string(3 * (index - 4)) + " h";
    }
}

// The tick and the series flag are left as they are; a caller that wants the series off clears
// them itself.
void HideBox(QCheckBox* box) {
    box->setText(QString());
    box->setVisible(false);
}

// The names the family gives the graph's quantities for the sub type; none
// when the log's columns name them.
std::vector<std::string> FamilyQuantityNames(const std::string& type, const std::string& subType) {
    const Registry::FamilyDescriptor* family = Registry::FamilyOfModel(type);
    const Registry::FamilyModel* model = family ? family->Model(type) : nullptr;
    if (!model || !family->Graphs.QuantityNames) return {};
    return family->Graphs.QuantityNames(*model, subType);
}

// The work mode's part of a family's graph profile; nullptr for a family
// whose graph follows no work mode.
const Registry::GraphModeProfile* ModeOf(const Registry::GraphProfile& profile, int workMode, bool& named) {
    // Tells a family without work modes from one whose current mode is not listed. Both return
    // nullptr, and MainWordOf() uses the family's basic word only for the first.
    named = !profile.Modes.empty();
    const auto it = profile.Modes.find(workMode);
    return it == profile.Modes.end() ? nullptr : &it->second;
}

// Main word and quantity count of a family for the reference-line boxes.
void MainWordOf(const std::string& type, int workMode, bool logDataOpen, std::string& word, int& n) {
    word.clear();
    n = 0;
    const Registry::GraphProfile& profile = GraphProfileOf(type);
    bool named = false;
    const Registry::GraphModeProfile* mode = ModeOf(profile, workMode, named);
    if (mode) {
        // With the log data window open the word stays empty, so CaricaCheckGrandezze() finds no
        // main quantity and disables the reference-line boxes it fills from the names.
        if (!logDataOpen) word = mode->MainWord;
        n = logDataOpen ? mode->QuantitiesLogOpen : mode->Quantities;
    } else if (!named && profile.Kind == Registry::GraphKind::Basic) {
        word = profile.MainWord;
        n = profile.Quantities;
    }
}

// Pads with leading zeros but does not cut: 7 in two digits gives 07, and 123 gives 123.
std::string Format00(double value, int digits) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%0*lld", digits, static_cast<long long>(std::nearbyint(value)));
    return buffer;
}

}  // namespace

// A white canvas that paints a ready image. The drawing itself is done in
// Frmgraph::RefreshGraph(), so uncovering the window does not draw the log again.
GraphPicture::GraphPicture(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
}

void GraphPicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (!image.isNull()) p.drawImage(0, 0, image);
}

Frmgraph* Frmgraph::Current() { return g_current; }

// The controls are laid out in twips and connected before Load() runs, because Load() relies on a
// handler when it selects the time window. The graph model and the graphed device must be filled
// by then.
Frmgraph::Frmgraph(QWidget* parent)
    : QDialog(parent), fileCopy_(std::make_unique<Modulo3::GraphFileCopy>(Platform::ProgramFile("gr1.tmp"))) {
    setModal(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(pal);
    setAutoFillBackground(true);

    Picture1 = new GraphPicture(this);
    Picture1->setObjectName("Picture1");
    SSPanel1 = new QFrame(this);
    SSPanel1->setFrameShape(QFrame::Panel);
    SSPanel1->setFrameShadow(QFrame::Raised);
    HScroll1 = new QScrollBar(Qt::Horizontal, this);
    Frame2 = new QFrame(this);
    Frame2->setFrameShape(QFrame::Box);
    static constexpr int lefts[4] = {195, 1680, 3225, 4710};
    for (int i = 0; i < 4; ++i) {
        Check3[i] = new QCheckBox("Y1", Frame2);
        Check3[i]->setGeometry(TwipsRect(lefts[i], 150, 1500, 255));
        chkAlarmSetp[i] = new QCheckBox("Y1", Frame2);
        chkAlarmSetp[i]->setGeometry(TwipsRect(lefts[i], 435, 1500, 255));
        connect(Check3[i], &QCheckBox::toggled, this, [this, i] { Check3Click(i); });
        connect(chkAlarmSetp[i], &QCheckBox::toggled, this, [this, i] { AlarmSetpClick(i); });
    }
    Check1 = new QCheckBox("Punti", Frame2);
    Check1->setGeometry(TwipsRect(8295, 165, 945, 225));
    Check2 = new QCheckBox("Linee", Frame2);
    Check2->setGeometry(TwipsRect(8295, 465, 945, 255));
    Label2 = new QLabel("TEMPI", Frame2);
    Label2->setGeometry(TwipsRect(6945, 165, 735, 195));
    Label2->setAlignment(Qt::AlignCenter);
    QFont bold = Label2->font();
    bold.setBold(true);
    Label2->setFont(bold);
    Combo2 = new QComboBox(Frame2);
    Combo2->setGeometry(TwipsRect(6855, 405, 975, 315));
    Command1 = new QPushButton("RANGE", Frame2);
    Command1->setGeometry(TwipsRect(240, 750, 924, 300));
    Command2 = new QPushButton("CHIUDI", Frame2);
    Command2->setGeometry(TwipsRect(1350, 750, 924, 300));
    Command3 = new QPushButton("STAMPA", Frame2);
    Command3->setGeometry(TwipsRect(2445, 750, 924, 300));
    Command4 = new QPushButton("SALVA", Frame2);
    Command4->setGeometry(TwipsRect(3555, 750, 924, 300));
    // QDialog would otherwise let Enter press one of these buttons.
    for (QPushButton* b : {Command1, Command2, Command3, Command4}) b->setAutoDefault(false);

    Picture1->setGeometry(TwipsRect(48, 36, 9348, 4536));
    SSPanel1->setGeometry(TwipsRect(45, 4605, 9375, 375));
    HScroll1->setGeometry(TwipsRect(96, 4656, 9255, 285));
    Frame2->setGeometry(TwipsRect(45, 4995, 9375, 1140));
    // The scroll bar lies within the panel's rectangle (4656 to 4941 within 4605 to 4980) and is
    // its sibling, so it has to be stacked above it.
    HScroll1->raise();

    connect(Check1, &QCheckBox::toggled, this, [this] { Check1Click(); });
    connect(Check2, &QCheckBox::toggled, this, [this] { Check2Click(); });
    connect(Combo2, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { Combo2Click(); });
    connect(HScroll1, &QScrollBar::valueChanged, this, [this](int v) { HScroll1Change(v); });
    connect(Command1, &QPushButton::clicked, this, [this] { ShowLimits(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Unload(); });
    connect(Command3, &QPushButton::clicked, this, [this] { PrintGraph(); });
    connect(Command4, &QPushButton::clicked, this, [this] { SaveGraph(); });

    g_current = this;
    Load();
}

// Cleans up for a window that goes without Unload(); after Unload() the data is already cleared
// and is left alone. The pointer is reset only when it still names this window, since a later one
// may have replaced it.
Frmgraph::~Frmgraph() {
    if (!unloaded_) {
        GraphWindowOpen = 0;
        ClearGraphData();
    }
    if (g_current == this) g_current = nullptr;
}

// The order matters: the info line and the font come before the first drawing, and the time window
// comes last, because selecting it draws the graph with the switches, decimals and boxes already
// set.
void Frmgraph::Load() {
    GraphModel& g = Graph();
    const GraphedDevice& dev = GraphDevice();
    PutInfoInGraphic();
    LoadFormStrings();
    GraphWindowOpen = 1;
    setProperty("HelpContextID", 40);

    // A number that is not negative gets a blank in the place of its sign, so device 5 reads with
    // two blanks before the 5.
    setWindowTitle(QString::fromStdString(GraphText(Txt::TrendGraph) + " - " + GraphText(Txt::Device) + " " +
                                          (dev.DeviceNo >= 0 ? " " : "") + std::to_string(dev.DeviceNo)));
    Label2->setText(QString::fromStdString(GraphText(Txt::Time)));
    Check1->setText(QString::fromStdString(GraphText(Txt::Points)));
    Check2->setText(QString::fromStdString(GraphText(Txt::Lines)));
    Command1->setText(QString::fromStdString(GraphText(Txt::Range)));
    Command2->setText(QString::fromStdString(GraphText(Txt::Close)));
    Command3->setText(QString::fromStdString(GraphText(Txt::Print)));
    Command4->setText(QString::fromStdString(GraphText(Txt::Save)));

    setWindowState(Qt::WindowNoState);
    // The button frame ends at 4995 + 1140 = 6135 twips, so this height holds it. resizeEvent()
    // keeps a normal window at this height and no narrower than form_width, the picture plus 200.
    form_height = 6630;
    form_width = static_cast<int16_t>(PixelsToTwips(Picture1->width()) + 200);
    resize(TwipsToPixels(form_width), TwipsToPixels(form_height));
    if (QScreen* screen = QApplication::primaryScreen()) {
        QRect s = screen->geometry();
        move(s.width() / 4, s.height() / 5);
    }

    InitGraphFont();

    g.GraphDrawPoints = GraphIni::GetSwitch("CheckPoint");
    g.GraphDrawLines = GraphIni::GetSwitch("CheckLine");
    // Setting the ticks raises toggled; the flag keeps Check1Click() and Check2Click() from
    // writing the ini and drawing half-way through.
    FlagCaricaCheckPuntiLinee = 1;
    Check1->setChecked(g.GraphDrawPoints == 1);
    Check2->setChecked(g.GraphDrawLines == 1);
    FlagCaricaCheckPuntiLinee = 0;

    // The keys run opposite to the axes, as FrmLim::SalvaDecimaliToIni() writes them: NDec4 is
    // axis 1.
    g.GraphAxisDecimals[1] = GraphIni::GetNumber("NDec4");
    g.GraphAxisDecimals[2] = GraphIni::GetNumber("NDec3");
    g.GraphAxisDecimals[3] = GraphIni::GetNumber("NDec2");
    g.GraphAxisDecimals[4] = GraphIni::GetNumber("NDec1");

    CaricaCheckGrandezze();
    Command1->setEnabled(ValidateCaricaCheck());

    {
        // Without the blocker the first item added would be selected, and Combo2Click() would
        // store 0 as the operator's time window.
        const QSignalBlocker block(Combo2);
        Combo2->clear();
        for (int i = 0; i <= 20; ++i) Combo2->addItem(QString::fromStdString(TimeWindowCaption(i)));
        // No selection, so that choosing the index below is a change even when it is 0. Otherwise
        // Combo2Click() would not run and the graph would not be drawn with its window.
        Combo2->setCurrentIndex(-1);
    }
    g.GraphWindowStart = 0;
    const int index = GetTimeWindowIndex(g.GraphDataSpan);
    g.GraphWindowLength = TimeWindowLength(index);
    g.GraphWindowEnd = g.GraphWindowLength + g.GraphWindowStart;
    selectingAtLoad_ = true;
    Combo2->setCurrentIndex(index);
    selectingAtLoad_ = false;
    GestioneScrollBar();
}

void Frmgraph::LoadFormStrings() { setWindowTitle(QString::fromStdString(GraphText(Txt::Graph))); }

// Composes the info line kept in InfoString. The two identification numbers are added only while
// the device answers; entries of 7 and 123 appear as 07 and 0123.
void Frmgraph::PutInfoInGraphic() {
    GraphedDevice& dev = GraphDevice();
    const std::string& type = dev.DeviceType;
    const Registry::GraphProfile& profile = GraphProfileOf(type);
    const bool group = profile.Kind == Registry::GraphKind::NamedGroup;
    std::string info;
    if (group && profile.Quantities == 4) info += "     ";
    info += " CORVANE DEVEDIRAZIV  ";
    info += " KV 41700 - 8.2.1";
    const std::string modelName = Host().ModelName ? Host().ModelName(type) : DefaultModelName(type);
    const Registry::FamilyDescriptor* family = Registry::FamilyOfModel(type);
    if (family && family->Windows.NameWithSubType) info += modelName + dev.DeviceSubType + "  " + dev.DeviceModel;
    else info += modelName + "  " + dev.DeviceModel;
    const bool answering = Answering(dev.DeviceNo);
    // The host's value comes before the command table. A missing value or a device number out of
    // range gives 0, so the line can still be composed.
    auto entry = [&](int n) -> double {
        if (Host().EntryValue) return Host().EntryValue(dev.DeviceNo, n).value_or(0);
        if (dev.DeviceNo < 1 || dev.DeviceNo > MaxDevices) return 0;
        return CommandTable[dev.DeviceNo][n].Value.ToDouble(0);
    };
    if (answering) info += "  " + GraphText(Txt::ProcessID) + " " + Format00(entry(profile.TitleEntries[0]), 2);
    info += "  ";
    if (answering) info += " " + GraphText(Txt::FactoryID) + Format00(entry(profile.TitleEntries[1]), 4);
    dev.InfoString = info;
}

bool Frmgraph::ValidateCaricaCheck() const {
    for (QCheckBox* box : Check3)
        if (box->isChecked()) return true;
    return false;
}

// Brings the captions, ticks and visibility of the series boxes in line with the model, then
// redraws. The quantity boxes come first, then what the work mode hides, then one of three ways
// chosen by the graph profile: own boxes, a named group, or reference names from the model. It
// runs again after a click on a quantity box, so what it resets is reset then too.
void Frmgraph::CaricaCheckGrandezze() {
    GraphModel& g = Graph();
    const GraphedDevice& dev = GraphDevice();
    const std::string& type = dev.DeviceType;
    const bool logOpen = LogDataOpen(dev.DeviceNo);
    // setChecked() below would otherwise call the click handlers, and Check3Click() would start
    // this method again.
    FlagCaricaCheckGrandezze_ = 1;

    std::string mainWord;
    int n = 0;
    MainWordOf(type, g.GraphWorkMode, logOpen, mainWord, n);

    const int m = QuantityCount(type, dev.DeviceModel);
    bool mainShown = false;
    for (int k = 0; k < m && k < 4; ++k) {
        const std::string& name = g.GraphQuantityNames[k + 1];
        Check3[k]->setText(QString::fromStdString(name));
        Check3[k]->setVisible(true);
        Check3[k]->setChecked(g.GraphSeriesFlags[k + 1] >= 1);
        if (g.GraphSeriesFlags[k + 1] > 0 && !mainWord.empty() && Upper(name) == mainWord) mainShown = true;
    }
    // Boxes beyond the loaded quantities go: with a count of 2 the third and fourth are hidden.
    // The lower bound of 0 keeps a negative count from indexing before the array.
    for (int k = std::max<int>(g.GraphQuantityCount, 0); k <= 3; ++k) HideBox(Check3[k]);

    const Registry::GraphProfile& profile = GraphProfileOf(type);
    bool named = false;
    if (const Registry::GraphModeProfile* mode = ModeOf(profile, g.GraphWorkMode, named)) {
        for (int k : mode->HiddenBoxes) HideBox(Check3[static_cast<size_t>(k)]);
        if (logOpen)
            for (int k : mode->HiddenBoxesLogOpen) HideBox(Check3[static_cast<size_t>(k)]);
    }

    // The flags are cleared by hand because the click handler is silent here; unticking alone
    // would leave the lines in the graph.
    auto noReferenceLines = [&] {
        for (int c = 0; c < 4; ++c) {
            chkAlarmSetp[c]->setChecked(false);
            chkAlarmSetp[c]->setVisible(false);
            g.GraphSeriesFlags[5 + c] = 0;
        }
    };
    const Registry::GraphVariantBoxes variant = GraphVariantOf(type, dev.DeviceModel);
    if (profile.OwnBoxes) {
        if (variant.ReferenceBoxes) {
            const Registry::GraphOwnBoxes& own = *profile.OwnBoxes;
            // The device's own unit wins, then the family's unit for the work mode; with neither,
            // the caption is empty.
            const std::string unit = !dev.QuantityUnit.empty() ? dev.QuantityUnit
                                     : own.Unit                ? own.Unit(g.GraphWorkMode)
                                                               : std::string();
            Check3[0]->setText(QString::fromStdString(unit));
            Check3[0]->setVisible(true);
            Check3[1]->setText(QString::fromStdString(GraphText(own.SecondQuantityText)));
            Check3[1]->setVisible(true);
            HideBox(Check3[2]);
            HideBox(Check3[3]);
            for (int c = 0; c < 4; ++c) chkAlarmSetp[c]->setChecked(false);
            for (int k = 5; k <= 8; ++k) g.GraphSeriesFlags[k] = 0;
            // The log of a work mode that records no alarm or setpoint (an
            // exported instrument log) offers no line.
            const bool lines = SheetLoaderCells(ViewerSheetLoader(type, g.GraphWorkMode), type, dev.DeviceModel,
                                                g.GraphQuantityCount)
                                   .referenceLines;
            for (size_t c = 0; c < 4; ++c) {
                chkAlarmSetp[c]->setText(
                    QString::fromStdString(GraphText(own.ReferenceTexts[c]) + own.ReferenceSuffixes[c]));
                // Two boxes do not depend on the variant and SetpointBoxes adds to them, so a
                // value of 1 shows the first three. A log without reference lines shows none.
                chkAlarmSetp[c]->setVisible(lines && static_cast<int>(c) < 2 + variant.SetpointBoxes);
            }
        }
    } else if (profile.Kind == Registry::GraphKind::NamedGroup) {
        // Each of the group's quantities by the family's name of it.
        const std::vector<std::string> names = FamilyQuantityNames(type, dev.DeviceSubType);
        for (size_t k = 0; k < 4; ++k) {
            if (k < names.size()) {
                Check3[k]->setText(QString::fromStdString(names[k]));
                Check3[k]->setVisible(true);
            } else {
                HideBox(Check3[k]);
            }
        }
        noReferenceLines();
    } else {
        // The names of the reference lines follow those of the quantities: with n = 1 the four
        // boxes take names 2 to 5, with n = 4 names 5 to 8. Index 15 is the last one read; a box
        // beyond it is hidden.
        for (int c = 0; c < 4; ++c) {
            const int index = n + c + 1;
            const std::string name = index <= 15 ? g.GraphQuantityNames[index] : std::string();
            if (!name.empty()) {
                chkAlarmSetp[c]->setText(QString::fromStdString(name));
                chkAlarmSetp[c]->setVisible(true);
                // The lines go with the main quantity, so they can be chosen only while it is
                // shown; otherwise their ticks and flags are taken away as well.
                if (mainShown) {
                    chkAlarmSetp[c]->setEnabled(true);
                } else {
                    chkAlarmSetp[c]->setChecked(false);
                    chkAlarmSetp[c]->setEnabled(false);
                    g.GraphSeriesFlags[5 + c] = 0;
                }
            } else {
                HideBox(chkAlarmSetp[c]);
            }
        }
    }

    FitBoxCaptions();
    FlagCaricaCheckGrandezze_ = 0;
    RefreshGraph();
}

// Each series box takes the room up to the next one (the last up to the time
// list's caption), its caption made smaller where it is longer than that; the
// shown boxes of a row then share the smallest of their sizes, so that a row
// reads as one ("Relay 1 setpoint" no smaller than "Relay 2 setpoint").
void Frmgraph::FitBoxCaptions() {
    for (const auto* row : {&Check3, &chkAlarmSetp}) {
        double smallest = 0;
        for (size_t i = 0; i < row->size(); ++i) {
            QCheckBox* box = (*row)[i];
            const int end = i + 1 < row->size() ? (*row)[i + 1]->x() - TwipsToPixels(30)
                                                : Label2->x() - TwipsToPixels(60);
            // A box is never made narrower, so repeated runs give the same width. The last one of
            // a row grows from 1500 to about 2175 twips (6945 - 60 - 4710).
            box->resize(std::max(end - box->x(), box->width()), box->height());
            Platform::FitCaption(*box);
            // isHidden() asks for the box's own state; isVisible() would be false for every box
            // while Load() runs before the dialog is on screen.
            if (box->isHidden()) continue;
            const double size = box->font().pointSizeF();
            if (smallest <= 0 || size < smallest) smallest = size;
        }
        // A row with no shown box, or whose fonts have no point size, stays as it is;
        // setPointSizeF() needs a value above 0.
        if (smallest <= 0) continue;
        for (QCheckBox* box : *row) {
            if (box->isHidden()) continue;
            QFont font = box->font();
            font.setPointSizeF(smallest);
            box->setFont(font);
        }
    }
}

// Fits the scroll bar to the time window, whose length must already be in the model. A maximum of
// 0 or less means there is nothing to scroll, and the bar is hidden.
void Frmgraph::GestioneScrollBar() {
    const double length = Graph().GraphWindowLength;
    const int max = ScrollMaxForWindow(length);
    HScroll1->setMinimum(0);
    HScroll1->setMaximum(std::max(max, 0));
    HScroll1->setVisible(max > 0);
    HScroll1->setSingleStep(1);
    HScroll1->setPageStep(5);
    // When the value was not 0, this calls HScroll1Change(), which moves the window's start back
    // to 0; when it was 0, the start already is.
    HScroll1->setValue(0);
}

// The value counts steps whose length depends on the time window, so the same position stands for
// another time once the window changes.
void Frmgraph::HScroll1Change(int value) {
    GraphModel& g = Graph();
    g.GraphWindowStart = value * ScrollStepSeconds(g.GraphWindowLength);
    g.GraphWindowEnd = g.GraphWindowLength + g.GraphWindowStart;
    RefreshGraph();
}

// The choice goes to the ini at once, so the next graph window opens with it.
void Frmgraph::Check1Click() {
    if (FlagCaricaCheckPuntiLinee) return;
    Graph().GraphDrawPoints = Check1->isChecked() ? 1 : 0;
    GraphIni::Write("CheckPoint", std::to_string(Graph().GraphDrawPoints));
    RefreshGraph();
}

void Frmgraph::Check2Click() {
    if (FlagCaricaCheckPuntiLinee) return;
    Graph().GraphDrawLines = Check2->isChecked() ? 1 : 0;
    GraphIni::Write("CheckLine", std::to_string(Graph().GraphDrawLines));
    RefreshGraph();
}

// The whole set of boxes is rebuilt, because the reference lines can depend on whether the main
// quantity is ticked.
void Frmgraph::Check3Click(int index) {
    if (FlagCaricaCheckGrandezze_) return;
    Graph().GraphSeriesFlags[index + 1] = Check3[index]->isChecked() ? 1 : 0;
    CaricaCheckGrandezze();
    RefreshGraph();
}

void Frmgraph::AlarmSetpClick(int index) {
    if (FlagCaricaCheckGrandezze_) return;
    Graph().GraphSeriesFlags[index + 5] = chkAlarmSetp[index]->isChecked() ? 1 : 0;
    RefreshGraph();
}

// The length is set before GestioneScrollBar(), which works out the scroll range from it. An index
// of -1 keeps the old length.
void Frmgraph::Combo2Click() {
    GraphModel& g = Graph();
    const int index = Combo2->currentIndex();
    if (index >= 0) g.GraphWindowLength = TimeWindowLength(index);
    g.GraphWindowEnd = g.GraphWindowStart + g.GraphWindowLength;
    // The operator's choice is kept; the print form draws the window's own.
    if (!selectingAtLoad_) GraphIni::Write("Time", std::to_string(index));
    GestioneScrollBar();
    RefreshGraph();
}

// Draws the model at once into the image on screen and passes a scene of it to the file copy. Both
// use the same margins, 220 left, 30 top, 40 right and 85 bottom, so they must change together. A
// picture 600 wide leaves 340 between left and right.
void Frmgraph::RefreshGraph() {
    const int width = Picture1->width();
    const int height = Picture1->height();
    int left = 220, top = 30, right = width - 40, bottom = height - 85;

    // Screen copy: drawn straight into the picture's persistent image (a
    // metafile played into it gives the same pixels at several times the
    // cost for long logs).
    QImage image(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the image is handed on.
        QPainter painter(&image);
        painter.setBrush(Qt::white);
        DrawGraph(painter, left, top, right, bottom, 1);
    }
    // Kept for later paint events and for SaveGraphFile(), which writes this image and does not
    // draw again.
    Picture1->image = image;
    Picture1->update();

    // File copy: gr1.tmp in the program folder, rewritten after every paint
    // from a scene of the graph taken now, drawn again on the copy's own
    // thread (recording a long log costs many times the screen drawing).
    fileCopy_->Write(TakeGraphScene(), 220, 30, width - 40, height - 85, 1);
}

// RefreshGraph() can return before gr1.tmp is finished, so code that reads the file has to wait
// here first.
void Frmgraph::WaitForFileCopy() { fileCopy_->Wait(); }

bool Frmgraph::SaveGraph() {
    Platform::FileDialogRequest request;
    request.filter = "Windows Bitmap [*.BMP] (*.BMP *.bmp)";
    std::optional<std::string> chosen = Platform::CommonDialogs().GetSaveFileName(request);
    if (!chosen || chosen->empty()) return false;
    std::string path = *chosen;
    // Only a name without a suffix gets one: trend becomes trend.BMP, while trend.old stays.
    if (QFileInfo(QString::fromStdString(path)).suffix().isEmpty()) path += ".BMP";
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setWindowState(Qt::WindowNoState);
    const bool ok = SaveGraphFile(path);
    QApplication::restoreOverrideCursor();
    return ok;
}

bool Frmgraph::SaveGraphFile(const std::string& path) {
    // A Windows bitmap under whatever name was chosen.
    QImageWriter writer(QString::fromStdString(path), "BMP");
    const bool ok =
        writer.write(Picture1->image.isNull() ? QImage(Picture1->size(), QImage::Format_RGB32) : Picture1->image);
    if (!ok) {
        // The picture could not be written (full disk, no permission).
        Platform::MsgBox(Set671::FormatMessage(GraphText(GraphSaveFailedText), {path}),
                         Platform::MbOkOnly | Platform::MbCritical, GraphText(Txt::GraphMessageTitle));
    }
    return ok;
}

// The dialog changes the shared model directly, and a choice of decimals does so before OK, so the
// graph is redrawn however the dialog was closed.
void Frmgraph::ShowLimits() {
    if (ValidateCaricaCheck()) {
        FrmLim dialog(this);
        dialog.DeviceNo = GraphDevice().DeviceNo;
        dialog.exec();
    }
    RefreshGraph();
}

void Frmgraph::PrintGraph() {
    // The print rendering's load draws and prints the graph; it is never
    // shown and goes again at once.
    Frmgraph1 printForm;
}

// Keys other than F1 go on to QDialog, whose Escape ends the dialog without Unload(); the
// destructor then clears the data.
void Frmgraph::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        if (Host().ShowHelp) Host().ShowHelp(40);
        else Global::ShowHelpTopic(40);
        return;
    }
    QDialog::keyPressEvent(event);
}

// Only the widths follow the window; heights and positions stay. The margins match the first
// layout: 9548 twips give a picture of 9348 again.
void Frmgraph::LayoutControls() {
    const int widthTwips = PixelsToTwips(width());
    Picture1->resize(TwipsToPixels(widthTwips - 200), Picture1->height());
    SSPanel1->resize(TwipsToPixels(widthTwips - 200), SSPanel1->height());
    Frame2->resize(TwipsToPixels(widthTwips - 200), Frame2->height());
    HScroll1->resize(TwipsToPixels(widthTwips - 280), HScroll1->height());
}

// A maximized window may take any size, while a normal one keeps its fixed height and at least
// form_width. Correcting the size brings another resize event, which passes the check and does the
// layout and drawing, so they are done once.
void Frmgraph::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    if (windowState() & Qt::WindowMinimized) return;
    if (!(windowState() & Qt::WindowMaximized)) {
        const int minWidth = TwipsToPixels(form_width);
        const int normalHeight = TwipsToPixels(form_height);
        if (width() < minWidth || height() != normalHeight) {
            resize(std::max(width(), minWidth), normalHeight);
            return;  // the resize comes back here with the corrected size
        }
    }
    LayoutControls();
    RefreshGraph();
}

void Frmgraph::Unload() {
    if (unloaded_) return;
    // Set before the steps below, so that a close event arriving during them or afterwards returns
    // at once and the data is not cleared twice.
    unloaded_ = true;
    for (int i = 0; i < 4; ++i) {
        // Unticking runs AlarmSetpClick(), which clears the flag and redraws; that has to come
        // before ClearGraphData() takes the data away.
        chkAlarmSetp[i]->setChecked(false);
        chkAlarmSetp[i]->setEnabled(true);
    }
    GraphWindowOpen = 0;
    QApplication::restoreOverrideCursor();
    ClearGraphData();
    hide();
    done(0);
}

// Closing by the title bar takes the same way out as the Close button.
void Frmgraph::closeEvent(QCloseEvent* event) {
    Unload();
    QDialog::closeEvent(event);
}
