#include "registry/DeviceWindow.h"

#include <QGroupBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QWidget>

#include <stdexcept>

#include "platform/Twips.h"

namespace {

int32_t NextHandle() {
    static int32_t next = 0x10000;
    return next += 4;
}

template <typename T>
T* Child(QWidget* w, const QString& name) {
    T* c = w ? w->findChild<T*>(name) : nullptr;
    if (!c) throw std::runtime_error("window has no control " + name.toStdString());
    return c;
}

// The widget that carries the window's frame: the MDI subwindow when there is one.
QWidget* Frame(QWidget* w) {
    if (!w) throw std::runtime_error("device window has no widget");
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) return sub;
    return w;
}

}  // namespace

DeviceWindow::DeviceWindow() : handle_(NextHandle()) {}

void DeviceWindow::Show() {
    QWidget* f = Frame(Widget());
    f->show();
    if (f != Widget()) Widget()->show();
}

bool DeviceWindow::Unload() { return Frame(Widget())->close(); }

std::string DeviceWindow::Caption() const {
    return const_cast<DeviceWindow*>(this)->Widget()->windowTitle().toStdString();
}

void DeviceWindow::SetCaption(const std::string& caption) {
    Widget()->setWindowTitle(QString::fromStdString(caption));
}

int DeviceWindow::Width() const {
    const int px = Frame(const_cast<DeviceWindow*>(this)->Widget())->width();
    return Platform::TwipsToPixels(widthTwips_) == px ? widthTwips_ : Platform::PixelsToTwips(px);
}

int DeviceWindow::Height() const {
    const int px = Frame(const_cast<DeviceWindow*>(this)->Widget())->height();
    return Platform::TwipsToPixels(heightTwips_) == px ? heightTwips_ : Platform::PixelsToTwips(px);
}

void DeviceWindow::SetWidth(int twips) {
    QWidget* f = Frame(Widget());
    f->resize(Platform::TwipsToPixels(twips), f->height());
    widthTwips_ = twips;
}

void DeviceWindow::SetHeight(int twips) {
    QWidget* f = Frame(Widget());
    f->resize(f->width(), Platform::TwipsToPixels(twips));
    heightTwips_ = twips;
}

void DeviceWindow::SetKeypadFrameCaption(const std::string& caption) {
    Child<QGroupBox>(Widget(), "FrameKeypad")->setTitle(QString::fromStdString(caption));
}

void DeviceWindow::RefreshKeypadFrame() { Child<QGroupBox>(Widget(), "FrameKeypad")->update(); }

int DeviceWindow::KeypadButtonCount() const {
    QWidget* w = const_cast<DeviceWindow*>(this)->Widget();
    int n = 0;
    while (w && w->findChild<QWidget*>(QStringLiteral("SSCmdKeypad_%1").arg(n))) ++n;
    if (n == 0) throw std::runtime_error("window has no control SSCmdKeypad");
    return n;
}

void DeviceWindow::SetKeypadButtonEnabled(int index, bool enabled) {
    Child<QWidget>(Widget(), QStringLiteral("SSCmdKeypad_%1").arg(index))->setEnabled(enabled);
}

void DeviceWindow::SetDblClickLabel(bool visible, const std::string& caption) {
    auto* l = Child<QLabel>(Widget(), "DblClickLabel");
    l->setVisible(visible);
    l->setText(QString::fromStdString(caption));
}

void DeviceWindow::SetDisplayLabelCaption(int index, const std::string& caption) {
    Child<QLabel>(Widget(), QStringLiteral("LabelsArray_%1").arg(index))->setText(QString::fromStdString(caption));
}
