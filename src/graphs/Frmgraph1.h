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

private:
    void Load();
    void PaintPicture();
    bool PrintPage();
};
