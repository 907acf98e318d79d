/*
 * Lets the operator set the lowest and highest value and the label decimals of the value axes Y1
 * to Y4. The constructor builds four columns of controls and ends with Load(), which fits the
 * dialog to the graphed device and fills the boxes from the graph model, the state shared with the
 * graph window. A choice of decimals takes the typed limits into the model and rewrites that
 * column. OK reads the boxes again and, when the limits are usable, stores the decimals in the
 * ini.
 */
#include "graphs/FrmLim.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScreen>

#include "graphs/Frmgraph.h"
#include "graphs/GraphEnvironment.h"
#include "graphs/GraphModel.h"
#include "platform/MessageBox.h"
#include "platform/Twips.h"
#include "registry/DeviceRecord.h"
#include "services/Help.h"

using namespace Modulo3;
using Platform::TwipsToPixels;

namespace {

// The language texts the code below writes.
namespace Txt {
constexpr int Minimum = 42;                    // "Minimum"
constexpr int Maximum = 43;                    // "Maximum"
constexpr int EachMinimumMustLowerThan = 496;  // "Each minimum must be lower than its maximum. The decimals were ..."
constexpr int AxisLimits = 498;                // "Axis limits"
constexpr int Decimals = 499;                  // "Decimals"
}  // namespace Txt

constexpr int ColumnWidth = 1692;
constexpr int ColumnStep = 1728;

QRect Twips(int left, int top, int width, int height) {
    return QRect(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height));
}

// The axis counts from 1 to 4. The decimals are looked up at each call, so the boxes follow a new
// choice at once.
std::string AxisPattern(int axis) {
    return GetDecimalsFormat(std::to_string(Graph().GraphAxisDecimals[axis]));
}
}  // namespace

// The signals are connected before Load() fills the lists, so loading_ and loaded_ have to keep
// Combo1Click() quiet until the boxes hold their values.
FrmLim::FrmLim(QWidget* parent) : QDialog(parent) {
    setModal(true);
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    SSPanel1 = new QFrame(this);
    SSPanel1->setFrameShape(QFrame::Panel);
    for (int c = 0; c < 4; ++c) {
        Frame1[c] = new QGroupBox(QString("Y%1").arg(c + 1), SSPanel1);
        Frame1[c]->setGeometry(Twips(60 + ColumnStep * c, 60, ColumnWidth, 2160));
        MinLabel[c] = new QLabel(Frame1[c]);
        MinLabel[c]->setGeometry(Twips(60, 240, 1572, 240));
        Text1[2 * c] = new QLineEdit(Frame1[c]);
        Text1[2 * c]->setGeometry(Twips(60, 480, 1572, 315));
        MaxLabel[c] = new QLabel(Frame1[c]);
        MaxLabel[c]->setGeometry(Twips(60, 840, 1572, 240));
        Text1[2 * c + 1] = new QLineEdit(Frame1[c]);
        Text1[2 * c + 1]->setGeometry(Twips(60, 1080, 1572, 315));
        Label2[c] = new QLabel(Frame1[c]);
        Label2[c]->setGeometry(Twips(60, 1440, 1572, 240));
        Combo1[c] = new QComboBox(Frame1[c]);
        Combo1[c]->setGeometry(Twips(60, 1680, 1572, 315));
        connect(Combo1[c], qOverload<int>(&QComboBox::currentIndexChanged), this, [this, c] { Combo1Click(c); });
    }
    Frame1[3]->setVisible(false);
    Command1 = new QPushButton("OK", this);
    Command1->setDefault(true);
    Command2 = new QPushButton("Cancel", this);
    connect(Command1, &QPushButton::clicked, this, [this] { OkClick(); });
    connect(Command2, &QPushButton::clicked, this, [this] { reject(); });
    Load();
}

// Several columns take 1710 twips each plus 140, so three give 5270 and four 6980; a single column
// gives 1692 + 145 = 1837.
int FrmLim::DialogWidthTwips(int n) {
    if (n >= 2) return n * (ColumnWidth + 18) + 140;
    return n * ColumnWidth + 145;
}

void FrmLim::LoadFormStrings() {
    setWindowTitle(QString::fromStdString(GraphText(Txt::AxisLimits)));
    for (int c = 0; c < 4; ++c) {
        Label2[c]->setText(QString::fromStdString(GraphText(Txt::Decimals)));
        MinLabel[c]->setText(QString::fromStdString(GraphText(Txt::Minimum)));
        MaxLabel[c]->setText(QString::fromStdString(GraphText(Txt::Maximum)));
    }
}

void FrmLim::Load() {
    GraphModel& g = Graph();
    const GraphedDevice& dev = GraphDevice();
    setProperty("HelpContextID", 34);

    // The host's count comes first and the built-in rule is the fallback. It sets only the
    // dialog's width; which columns are shown follows further down from the family's graph
    // profile.
    const int n = Host().QuantityCount ? Host().QuantityCount(dev.DeviceType, dev.DeviceModel)
                                       : DefaultGraphQuantityCount(dev.DeviceType, dev.DeviceModel);
    const int width = DialogWidthTwips(n);
    setFixedSize(TwipsToPixels(width), TwipsToPixels(3300));
    SSPanel1->setGeometry(-TwipsToPixels(30), 0, TwipsToPixels(width) + TwipsToPixels(60), TwipsToPixels(2340));
    Command1->setGeometry((TwipsToPixels(width) - TwipsToPixels(1000)) / 2, TwipsToPixels(2520), TwipsToPixels(1000),
                          TwipsToPixels(375));
    Command2->setGeometry(0, TwipsToPixels(3400), TwipsToPixels(1000), TwipsToPixels(375));  // below the visible area
    if (QScreen* screen = QApplication::primaryScreen()) {
        QRect s = screen->geometry();
        move((s.width() - this->width()) / 2, (s.height() - height()) / 2);
    }

    LoadFormStrings();

    const Registry::GraphProfile& profile = GraphProfileOf(dev.DeviceType);
    const bool group = profile.Kind == Registry::GraphKind::NamedGroup;
    if (group && profile.Quantities == 3) {
        for (int c = 0; c < 3; ++c) {
            Frame1[c]->setTitle(QString::fromStdString(g.GraphQuantityNames[c + 1]));
            Frame1[c]->setVisible(true);
        }
        Frame1[3]->setVisible(false);
    } else if (group && profile.Quantities == 4) {
        for (int c = 0; c < 4; ++c) {
            Frame1[c]->setTitle(QString::fromStdString(g.GraphQuantityNames[c + 1]));
            Frame1[c]->setVisible(true);
        }
    } else {
        const DeviceRecord* record = DeviceNo >= 1 && DeviceNo <= MaxDevices ? &Devices[DeviceNo] : nullptr;
        const int16_t requests[3] = {record ? record->ParamReq1 : int16_t(0), record ? record->ParamReq2 : int16_t(0),
                                     record ? record->ParamReq3 : int16_t(0)};
        // A column with neither a name nor a request keeps the constructor's caption, Y1 to Y3.
        for (int k = 1; k <= 3; ++k) {
            if (!g.GraphQuantityNames[k].empty() || requests[k - 1] != 0)
                Frame1[k - 1]->setTitle(QString::fromStdString(g.GraphQuantityNames[k]));
        }
        Frame1[3]->setVisible(false);
    }

    {
        // Filling the lists is no choice of the operator's, and the flag
        // falls again whatever happens meanwhile.
        const QScopedValueRollback<bool> loading(loading_, true);
        // Adding the first item to an empty list selects it and raises the change signal.
        // Unguarded, that would put 0 into the stored decimals before they are read below, and a
        // stored 2 would be lost.
        for (int c = 0; c < 4; ++c) {
            Combo1[c]->clear();
            for (const char* pattern : {"0", "0.0", "0.00", "0.000"})
                Combo1[c]->addItem(QString::fromStdString(FormatWithPattern(0, pattern, LogDecimalSeparator())));
            // A stored count outside 0..3 (a hand-edited ini) is taken as its
            // nearest list item.
            int16_t& decimals = g.GraphAxisDecimals[c + 1];
            decimals = static_cast<int16_t>(std::clamp<int>(decimals, 0, 3));
            Combo1[c]->setCurrentIndex(decimals);
        }
    }

    const GraphRange* r = g.GraphSeriesRange.data();
    // Axis Y1 also carries the reference lines, series 5 to 8, so its boxes show limits that take
    // them in. LeggiValoriMinimiMassimi() reads this text back, and the combined values then
    // become the range of series 1.
    const double y1Min = GetMinWithReferenceLines(r[1].Min, r[6].Min, r[5].Min, r[7].Min, r[8].Min);
    const double y1Max = GetMaxWithReferenceLines(r[1].Max, r[6].Max, r[5].Max, r[7].Max, r[8].Max);
    const char sep = LogDecimalSeparator();
    Text1[0]->setText(QString::fromStdString(FormatWithPattern(y1Min, AxisPattern(1), sep)));
    Text1[1]->setText(QString::fromStdString(FormatWithPattern(y1Max, AxisPattern(1), sep)));
    for (int axis = 2; axis <= 4; ++axis) WriteBoxes(axis);
    QApplication::restoreOverrideCursor();
    loaded_ = true;
}

// An axis owns box 2 * (axis - 1) for its minimum and the next one for its maximum: axis 3 fills
// boxes 4 and 5. Typed text that has not been read into the model yet is overwritten.
void FrmLim::WriteBoxes(int axis) {
    const GraphRange& r = Graph().GraphSeriesRange[axis];
    const char sep = LogDecimalSeparator();
    Text1[2 * (axis - 1)]->setText(QString::fromStdString(FormatWithPattern(r.Min, AxisPattern(axis), sep)));
    Text1[2 * (axis - 1) + 1]->setText(QString::fromStdString(FormatWithPattern(r.Max, AxisPattern(axis), sep)));
}

// Each number goes into the model as soon as it is read, before the comparison, so the ranges
// change even when the result is false. Limits come back with the decimals shown: 7.25 displayed
// without decimals returns as a whole number.
bool FrmLim::LeggiValoriMinimiMassimi() {
    GraphModel& g = Graph();
    bool usable = true;
    for (int axis = 1; axis <= 4; ++axis) {
        GraphRange& r = g.GraphSeriesRange[axis];
        for (int end = 0; end < 2; ++end) {
            const std::string text = Text1[2 * (axis - 1) + end]->text().toStdString();
            try {
                const double v = TextToNumber(text, LogDecimalSeparator());
                (end == 0 ? r.Min : r.Max) = v;
            } catch (const std::exception&) {
                // A box that holds no number keeps the axis' limit and the
                // limits do not count as usable.
                usable = false;
            }
        }
        // Equal limits fail too: 5 and 5 would leave the axis no span.
        if (!(r.Min < r.Max)) usable = false;
    }
    return usable;
}

// The keys run opposite to the axes: NDec1 belongs to axis 4 and NDec4 to axis 1. Frmgraph::Load()
// reads them in the same reversed order, so both must change together.
void FrmLim::SalvaDecimaliToIni() {
    const GraphModel& g = Graph();
    GraphIni::Write("NDec1", std::to_string(g.GraphAxisDecimals[4]));
    GraphIni::Write("NDec2", std::to_string(g.GraphAxisDecimals[3]));
    GraphIni::Write("NDec3", std::to_string(g.GraphAxisDecimals[2]));
    GraphIni::Write("NDec4", std::to_string(g.GraphAxisDecimals[1]));
}

// The typed limits are taken over first, since WriteBoxes() rewrites the column from the model and
// would otherwise discard them. The result is not needed here: a box of this column that holds no
// number shows its former limit again.
void FrmLim::Combo1Click(int column) {
    if (loading_ || !loaded_) return;
    LeggiValoriMinimiMassimi();
    const int index = Combo1[column]->currentIndex();
    if (index < 0) return;
    Graph().GraphAxisDecimals[column + 1] = static_cast<int16_t>(index);
    WriteBoxes(column + 1);
}

// The dialog closes either way. After the message the numbers that were read stay in the model,
// while the ini keeps its former decimals.
void FrmLim::OkClick() {
    if (LeggiValoriMinimiMassimi()) SalvaDecimaliToIni();
    else Platform::MsgBox(GraphText(Txt::EachMinimumMustLowerThan), Platform::MbOkOnly);
    accept();
}

void FrmLim::showEvent(QShowEvent* event) { QDialog::showEvent(event); }

// Keys other than F1 must reach QDialog, which handles Enter for the default button and Escape for
// closing.
void FrmLim::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        if (Host().ShowHelp) Host().ShowHelp(34);
        else Global::ShowHelpTopic(34);
        return;
    }
    QDialog::keyPressEvent(event);
}
