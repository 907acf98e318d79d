#include "graphs/Frmgraph1.h"

#include <QApplication>
#include <QPainter>
#include <QPrinter>
#include <QScreen>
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

using namespace Modulo3;

QSize Frmgraph1::PictureSize() {
    int screenWidth = 1024;
    if (QScreen* screen = QApplication::primaryScreen()) screenWidth = screen->availableGeometry().width();
    const int width = std::max(Platform::TwipsToPixels(Platform::PixelsToTwips(screenWidth) - 200), 300);
    return QSize(width, Platform::TwipsToPixels(10335));
}

Frmgraph1::Frmgraph1(QWidget* parent) : QWidget(parent) {
    setVisible(false);
    setWindowState(Qt::WindowMaximized);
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
    g.GraphAxisDecimals[4] = GraphIni::GetNumber("NDec1");
    g.GraphAxisDecimals[3] = GraphIni::GetNumber("NDec2");
    g.GraphAxisDecimals[2] = GraphIni::GetNumber("NDec3");
    g.GraphAxisDecimals[1] = GraphIni::GetNumber("NDec4");
    const std::string scale = GraphIni::Get("Scale");
    int dpiY = logicalDpiY() > 0 ? logicalDpiY() : 96;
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

    const double length = TimeWindowLength(GraphIni::GetNumber("Time"));
    if (length > 0) g.GraphWindowLength = length;
    g.GraphWindowEnd = g.GraphWindowStart + g.GraphWindowLength;

    PaintPicture();
    if (!Platform::CommonDialogs().PrintSetup()) return;
    printed = PrintPage();
}

void Frmgraph1::PaintPicture() {
    const int answer = Platform::MsgBox(GraphText(5440), Platform::MbYesNo);
    const int colourMode = answer == Platform::IdYes ? 1 : 0;
    const QSize size = PictureSize();
    int left = 220, top = 30, right = size.width() - 40, bottom = size.height() - 85;
    image = QImage(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    metafile = QPicture();
    {
        QPainter recorder(&metafile);
        recorder.setBrush(Qt::white);
        DrawGraph(recorder, left, top, right, bottom, colourMode);
    }
    QPainter player(&image);
    player.drawPicture(0, 0, metafile);
}

bool Frmgraph1::PrintPage() {
    const Platform::PrinterChoice choice = Platform::CommonDialogs().CurrentPrinter();
    try {
        const std::unique_ptr<QPrinter> printer = Platform::OpenPrinter(choice);
        printer->setResolution(std::max(printer->resolution(), 300));
        printer->setPageOrientation(QPageLayout::Landscape);
        printer->setFullPage(true);
        QPainter painter;
        Platform::BeginPrint(painter, *printer, choice);
        // The picture at its own size, 1 cm from the top left corner of the
        // page. A picture plays scaled from the screen's resolution to the
        // printer's by itself: it is drawn without a scale of its own.
        const double scale = printer->resolution() / 96.0;
        const double oneCm = printer->resolution() / 2.54;
        const QRectF area(oneCm, oneCm, image.width() * scale, image.height() * scale);
        painter.setClipRect(area);
        painter.fillRect(area, Qt::white);
        painter.translate(oneCm, oneCm);
        painter.drawPicture(0, 0, metafile);
        Platform::EndPrint(painter, *printer, choice);
        return true;
    } catch (const Platform::PrintError& e) {
        // Nothing reached the printer or the file: the operator is told why.
        Reports::ShowPrintError(e, Reports::PrinterTexts670);
        return false;
    }
}
