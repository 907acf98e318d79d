// The print rendering of the graph: never shown; its load draws the graph
// that the graph window shows onto its own picture and prints it on one
// landscape page of the chosen printer (or PDF file). A print that does not
// reach it is told by its cause.
#pragma once

#include <QImage>
#include <QPicture>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "platform/Printing.h"

class QPrinter;

class Frmgraph1 : public QWidget {
    Q_OBJECT
public:
    // Runs the whole print: colour question, printer choice, page.
    explicit Frmgraph1(QWidget* parent = nullptr);
    ~Frmgraph1() override;

    // The picture drawn (persistent image) and its metafile.
    QImage image;
    QPicture metafile;
    // True when a page was sent to the printer.
    bool printed = false;

    // Picture size in pixels: as wide as the maximised window less 200
    // twips, 10335 twips high.
    static QSize PictureSize();

    // Prints a recorded graph picture of the given size in pixels on one
    // landscape page, 1 cm from the top left corner: at its own size where it
    // fits the page within 1 cm of every edge, else made smaller, as a whole,
    // until it fits (a picture as wide as a wide screen is wider than the
    // paper). Throws Platform::PrintError when the page did not reach the
    // printer or the file.
    static void PrintPicture(const QPicture& picture, QSize pictureSize, const Platform::PrinterChoice& choice);

private:
    void Load();
    void PaintPicture();
    bool PrintPage();
};
