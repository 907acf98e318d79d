/*
 * Constructing the hidden widget runs the whole print: the shared graph model is filled from the
 * [Graph] ini keys, the graph is recorded, and the recording is played onto paper. The on-screen
 * image and the printed page both come from that one recording, so they show the same graph. The
 * time window's start and length must already be in the model, since only its end is computed
 * here. The outcome stays in printed, which is false both when the printer setup is declined and
 * when the print fails.
 */
#include "graphs/Frmgraph1.h"

#include <QApplication>
#include <QPainter>
#include <QPrinter>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "graphs/Frmgraph.h"
#include "graphs/GraphDrawing.h"
#include "graphs/GraphEnvironment.h"
#include "graphs/GraphModel.h"
#include "platform/CommonDialog.h"
#include "platform/MessageBox.h"
#include "platform/Printing.h"
#include "logs/ReportMessages.h"
#include "platform/Twips.h"

namespace {

// The language texts the code below writes.
namespace Txt {
constexpr int PrintGraphColourAnswerNo = 5440;  // "Print the graph in colour? Answer No to print it in black."
}  // namespace Txt

}  // namespace

using namespace Modulo3;

QSize Frmgraph1::PictureSize() {
    int screenWidth = 1024;
    if (QScreen* screen = QApplication::primaryScreen()) screenWidth = screen->availableGeometry().width();
    // Never narrower than 300 pixels, however small the screen.
    const int width = std::max(Platform::TwipsToPixels(Platform::PixelsToTwips(screenWidth) - 200), 300);
    return QSize(width, Platform::TwipsToPixels(10335));
}

Frmgraph1::Frmgraph1(QWidget* parent) : QWidget(parent) {
    setVisible(false);
    setWindowState(Qt::WindowMaximized);
    // Set before Load, because Load shows its dialogs and prints before the constructor returns.
    PrintGraphWindowLoaded = 1;
    Load();
}

Frmgraph1::~Frmgraph1() {
    PrintGraphWindowLoaded = 0;
    QApplication::restoreOverrideCursor();
}

void Frmgraph1::Load() {
    GraphModel& g = Graph();
    setProperty("HelpContextID", 40);
    InitGraphFont();

    g.GraphDrawPoints = GraphIni::GetSwitch("CheckPoint");
    g.GraphDrawLines = GraphIni::GetSwitch("CheckLine");
    // The numbering runs backwards: NDec1 fills index 4 and NDec4 fills index 1.
    g.GraphAxisDecimals[4] = GraphIni::GetNumber("NDec1");
    g.GraphAxisDecimals[3] = GraphIni::GetNumber("NDec2");
    g.GraphAxisDecimals[2] = GraphIni::GetNumber("NDec3");
    g.GraphAxisDecimals[1] = GraphIni::GetNumber("NDec4");
    const std::string scale = GraphIni::Get("Scale");
    int dpiY = logicalDpiY() > 0 ? logicalDpiY() : 96;
    // The default scale follows the screen's resolution: 304 at 96 dpi, 380 at 120 dpi. A numeric
    // Scale key replaces it.
    g.GraphScale = static_cast<int>(std::lround(dpiY * 304.0 / 96.0));
    if (!scale.empty()) {
        try {
            g.GraphScale = static_cast<int>(std::lround(TextToNumber(scale, '.')));
        } catch (const std::exception&) {
            // not a number: the scale of the screen stands.
        }
    }
    g.GraphHorzRes = 0;
    if (QScreen* screen = QApplication::primaryScreen()) g.GraphHorzRes = screen->geometry().width();

    // The graph window's time window, as it shows it.
    g.GraphWindowEnd = g.GraphWindowStart + g.GraphWindowLength;

    // Painting comes before the printer setup, so image and metafile are filled even when the
    // setup is declined.
    PaintPicture();
    if (!Platform::CommonDialogs().PrintSetup()) return;
    printed = PrintPage();
}

void Frmgraph1::PaintPicture() {
    const int answer = Platform::MsgBox(GraphText(Txt::PrintGraphColourAnswerNo), Platform::MbYesNo);
    const int colourMode = answer == Platform::IdYes ? 1 : 0;
    const QSize size = PictureSize();
    int left = 220, top = 30, right = size.width() - 40, bottom = size.height() - 85;
    image = QImage(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    metafile = QPicture();
    {
        // The inner block ends the recorder before the metafile is played back; a picture still
        // being painted on is not complete.
        QPainter recorder(&metafile);
        recorder.setBrush(Qt::white);
        DrawGraph(recorder, left, top, right, bottom, colourMode);
    }
    QPainter player(&image);
    player.drawPicture(0, 0, metafile);
}

void Frmgraph1::PrintPicture(const QPicture& picture, QSize pictureSize, const Platform::PrinterChoice& choice) {
    const std::unique_ptr<QPrinter> printer = Platform::OpenPrinter(choice);
    printer->setResolution(std::max(printer->resolution(), 300));
    printer->setPageOrientation(QPageLayout::Landscape);
    // Full page puts the origin at the paper's corner, so the 1 cm offsets count from the paper's
    // edge.
    printer->setFullPage(true);
    QPainter painter;
    Platform::BeginPrint(painter, *printer, choice);
    // A picture plays scaled from the screen's resolution to the printer's
    // by itself; it is made smaller only where it would run off the page.
    const double resolution = printer->resolution();
    const double toPrinter = resolution / 96.0;
    const double oneCm = resolution / 2.54;
    const QRectF page = printer->pageLayout().fullRectPixels(printer->resolution());
    const double width = pictureSize.width() * toPrinter, height = pictureSize.height() * toPrinter;
    double fit = 1.0;
    // An empty picture keeps fit at 1 and avoids a division by zero. For example, 1900 x 689
    // pixels at 300 dpi become about 5938 x 2153; on A4 landscape (3508 x 2480) the width decides,
    // giving a fit of about 0.55.
    if (width > 0 && height > 0)
        fit = std::min({1.0, (page.width() - 2 * oneCm) / width, (page.height() - 2 * oneCm) / height});
    const QRectF area(oneCm, oneCm, width * fit, height * fit);
    painter.setClipRect(area);
    painter.fillRect(area, Qt::white);
    // Moved before scaling, so that the 1 cm margin is not shrunk by fit.
    painter.translate(oneCm, oneCm);
    painter.scale(fit, fit);
    painter.drawPicture(0, 0, picture);
    Platform::EndPrint(painter, *printer, choice);
}

bool Frmgraph1::PrintPage() {
    try {
        PrintPicture(metafile, image.size(), Platform::CommonDialogs().CurrentPrinter());
        return true;
    } catch (const Platform::PrintError& e) {
        // Nothing reached the printer or the file: the operator is told why.
        Reports::ShowPrintError(e, Reports::PrinterTexts670);
        return false;
    }
}
