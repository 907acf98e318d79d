#include "families/common/window/FrontPanel.h"

#include <QLabel>

#include "platform/Twips.h"

namespace {

int Px(int twips) { return Platform::TwipsToPixels(twips); }

// The room a wrapped notice leaves to the panel's right edge (twips).
constexpr int noticeMargin = 60;
// The smallest type a long notice is made smaller to.
constexpr double minimumNoticePoints = 7.5;

}  // namespace

FrontPanel::FrontPanel(const PanelDescription& d, QWidget* parent) : QFrame(parent) {
    setObjectName("SSPanel1");
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);
    setLineWidth(3);
    setAutoFillBackground(true);
    setGeometry(Px(d.left), Px(d.top), Px(d.width), Px(d.height));
    for (size_t i = 0; i < d.labels.size(); ++i) {
        const PanelLabel& p = d.labels[i];
        auto* l = new QLabel(QString::fromUtf8(p.text), this);
        l->setObjectName(QString("LabelsArray_%1").arg(i));
        QFont f("Courier New");
        f.setStyleHint(QFont::Monospace);
        f.setBold(true);
        f.setPointSizeF(p.pointSize);
        l->setFont(f);
        if (p.rightAligned) l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (p.width < 0) {
            l->adjustSize();
            l->move(Px(p.left), Px(p.top));
        } else {
            l->setGeometry(Px(p.left), Px(p.top), Px(p.width), Px(p.height));
        }
        Labels.push_back(l);
    }
    for (const PanelLamp& p : d.lamps) {
        auto* s = new QLabel(this);
        s->setObjectName(p.name);
        s->setGeometry(Px(p.left), Px(p.top), Px(p.size), Px(p.size));
        Lamps.push_back(s);
    }
    auto notice = [&](const char* name, const char* colour, int top) {
        auto* l = new QLabel(this);
        l->setObjectName(name);
        QFont f = l->font();
        f.setBold(true);
        f.setPointSizeF(9.75);
        l->setFont(f);
        l->setProperty("fore", colour);
        l->move(Px(d.noticeLeft), Px(top));
        l->hide();
        return l;
    };
    LostConnectionLabel = notice("LostConnectionLabel", "#ff0000", d.lostTop);
    LabelFullLog = notice("LabelFullLog", "#ffff00", d.fullTop);
}

void FrontPanel::ShowReading(int valueLabel, int unitLabel, bool visible, const std::string& text,
                             const std::string* unit) {
    QLabel* value = Labels.at(static_cast<size_t>(valueLabel));
    QLabel* unitText = Labels.at(static_cast<size_t>(unitLabel));
    value->setVisible(visible);
    unitText->setVisible(visible);
    if (visible) {
        value->setText(QString::fromStdString(text));
        const int needed = value->fontMetrics().horizontalAdvance(value->text()) + 4;
        const QRect g = value->geometry();
        if (needed > g.width()) value->setGeometry(g.right() + 1 - needed, g.top(), needed, g.height());
    }
    if (unit) {
        unitText->setText(QString::fromStdString(*unit));
        unitText->adjustSize();
    }
    update();
}

void FrontPanel::SetNoticeText(QLabel* notice, const QString& text) {
    // The notice's own type, kept from before a long text made it smaller.
    if (!notice->property("designPoints").isValid()) notice->setProperty("designPoints", notice->font().pointSizeF());
    QFont font = notice->font();
    font.setPointSizeF(notice->property("designPoints").toDouble());
    notice->setFont(font);
    notice->setText(text);
    notice->setWordWrap(false);
    notice->adjustSize();
    // A notice a window moved off the panel keeps within that window.
    const QWidget* within = notice->parentWidget() ? notice->parentWidget() : this;
    const int room = within->contentsRect().right() - notice->x() - Px(noticeMargin);
    if (notice->width() <= room || room <= 0) return;
    // Wrapped on two lines at most where a smaller type allows, so that it
    // leaves the readings below it in view.
    notice->setWordWrap(true);
    for (double points = font.pointSizeF() - 0.75; points >= minimumNoticePoints; points -= 0.75) {
        if (notice->heightForWidth(room) <= 2 * notice->fontMetrics().lineSpacing()) break;
        font.setPointSizeF(points);
        notice->setFont(font);
    }
    notice->resize(room, notice->heightForWidth(room));
}

namespace {

// A style sheet set anew is parsed and the widget polished again, even when it
// is the same: the windows' refresh sets the colours every second, so only a
// change is set.
void SetStyleSheetIfChanged(QWidget* w, const QString& sheet) {
    if (w->styleSheet() != sheet) w->setStyleSheet(sheet);
}

}  // namespace

void FrontPanel::SetColours(uint32_t panel, uint32_t text, const std::vector<uint32_t>& lamps) {
    const QColor background(Css(panel));
    if (palette().color(QPalette::Window) != background) {
        QPalette p = palette();
        p.setColor(QPalette::Window, background);
        setPalette(p);
    }
    const QString lamp = "background: %1; border-radius: %2px; border: 1px solid #202020;";
    for (size_t i = 0; i < Lamps.size() && i < lamps.size(); ++i)
        SetStyleSheetIfChanged(Lamps[i], lamp.arg(Css(lamps[i])).arg(Lamps[i]->width() / 2));
    for (QLabel* l : Labels) SetStyleSheetIfChanged(l, QString("color: %1; background: %2;").arg(Css(text), Css(panel)));
    for (QLabel* l : {LostConnectionLabel, LabelFullLog})
        SetStyleSheetIfChanged(l, QString("color: %1; background: %2;").arg(l->property("fore").toString(), Css(panel)));
}

QString FrontPanel::Css(uint32_t rgb) { return QString("#%1").arg(rgb, 6, 16, QChar('0')); }
