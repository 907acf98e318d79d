#include "app/WindowArrange.h"

#include <QAction>
#include <QTimer>
#include <algorithm>
#include <limits>
#include <numeric>
#include <optional>
#include <vector>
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
KV_REGISTER_START_VALUE(WindowPositions, {});

namespace {

QWidget* NetworkFrame() {
    NetForm* net = NetForm::Instance();
    if (!net) return nullptr;
    return qobject_cast<QMdiSubWindow*>(net->parentWidget()) ? net->parentWidget() : net;
}

// Places of windows of the given sizes in an area width x height, or none when
// they do not all fit. By rows: tallest first, each into the first row with room
// left (first fit), a new row below the others when none has.
std::optional<std::vector<QPoint>> PlaceInRows(const std::vector<QSize>& sizes, int width, int height) {
    std::vector<size_t> order(sizes.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return sizes[a].height() > sizes[b].height(); });
    struct Row { int top, height, used; };
    std::vector<Row> rows;
    std::vector<QPoint> at(sizes.size());
    int bottom = 0;
    for (size_t i : order) {
        const QSize s = sizes[i];
        if (s.width() > width) return std::nullopt;
        auto row = std::find_if(rows.begin(), rows.end(), [&](const Row& r) {
            return r.used + s.width() <= width && s.height() <= r.height;
        });
        if (row == rows.end()) {
            if (bottom + s.height() > height) return std::nullopt;
            rows.push_back({bottom, s.height(), 0});
            bottom += s.height();
            row = rows.end() - 1;
        }
        at[i] = QPoint(row->used, row->top);
        row->used += s.width();
    }
    return at;
}

// The same by columns: widest first, each into the first column with room left
// below, a new column to the right of the others when none has.
std::optional<std::vector<QPoint>> PlaceInColumns(const std::vector<QSize>& sizes, int width, int height) {
    std::vector<QSize> turned;
    for (const QSize& s : sizes) turned.push_back(s.transposed());
    std::optional<std::vector<QPoint>> at = PlaceInRows(turned, height, width);
    if (at)
        for (QPoint& p : *at) p = QPoint(p.y(), p.x());
    return at;
}

std::optional<std::vector<QPoint>> PlaceAll(const std::vector<QSize>& sizes, int width, int height) {
    if (auto at = PlaceInRows(sizes, width, height)) return at;
    return PlaceInColumns(sizes, width, height);
}

// The device whose window a sub-window shows, 0 for none.
int DeviceIn(const QMdiSubWindow* sub) {
    for (int n = 1; n <= MaxDevices; ++n) {
        const DeviceRecord& d = Devices[n];
        if (d.DeviceWindowOpen != 0 && d.DeviceWindow && d.DeviceWindow->Widget() &&
            d.DeviceWindow->Widget()->parentWidget() == sub)
            return n;
    }
    return 0;
}

// A window maximised in the area is shown at its own size again: the area
// maximises every window it activates while one is maximised, the network
// window included, and that hides the others.
void ShowEveryWindowNormal(QMdiArea& area) {
    for (QMdiSubWindow* w : area.subWindowList())
        if (w->isMaximized()) w->showNormal();
}

}  // namespace

namespace Resizcod {

int CascadeCounter = 0;
KV_REGISTER_START_VALUE(CascadeCounter, 0);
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
    const int top = CommMode == CommModes::RemoteModem && ModemBarBottom ? ModemBarBottom() : 0;
    WindowPositions = ComputePositions(width, top);
    CascadeCounter = 0;
}

void CascadeDeviceWindows() {
    if (MDIDevFrame* frame = MDIDevFrame::Instance())
        if (frame->mdiArea) ShowEveryWindowNormal(*frame->mdiArea);
    Global::ArrangeNetworkWindow();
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
    ShowEveryWindowNormal(area);
    QWidget* netFrame = NetworkFrame();
    const int first = netFrame && netFrame->isVisible() ? netFrame->geometry().right() + 1 : 0;
    const int width = std::max(1, area.viewport()->width() - first);
    const int height = std::max(1, area.viewport()->height());
    std::vector<QMdiSubWindow*> windows;
    for (QMdiSubWindow* w : area.subWindowList(QMdiArea::CreationOrder))
        if (w != netFrame && !w->isHidden() && !w->isMinimized()) windows.push_back(w);
    const auto sizes = [&] {
        std::vector<QSize> out;
        for (QMdiSubWindow* w : windows) out.push_back(w->size());
        return out;
    };
    std::optional<std::vector<QPoint>> at = PlaceAll(sizes(), width, height);
    if (!at) {
        // Too many to fit at their size: the enlarged device windows are made compact.
        for (QMdiSubWindow* w : windows) {
            const int device = DeviceIn(w);
            if (device == 0) continue;
            DeviceWindow& d = *Devices[device].DeviceWindow;
            if (d.Width() <= CompactWidth && d.Height() <= CompactHeight) continue;
            d.SetWidth(CompactWidth);
            d.SetHeight(CompactHeight);
            Global::UpdateDblClickLabel(static_cast<int16_t>(device));
        }
        at = PlaceAll(sizes(), width, height);
    }
    if (!at) {
        // Still too many: the rows as they come, drawn closer together so that
        // every window's title bar stays in the area.
        const std::vector<QSize> s = sizes();
        at = PlaceInRows(s, width, std::numeric_limits<int>::max() / 2);
        if (!at) at = std::vector<QPoint>(s.size());
        int lastTop = 0, lowest = height;
        for (size_t i = 0; i < s.size(); ++i) {
            lastTop = std::max(lastTop, (*at)[i].y());
            lowest = std::min(lowest, s[i].height());
        }
        const int room = std::max(0, height - lowest);
        if (lastTop > room)
            for (QPoint& p : *at) p.setY(static_cast<int>(static_cast<long long>(p.y()) * room / lastTop));
    }
    for (size_t i = 0; i < windows.size(); ++i) windows[i]->move(first + (*at)[i].x(), (*at)[i].y());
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
    if (CommMode == CommModes::RemoteModem) {
        top = Platform::TwipsToPixels(Resizcod::ModemBarBottom ? Resizcod::ModemBarBottom() : 0);
        height = Platform::TwipsToPixels(frame->Height() - 1300);
    }
    w->setGeometry(0, top, Platform::TwipsToPixels(NetForm::WidthTwips), std::max(height, 1));
}

void RelayoutInModemMode() {
    if (CommMode == CommModes::RemoteModem) ArrangeNetworkWindow();
}

}  // namespace Global

namespace Menu {

namespace {
bool entireNetwork = true;
KV_REGISTER_START_VALUE(entireNetwork, true);

// Keeps the network window along the edge when the main window changes size.
class ArrangeOnResize : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize) Global::ArrangeNetworkWindow();
        return QObject::eventFilter(watched, event);
    }
};

// The network window keeps its place along the edge: the area maximises every
// window it activates while another is maximised, and a maximised network
// window, frameless over the whole area, hid the device windows for good.
class KeepNetworkWindowNormal : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WindowStateChange)
            if (auto* sub = qobject_cast<QMdiSubWindow*>(watched); sub && sub->isMaximized())
                QTimer::singleShot(0, sub, [sub] {
                    if (!sub->isMaximized()) return;
                    sub->showNormal();
                    Global::ArrangeNetworkWindow();
                });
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
    sub->installEventFilter(new KeepNetworkWindowNormal(sub));
    net->Form_Load();
    Global::ArrangeNetworkWindow();
    SetEntireNetwork(true);
    return net;
}

void SetEntireNetwork(bool visible) {
    entireNetwork = visible;
    if (NetForm* net = NetForm::Instance()) {
        QWidget* w = qobject_cast<QMdiSubWindow*>(net->parentWidget()) ? net->parentWidget() : net;
        // Shown or hidden, the network window is arranged with every window
        // at its own size, as Tile and Cascade leave them.
        if (MDIDevFrame* frame = MDIDevFrame::Instance(); frame && frame->mdiArea) ShowEveryWindowNormal(*frame->mdiArea);
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w); sub && sub->isMaximized()) sub->showNormal();
        w->setVisible(visible);
        if (visible) {
            net->setVisible(true);
            Global::ArrangeNetworkWindow();
        }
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

KV_REGISTER_WIRING_RESET([] { Resizcod::ModemBarBottom = [] { return 10 + 360; }; });
