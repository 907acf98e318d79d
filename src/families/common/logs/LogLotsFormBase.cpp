/*
 * Builds the shared window in twips and fills in the device's record so that the window can be
 * found there. From then on text and progress arrive through SetStatus and ShowGauge, while the
 * grid is reached only by derived classes. LeaveDeviceRecord undoes the registration.
 * RemoveRowsAfterBlank and AppendBlankRows work as a pair: the first shrinks the grid, the second
 * pads it again to the design's row count.
 */
#include "families/common/logs/LogLotsFormBase.h"

#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QTableWidget>

#include "platform/Grid.h"
#include "registry/DeviceRecord.h"
#include "platform/Twips.h"
#include "platform/WidgetTwips.h"
#include "services/Help.h"

LogLotsFormBase::LogLotsFormBase(int16_t deviceNo, const Design& design, QWidget* parent)
    : QDialog(parent), DeviceNo(deviceNo), gridRows_(design.gridRows), helpContext_(design.helpContext) {
    setObjectName(design.name);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    setFixedSize(Platform::TwipsToPixels(design.width), Platform::TwipsToPixels(design.height));
    SSPanel1 = new QFrame(this);
    SSPanel1->setObjectName("SSPanel1");
    SSPanel1->setFrameShape(QFrame::Panel);
    SSPanel1->setFrameShadow(QFrame::Raised);
    Platform::PlaceTwips(SSPanel1, 0, 0, design.width, 5760);
    grid_ = std::make_unique<Platform::Grid>(SSPanel1);
    grid_->Widget()->setObjectName(design.gridName);
    grid_->Widget()->verticalHeader()->setDefaultSectionSize(Platform::TwipsToPixels(255));
    Platform::PlaceTwips(grid_->Widget(), 120, 120, 7095, 5535);
    grid_->Widget()->setSelectionBehavior(QAbstractItemView::SelectRows);
    StatusBarSSPanel = new QLabel(this);
    StatusBarSSPanel->setObjectName("StatusBarSSPanel");
    StatusBarSSPanel->setFrameShape(QFrame::Panel);
    StatusBarSSPanel->setFrameShadow(QFrame::Sunken);
    Platform::PlaceTwips(StatusBarSSPanel, 0, 5760, design.width, 300);
    LogFrameGauge = new QProgressBar(StatusBarSSPanel);
    LogFrameGauge->setObjectName("LogFrameGauge");
    LogFrameGauge->setRange(0, design.gaugeMaximum);
    LogFrameGauge->setTextVisible(false);
    Platform::PlaceTwips(LogFrameGauge, 4680, 30, 4545, 240);
    LogFrameGauge->setVisible(false);
    // Registration comes last, when the label and gauge that SetStatus and ShowGauge dereference
    // already exist.
    DeviceRecord& r = Devices.at(DeviceNo);
    r.LogLotsWindowOpen = -1;
    r.LogLotsWindow = this;
}

// Defined here because the header only declares Platform::Grid, and the unique_ptr needs the
// complete type to delete it.
LogLotsFormBase::~LogLotsFormBase() = default;

void LogLotsFormBase::LeaveDeviceRecord() {
    DeviceRecord& r = Devices.at(DeviceNo);
    r.LogLotsWindowOpen = 0;
    // The pointer is cleared only while it still names this window, so an entry made by another
    // window survives.
    if (r.LogLotsWindow == this) r.LogLotsWindow = nullptr;
}

void LogLotsFormBase::SetStatus(const std::string& caption, int foreColour) {
    StatusBarSSPanel->setText(QString::fromStdString(caption));
    // A negative colour, the default, changes the text alone; the colour set earlier stays.
    if (foreColour < 0) return;
    StatusBarSSPanel->setProperty("ForeColor", foreColour);
    // Red sits in the lowest byte and blue in the third, so 255 gives rgb(255, 0, 0) and 16711680
    // gives rgb(0, 0, 255).
    StatusBarSSPanel->setStyleSheet(QStringLiteral("color: rgb(%1, %2, %3);")
                                        .arg(foreColour & 0xFF)
                                        .arg((foreColour >> 8) & 0xFF)
                                        .arg((foreColour >> 16) & 0xFF));
}

void LogLotsFormBase::ShowGauge(bool visible, int value) {
    LogFrameGauge->setVisible(visible);
    if (visible) LogFrameGauge->setValue(value);
}

void LogLotsFormBase::RemoveRowsAfterBlank() {
    while (grid_->Rows() > 2) grid_->RemoveItem(grid_->Rows() - 1);
    // Rows 0 and 1 are left at this point, since the loop takes rows from the bottom.
    grid_->SetHighLight(false);
}

void LogLotsFormBase::AppendBlankRows() {
    std::string blank;
    // Each column adds a blank and a tab. A grid that already has gridRows_ rows or more gets none
    // added.
    for (int c = 0; c < grid_->Cols(); ++c) blank += " \t";
    while (grid_->Rows() < gridRows_) grid_->AddItem(blank);
}

void LogLotsFormBase::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        Global::ShowHelpTopic(helpContext_);
        // F1 ends here; other keys must reach QDialog, which among other things closes the window
        // on Escape.
        return;
    }
    QDialog::keyPressEvent(event);
}
