/*
 * Writes a widget tree as indented text, and the order of its Tab stops as a plain list.
 * RecordWidgets starts Record at depth 0; Record puts the line Describe makes for a widget in
 * front of the recordings of its children, which it makes by calling itself. Whole decides where
 * that descent ends, and RecordFocusChain asks it too, so both recordings leave out the same inner
 * parts. Nothing is kept between calls: the text depends only on the widgets as they are at that
 * moment.
 */
#include "WidgetRecording.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QStringList>

namespace TestSupport {

namespace {

// Backslashes are doubled first; done last, that step would double the ones the other two put in.
// A line break becomes the two characters \n, so a text of several lines still takes one line of
// the recording.
QString Quoted(const QString& text) {
    QString t = text;
    t.replace("\\", "\\\\").replace("\n", "\\n").replace("\"", "\\\"");
    return "\"" + t + "\"";
}

QString Describe(const QWidget& w, Geometry geometry) {
    QString line = QString(w.metaObject()->className()) + " " + (w.objectName().isEmpty() ? "-" : w.objectName());
    if (geometry == Geometry::Recorded) {
        const QRect g = w.geometry();
        line += QString(" @%1,%2 %3x%4").arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height());
    }
    line += w.isEnabled() ? " on" : " off";
    // isHidden, not !isVisible: a child can be out of sight only because its parent is, and that
    // says nothing about the child itself.
    if (w.isHidden()) line += " hidden";
    // From here on a property is mostly written only when it differs from Qt's default: no maximum
    // width set, a line edit's 32767 characters, left and centred alignment.
    if (w.maximumWidth() != QWIDGETSIZE_MAX) line += QString(" max-w %1").arg(w.maximumWidth());
    if (!w.toolTip().isEmpty()) line += " tip " + Quoted(w.toolTip());
    if (const auto* l = qobject_cast<const QLabel*>(&w)) line += " text " + Quoted(l->text());
    if (const auto* b = qobject_cast<const QAbstractButton*>(&w)) {
        line += " text " + Quoted(b->text());
        if (b->isCheckable()) line += b->isChecked() ? " checked" : " unchecked";
    }
    if (const auto* g2 = qobject_cast<const QGroupBox*>(&w)) line += " title " + Quoted(g2->title());
    if (const auto* e = qobject_cast<const QLineEdit*>(&w)) {
        line += " text " + Quoted(e->text());
        if (!e->inputMask().isEmpty()) line += " mask " + Quoted(e->inputMask());
        if (e->maxLength() != 32767) line += QString(" max-len %1").arg(e->maxLength());
        if (e->isReadOnly()) line += " read-only";
        if (e->alignment() != (Qt::AlignLeft | Qt::AlignVCenter)) line += QString(" align %1").arg(int(e->alignment()));
    }
    if (const auto* c = qobject_cast<const QComboBox*>(&w)) {
        line += QString(" chosen %1 items [").arg(c->currentIndex());
        for (int i = 0; i < c->count(); ++i) line += (i ? ", " : "") + Quoted(c->itemText(i));
        line += "]";
        if (c->isEditable()) line += " editable";
    }
    // A QDateTimeEdit is a QAbstractSpinBox as well, so it is asked for first; the else keeps its
    // text from being written twice.
    if (const auto* t = qobject_cast<const QDateTimeEdit*>(&w))
        line += " format " + Quoted(t->displayFormat()) + " from " + t->minimumTime().toString("HH:mm:ss") + " to " +
                t->maximumTime().toString("HH:mm:ss") + " shows " + Quoted(t->text());
    else if (const auto* s = qobject_cast<const QAbstractSpinBox*>(&w))
        line += " shows " + Quoted(s->text());
    if (const auto* s = qobject_cast<const QSlider*>(&w))
        line += QString(" range %1..%2 value %3").arg(s->minimum()).arg(s->maximum()).arg(s->value());
    if (const auto* tabs = qobject_cast<const QTabWidget*>(&w)) {
        line += QString(" current %1 tabs [").arg(tabs->currentIndex());
        for (int i = 0; i < tabs->count(); ++i)
            line += (i ? ", " : "") + Quoted(tabs->tabText(i)) + (tabs->isTabVisible(i) ? "" : " hidden") +
                    (tabs->isTabEnabled(i) ? "" : " off");
        line += "]";
    }
    return line;
}

// Widgets whose children are their own inner parts.
bool Whole(const QWidget& w) {
    // What these show is already in the line Describe wrote. A QTabWidget is not among them,
    // because its pages hold widgets that must be recorded; its tab bar gets a line and ends
    // there.
    return qobject_cast<const QComboBox*>(&w) || qobject_cast<const QAbstractSpinBox*>(&w) ||
           qobject_cast<const QTabBar*>(&w) || qobject_cast<const QLineEdit*>(&w) ||
           qobject_cast<const QAbstractButton*>(&w);
}

// The children in the order of their recordings: the order they were made in
// only stacks them, and widgets side by side do not overlap.
QString Record(const QWidget& w, int depth, Geometry geometry) {
    QString out = QString(depth * 2, ' ') + Describe(w, geometry) + "\n";
    if (Whole(w)) return out;
    QStringList children;
    // Children that are no widgets (layouts, timers) and child windows such as dialogs are passed
    // over.
    for (const QObject* child : w.children())
        if (const auto* cw = qobject_cast<const QWidget*>(child); cw && !cw->isWindow())
            children.push_back(Record(*cw, depth + 1, geometry));
    // Each string is a child's line with everything below it, so a subtree moves as one piece. The
    // indent is equal among siblings, so the class name decides first, then the object name.
    children.sort();
    return out + children.join("");
}

}  // namespace

std::string RecordWidgets(const QWidget& top, Geometry geometry) {
    return Record(top, 0, geometry).toStdString();
}

std::string RecordFocusChain(const QWidget& window) {
    QString out;
    const QWidget* w = window.nextInFocusChain();
    // The chain is a ring that comes back to the window; the bound of 5000 ends the loop should it
    // not.
    for (int n = 0; w && w != &window && n < 5000; ++n, w = w->nextInFocusChain()) {
        // The inner parts of a whole widget follow it in the chain; they come with it.
        const QWidget* owner = w->parentWidget();
        bool inner = false;
        for (; owner && owner != &window; owner = owner->parentWidget())
            if (Whole(*owner)) inner = true;
        // The policy is a set of bits: StrongFocus and WheelFocus contain TabFocus and pass,
        // ClickFocus and NoFocus do not.
        if (inner || !(w->focusPolicy() & Qt::TabFocus)) continue;
        out += QString(w->metaObject()->className()) + " " + (w->objectName().isEmpty() ? "-" : w->objectName()) + "\n";
    }
    return out.toStdString();
}

}  // namespace TestSupport
