/*
 * Shows a small window during the log-in with a turning clock, a status text and a Cancel button,
 * and keeps the network tree disabled meanwhile. The constructor builds the controls and ends in
 * Form_Load, which starts the timer and disables the tree. Closing or destroying the window runs
 * Form_Unload, which undoes both. Cancel also cancels the log-in before it closes the window.
 */
#include "links/WaitCelvox.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "links/CelvoxPI.h"
#include "platform/Clock.h"
#include "platform/Twips.h"
#include "platform/WidgetTwips.h"
#include "services/LanguageText.h"

WaitCelvox::WaitCelvox(QWidget* mainWindow, std::vector<QPixmap> clock, QWidget* networkTree)
    : QDialog(mainWindow), main_(mainWindow), clock_(std::move(clock)), networkTree_(networkTree) {
    setObjectName("WaitCelvox");
    // CustomizeWindowHint with the title hint alone gives a title bar without a close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // Other windows still take input while this one is open, which is why the tree is disabled
    // separately.
    setModal(false);
    setFixedSize(Platform::TwipsToPixels(5265), Platform::TwipsToPixels(2190));
    // The selector matches the object name set above and keeps the colour off the child widgets;
    // the two names must stay equal.
    setStyleSheet(QStringLiteral("#WaitCelvox { background-color: #800000; }"));

    SSPanel1 = new QFrame(this);
    SSPanel1->setObjectName("SSPanel1");
    SSPanel1->setFrameShape(QFrame::Panel);
    SSPanel1->setFrameShadow(QFrame::Raised);
    SSPanel1->setLineWidth(2);
    SSPanel1->setAutoFillBackground(true);
    Platform::PlaceTwips(SSPanel1, 105, 120, 5025, 1455);

    ClockImage = new QLabel(SSPanel1);
    ClockImage->setObjectName("ClockImage");
    ClockImage->setAlignment(Qt::AlignCenter);
    Platform::PlaceTwips(ClockImage, 2070, 255, 870, 735);

    IdentifyDevLabel = new QLabel(SSPanel1);
    IdentifyDevLabel->setObjectName("IdentifyDevLabel");
    QFont bold(QStringLiteral("MS Sans Serif"));
    bold.setPointSizeF(8.25);
    bold.setBold(true);
    IdentifyDevLabel->setFont(bold);
    IdentifyDevLabel->setAlignment(Qt::AlignCenter);
    IdentifyDevLabel->setStyleSheet(QStringLiteral("color: #FFFF00; background-color: #000080;"));

    CmdCancel[0] = new QPushButton(this);
    CmdCancel[0]->setObjectName("CmdCancel0");
    Platform::PlaceTwips(CmdCancel[0], 1965, 1680, 1335, 375);
    CmdCancel[0]->setDefault(true);
    connect(CmdCancel[0], &QPushButton::clicked, this, [this] { CmdCancel_Click(); });

    WaitTimer = new QTimer(this);
    connect(WaitTimer, &QTimer::timeout, this, [this] { WaitTimer_Timer(); });
    // Comes last because it uses the label, the button and the timer created above.
    Form_Load();
}

// Covers a window deleted without being closed; after a close this does nothing.
WaitCelvox::~WaitCelvox() { Form_Unload(); }

void WaitCelvox::Form_Load() {
    // Centres the window on the main one: with the main window at x 100 and 1000 wide, and this
    // one 351 wide, x is 100 + 649 / 2 = 424.
    if (main_) move(main_->x() + (main_->width() - width()) / 2, main_->y() + (main_->height() - height()) / 2);
    index_ = 0;
    WaitTimer->start(Platform::TimerMs(ClockInterval));
    LoadFormStrings();
    // Draws the first picture at once instead of after the first interval.
    WaitTimer_Timer();
    EnableNetworkTree(false);
}

void WaitCelvox::LoadFormStrings() {
    setWindowTitle(LanguageText(TxtCaption));
    SetStatus(LanguageText(CelvoxPI::TxtLoggingIn));
    CmdCancel[0]->setText(LanguageText(TxtCancel));
}

void WaitCelvox::SetStatus(const QString& text) {
    IdentifyDevLabel->setText(text);
    // The label takes the width of its new text first, since the centring below depends on it.
    IdentifyDevLabel->adjustSize();
    IdentifyDevLabel->move((SSPanel1->width() - IdentifyDevLabel->width()) / 2, Platform::TwipsToPixels(1080));
}

void WaitCelvox::WaitTimer_Timer() {
    // After picture 7 the index is 8, and the next tick starts again at 0. When clock_ holds fewer
    // than eight pictures, the missing ticks leave the last one standing.
    if (index_ > 7) index_ = 0;
    if (static_cast<size_t>(index_) < clock_.size()) ClockImage->setPixmap(clock_[static_cast<size_t>(index_)]);
    ++index_;
}

void WaitCelvox::EnableNetworkTree(bool on) {
    if (!networkTree_) return;
    networkTree_->setEnabled(on);
    if (on) networkTree_->update();
}

void WaitCelvox::Form_Unload() {
    // Both closeEvent and the destructor come here. A second run could enable the tree while a
    // newer wait window holds it disabled.
    if (unloaded_) return;
    unloaded_ = true;
    index_ = 0;
    WaitTimer->stop();
    EnableNetworkTree(true);
}

void WaitCelvox::CmdCancel_Click() {
    CelvoxPI::CancelLogin();
    close();
}

// Escape arrives here; the inherited reject would hide the window and leave the log-in running.
void WaitCelvox::reject() { CmdCancel_Click(); }

// Closed by Cancel or by the log-in: the dialog's own close would cancel again.
void WaitCelvox::closeEvent(QCloseEvent* event) {
    Form_Unload();
    event->accept();
}
