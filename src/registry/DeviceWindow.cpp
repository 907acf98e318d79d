/*
 * Supplies the default behaviour of device and settings windows on top of the Qt widget a derived
 * class returns from Widget(). Showing, closing and sizing go through Frame, while the caption is
 * read and set on the widget itself. Callers give and get sizes in twips, Qt works in pixels, and
 * the last size set is remembered so that it reads back unchanged.
 */
#include "registry/DeviceWindow.h"

#include <QMdiSubWindow>
#include <QWidget>

#include <stdexcept>

#include "platform/MessageBox.h"
#include "platform/StateRegistry.h"
#include "platform/Twips.h"

namespace {

int32_t lastHandle = 0x10000;

// Adds before returning, so the first window gets 0x10004 and the next 0x10008.
int32_t NextHandle() { return lastHandle += 4; }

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

void DeviceWindow::Load() {}

bool DeviceWindow::Unload() { return Frame(Widget())->close(); }

std::string DeviceWindow::Caption() const {
    return const_cast<DeviceWindow*>(this)->Widget()->windowTitle().toStdString();
}

void DeviceWindow::SetCaption(const std::string& caption) {
    Widget()->setWindowTitle(QString::fromStdString(caption));
}

int DeviceWindow::Width() const {
    const int px = Frame(const_cast<DeviceWindow*>(this)->Widget())->width();
    // Where a pixel is 15 twips, 4610 twips is no whole number of pixels and converting back could
    // not return 4610, so the set value is returned while the frame still matches it.
    return Platform::TwipsToPixels(widthTwips_) == px ? widthTwips_ : Platform::PixelsToTwips(px);
}

int DeviceWindow::Height() const {
    const int px = Frame(const_cast<DeviceWindow*>(this)->Widget())->height();
    return Platform::TwipsToPixels(heightTwips_) == px ? heightTwips_ : Platform::PixelsToTwips(px);
}

void DeviceWindow::SetWidth(int twips) {
    QWidget* f = Frame(Widget());
    f->resize(Platform::TwipsToPixels(twips), f->height());
    // Stored even when Qt's size limits alter the resize; Width() then finds other pixels and
    // converts the real size.
    widthTwips_ = twips;
}

void DeviceWindow::SetHeight(int twips) {
    QWidget* f = Frame(Widget());
    f->resize(f->width(), Platform::TwipsToPixels(twips));
    heightTwips_ = twips;
}

bool DeviceWindow::CheckSettingsAnswer() { return false; }
void DeviceWindow::ShowKeypadState(const std::string&, bool) {}
void DeviceWindow::SetDblClickLabel(bool, const std::string&) {}
void DeviceWindow::ShowTemperatureUnit(const std::string&) {}

bool SettingsWindow::SettingsLoaded(int) { return false; }
int SettingsWindow::ReportFailureStyle() const { return Platform::MbCritical; }
void SettingsWindow::FirstReadComplete() {}
void SettingsWindow::RestartAfterSilence() {}

KV_REGISTER_START_VALUE(lastHandle, 0x10000);
