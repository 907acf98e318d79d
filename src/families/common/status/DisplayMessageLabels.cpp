/*
 * Creates, positions and fills three message labels on a display panel. Make leaves them hidden,
 * and Show later sets text, size, place, visibility and colours, in an order that matters because
 * the first line is aligned by its right edge.
 */
#include "families/common/status/DisplayMessageLabels.h"

#include <QFont>
#include <QLabel>

#include "families/common/window/FrontPanel.h"
#include "platform/Twips.h"

namespace DisplayMessageLabels {

namespace {

int Px(int twips) { return Platform::TwipsToPixels(twips); }

struct MessagePlace {
    int left, top;
    bool rightAligned;
};
// In twips, indexed by line; for the right-aligned line, left holds the right edge.
constexpr MessagePlace MessagePlaces[3] = {{4080, 45, true}, {120, 1500, false}, {120, 1200, false}};

}  // namespace

std::array<QLabel*, 3> Make(QWidget* panel, QObject* filter, double pointSize, const char* fontFamily) {
    std::array<QLabel*, 3> labels{};
    for (size_t i = 0; i < labels.size(); ++i) {
        auto* l = new QLabel(panel);
        l->setObjectName(QString("LCDMessagesLabel_%1").arg(i));
        QFont f = l->font();
        if (fontFamily) {
            f = QFont(fontFamily);
            // The hint steers Qt to a monospaced substitute when the named family is not
            // installed.
            f.setStyleHint(QFont::Monospace);
        }
        f.setBold(true);
        f.setPointSizeF(pointSize);
        l->setFont(f);
        Place(i, l);
        l->hide();
        l->installEventFilter(filter);
        labels[i] = l;
    }
    return labels;
}

void Place(size_t line, QLabel* l) {
    const MessagePlace& p = MessagePlaces[line];
    // The current width counts here: if 4080 twips come to 272 pixels, a label 100 pixels wide
    // starts at 172.
    l->move(p.rightAligned ? Px(p.left) - l->width() : Px(p.left), Px(p.top));
}

void Show(const std::array<QLabel*, 3>& labels, int line, const pH671Code::DisplayMessageLine& message,
          uint32_t text, uint32_t panel) {
    if (line < 0 || line > 2) return;
    QLabel* l = labels[static_cast<size_t>(line)];
    l->setText(QString::fromStdString(message.caption));
    // Must come before Place, which would otherwise align the first line by the width of its
    // previous text.
    l->adjustSize();
    Place(static_cast<size_t>(line), l);
    l->setVisible(message.visible);
    l->setStyleSheet(QString("color: %1; background: %2;").arg(FrontPanel::Css(text), FrontPanel::Css(panel)));
}

}  // namespace DisplayMessageLabels
