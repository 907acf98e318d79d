#include "app/WindowArrange.h"

#include <QAction>
#include <algorithm>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "app/MDIDevFrame.h"
#include "app/MenuCommands.h"
#include "app/MenuPopups.h"
#include "app/NetForm.h"
#include "links/ModemBar.h"
#include "platform/StateRegistry.h"
#include "platform/Twips.h"
#include "registry/DeviceRecord.h"
#include "registry/DeviceWindow.h"
#include "registry/DeviceWindowFactory.h"
#include "registry/NetConfig.h"

std::array<WindowPosition, MaxWindowPositions + 1> WindowPositions{};

namespace Resizcod {

int CascadeCounter = 0;
std::function<int()> ModemBarBottom = [] { return 10 + 360; };

std::array<WindowPosition, MaxWindowPositions + 1> ComputePositions(int netWidth, int firstTop) {
    std::array<WindowPosition, MaxWindowPositions + 1> p{};
    for (int k = 1; k <= MaxDevices; ++k) {
        const CascadePlace place = Registry::CascadeSlot(k, netWidth, firstTop);
        p[static_cast<size_t>(k)] = {place.Left, place.Top};
    }
    return p;
}

void ComputeWindowPositions() {
    NetForm* net = NetForm::Instance();
    const bool visible = net && net->isVisible() && Menu::EntireNetwork();
    const int width = visible ? NetForm::WidthTwips : 0;
    const int top = CommMode == 2 && ModemBarBottom ? ModemBarBottom() : 0;
    WindowPositions = ComputePositions(width, top);
    CascadeCounter = 0;
}

void CascadeDeviceWindows() {
    ComputeWindowPositions();
    for (int n = 1; n <= MaxDevices; ++n) {
        DeviceRecord& d = Devices[n];
        if (d.DeviceWindowOpen == 0 || !d.DeviceWindow) continue;
        ++CascadeCounter;
        const WindowPosition& p = WindowPositions[static_cast<size_t>((CascadeCounter - 1) % MaxDevices + 1)];
        d.DeviceWindow->SetWidth(CompactWidth);
        d.DeviceWindow->SetHeight(CompactHeight);
        if (QWidget* w = d.DeviceWindow->Widget()) {
            QWidget* frame = w->parentWidget() && qobject_cast<QMdiSubWindow*>(w->parentWidget()) ? w->parentWidget() : w;
            frame->move(Platform::TwipsToPixels(p.Left), Platform::TwipsToPixels(p.Top));
        }
    }
}

void TileDeviceWindows(QMdiArea& area) {
    QWidget* netFrame = nullptr;
    if (NetForm* net = NetForm::Instance())
        netFrame = qobject_cast<QMdiSubWindow*>(net->parentWidget()) ? net->parentWidget() : net;
    const int first = netFrame && netFrame->isVisible() ? netFrame->geometry().right() + 1 : 0;
    const int right = area.viewport()->width();
    int x = first, y = 0, rowHeight = 0;
    for (QMdiSubWindow* w : area.subWindowList(QMdiArea::CreationOrder)) {
        if (w == netFrame || w->isHidden() || w->isMinimized()) continue;
        if (x > first && x + w->width() > right) {
            x = first;
            y += rowHeight;
            rowHeight = 0;
        }
        w->move(x, y);
        x += w->width();
        rowHeight = std::max(rowHeight, w->height());
    }
}

}  // namespace Resizcod

namespace Global {

void ArrangeNetworkWindow() {
    ModemBar::FollowMode();
    NetForm* net = NetForm::Instance();
    MDIDevFrame* frame = MDIDevFrame::Instance();
    if (!net || !frame) return;
    QWidget* w = qobject_cast<QMdiSubWindow*>(net->parentWidget()) ? net->parentWidget() : net;
    const int areaHeight = frame->mdiArea ? frame->mdiArea->height() : frame->height();
    int top = 0;
    int height = areaHeight;
    if (CommMode == 2) {
        top = Platform::TwipsToPixels(Resizcod::ModemBarBottom ? Resizcod::ModemBarBottom() : 0);
        height = Platform::TwipsToPixels(frame->Height() - 1300);
    }
    w->setGeometry(0, top, Platform::TwipsToPixels(NetForm::WidthTwips), std::max(height, 1));
}

void RelayoutInModemMode() {
    if (CommMode == 2) ArrangeNetworkWindow();
}

}  // namespace Global

namespace Menu {

namespace {
bool entireNetwork = true;

// Keeps the network window along the edge when the main window changes size.
class ArrangeOnResize : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize) Global::ArrangeNetworkWindow();
        return QObject::eventFilter(watched, event);
    }
};
}

NetForm* LoadNetworkWindow(MDIDevFrame& frame) {
    if (NetForm* existing = NetForm::Instance()) return existing;
    auto* net = new NetForm;
    QMdiSubWindow* sub = frame.mdiArea->addSubWindow(net, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    net->setWindowTitle(QStringLiteral("Network"));
    net->ShowLocationPopup = [](int) { ShowLocationMenu(); };
    sub->show();
    frame.mdiArea->installEventFilter(new ArrangeOnResize(net));
    net->Form_Load();
    Global::ArrangeNetworkWindow();
    SetEntireNetwork(true);
    return net;
}

void SetEntireNetwork(bool visible) {
    entireNetwork = visible;
    if (NetForm* net = NetForm::Instance()) {
        QWidget* w = qobject_cast<QMdiSubWindow*>(net->parentWidget()) ? net->parentWidget() : net;
        w->setVisible(visible);
        if (visible) net->setVisible(true);
    }
    if (MDIDevFrame* frame = MDIDevFrame::Instance())
        if (QAction* a = frame->MenuItem("smnuEntireNet")) {
            a->setCheckable(true);
            a->setChecked(visible);
        }
    if (QAction* a = PopupItem("popupDevEntireNet")) {
        a->setCheckable(true);
        a->setChecked(visible);
    }
}

bool EntireNetwork() { return entireNetwork; }

}  // namespace Menu

namespace {

// The window places and the network window shown, as the program starts.
void ResetWindowArrangement() {
    WindowPositions = {};
    Resizcod::CascadeCounter = 0;
    Menu::entireNetwork = true;
}

}  // namespace

KV_REGISTER_STATE_RESET(ResetWindowArrangement);
KV_REGISTER_WIRING_RESET([] { Resizcod::ModemBarBottom = [] { return 10 + 360; }; });
