/*
 * Shows the modem's state in two labels beside an End Call button, and turns clicks into shared
 * flags or calls to the modem link. Loading resets the request flags and turns on the host's modem
 * timers; unloading turns them off. Drawing copies ModemBarValues into the labels, then sizes them
 * before placing them, since the second label stands to the right of the first. Many of the
 * methods return at once in GPRS mode.
 */
#include "links/ModemMsgForm.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include "engine/ConnectionLife.h"
#include "links/Modem.h"
#include "links/ModemLinkState.h"
#include "links/ModemLog.h"
#include "platform/MessageBox.h"
#include "platform/Twips.h"
#include "platform/WidgetTwips.h"
#include "registry/NetConfig.h"
#include "services/Globals.h"
#include "services/LanguageText.h"
#include "services/LanguageTexts.h"

namespace {

// The mask drops the top byte and the zero padding keeps six digits: 0x0000FF gives "#0000FF".
QString Colour(uint32_t rgb) { return QString::asprintf("#%06X", rgb & 0xFFFFFF); }

int Twips(int pixels) { return Platform::PixelsToTwips(pixels); }

}  // namespace

ModemMsgForm::ModemMsgForm(QWidget* parent, ModemBarHost& host) : QWidget(parent), host_(host) {
    setObjectName("ModemMsgForm");
    // Without this attribute a QWidget subclass does not paint the background set by its style
    // sheet.
    setAttribute(Qt::WA_StyledBackground, true);
    QFont font(QStringLiteral("Times New Roman"));
    font.setPointSizeF(11.25);
    font.setBold(true);
    for (size_t k = 0; k < ModemMsgLabel.size(); ++k) {
        QLabel* l = ModemMsgLabel[k] = new QLabel(this);
        l->setObjectName(QStringLiteral("ModemMsgLabel%1").arg(k));
        l->setFont(font);
        l->setAutoFillBackground(true);
        l->move(Platform::TwipsToPixels(255), 0);
        // A QLabel has no clicked signal, so eventFilter watches for the mouse release.
        l->installEventFilter(this);
    }
    CmdBtn = new QPushButton(this);
    CmdBtn->setObjectName("CmdBtn2");
    CmdBtn->setEnabled(false);
    connect(CmdBtn, &QPushButton::clicked, this, [this] { CmdBtn_Click(); });
    // Comes last because it writes to the labels and the button made above.
    Form_Load();
}

// Unloads here too, for a bar destroyed without having been closed, and then drops ModemBar's
// pointer to it.
ModemMsgForm::~ModemMsgForm() {
    Form_Unload();
    ModemBar::Forget(this);
}

void ModemMsgForm::PaintLabels(uint32_t back, uint32_t text) {
    const QString style = QStringLiteral("background-color: %1; color: %2;").arg(Colour(back), Colour(text));
    for (QLabel* l : ModemMsgLabel) l->setStyleSheet(style);
}

void ModemMsgForm::Form_Load() {
    if (CommMode == CommModes::Gprs) return;
    const int widthTw = 6000;
    Platform::PlaceTwips(this, (host_.MainWidthTwips() - widthTw) / 2, 800, widthTw, 1200);
    setStyleSheet(QStringLiteral("#ModemMsgForm { background-color: %1; }").arg(Colour(ModemBarColours::Yellow)));
    PaintLabels(ModemBarColours::Yellow, ModemBarColours::Blue);
    LoadFormStrings();
    // A bar made while a call stands must not reset that call's state to idle.
    if (ModemState != ModemStates::Connected) Special::SetModemIdle();
    DialRequested = false;
    IdleMinuteCount = 0;
    CheckRequested = true;  // the next tick tells whether a call still stands
    AutoHangUpDue = false;
    RedialTickCount = 0;
    host_.EnableModemTimers(true);
    if (ModemLogOn != 0) Modem::WriteModemLog(Modem::ModemTraceLog, "", Modem::LogSeparator);
}

void ModemMsgForm::Form_Unload() {
    // closeEvent and the destructor both come here. Without the guard, a closed bar destroyed
    // later could switch off timers that a newer bar had turned on.
    if (unloaded_) return;
    unloaded_ = true;
    if (CommMode == CommModes::Gprs) return;
    host_.EnableModemTimers(false);
}

void ModemMsgForm::closeEvent(QCloseEvent* event) {
    Form_Unload();
    QWidget::closeEvent(event);
}

void ModemMsgForm::LoadFormStrings() { CmdBtn->setText(LanguageText(ModemBar::TxtEndCall)); }

void ModemMsgForm::UpdateModemBar() {
    if (CommMode == CommModes::Gprs) return;
    host_.ArrangeNetworkWindow();
    ModemMsgLabel[0]->setText(QString::fromStdString(ModemBarValues.ModemMsgString1));
    ModemMsgLabel[1]->setText(QString::fromStdString(ModemBarValues.ModemMsgString2));
    PaintLabels(ModemBarValues.ModemMsgBack, ModemBarValues.ModemMsgColor);
    // Overwrites the second text set above, so this must follow it and come before the labels are
    // sized.
    if (RedialCount > 0 && ModemState == ModemStates::Dialing) {
        const std::string count = LanguageTexts(ModemBar::TxtRedial) + " " + std::to_string(RedialCount) + " " +
                                  LanguageTexts(ModemBar::TxtRedialOf) + " " + std::to_string(Modem::MaxRedials);
        ModemMsgLabel[1]->setText(QString::fromStdString(count));
    }
    for (QLabel* l : ModemMsgLabel) l->adjustSize();
    SetModemMsgButtonPosition();
    SetModemMsgLabelPosition();
    BarRefreshDue = false;
}

void ModemMsgForm::SetModemMsgButton(int16_t state) {
    if (CommMode == CommModes::Gprs) return;
    host_.ArrangeNetworkWindow();
    CmdBtn->setEnabled(state == ModemStates::Dialing || state == ModemStates::Connected);
}

void ModemMsgForm::DisableEndCall() { CmdBtn->setEnabled(false); }

// Escape acts as a press of End Call, with the same question during a call; while the button is
// disabled the key is swallowed.
void ModemMsgForm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        if (CmdBtn->isEnabled()) CmdBtn->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ModemMsgForm::SetModemMsgButtonPosition() {
    if (CommMode == CommModes::Gprs) return;
    // The button starts 3000 twips from the right edge: in a bar 9000 wide it runs from 6000 to
    // 7500.
    Platform::PlaceTwips(CmdBtn, Twips(width()) - 3000, 10, 1500, Twips(height()) - 30);
}

void ModemMsgForm::SetModemMsgLabelPosition() {
    QLabel* first = ModemMsgLabel[0];
    ModemMsgLabel[1]->move(first->x() + first->width() + Platform::TwipsToPixels(200), ModemMsgLabel[1]->y());
}

// Sizes the label but does not move its neighbour: after a new text in label 0,
// SetModemMsgLabelPosition must be called to keep the gap. A label number other than 0 or 1 is
// ignored.
void ModemMsgForm::SetLabelText(int label, const std::string& text) {
    if (label < 0 || label > 1) return;
    ModemMsgLabel[static_cast<size_t>(label)]->setText(QString::fromStdString(text));
    ModemMsgLabel[static_cast<size_t>(label)]->adjustSize();
}

void ModemMsgForm::ArrangeModemBar() {
    if (CommMode != CommModes::RemoteModem) return;
    Platform::PlaceTwips(this, 40, 10, host_.MainWidthTwips() - 300, 360);
    for (QLabel* l : ModemMsgLabel) {
        l->adjustSize();
        // Puts the label's middle at 210 twips, a little below the bar's own middle at 180. A
        // label 255 twips high gets 360 - 555 / 2 = 83.
        const int top = 360 - (Twips(l->height()) + 300) / 2;
        l->move(l->x(), Platform::TwipsToPixels(top));
    }
    // Both calls read sizes set above: the first label's width and the bar's new width and height.
    SetModemMsgLabelPosition();
    SetModemMsgButtonPosition();
    raise();
    show();
}

int ModemMsgForm::BottomTwips() const { return Twips(y() + height()); }

void ModemMsgForm::paintEvent(QPaintEvent* event) {
    // Placing the button at each paint lets it follow a resized bar; once it stands right, the
    // call changes nothing.
    if (CommMode != CommModes::Gprs) SetModemMsgButtonPosition();
    QWidget::paintEvent(event);
}

bool ModemMsgForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease &&
        (watched == ModemMsgLabel[0] || watched == ModemMsgLabel[1])) {
        ModemMsgLabel_Click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// During a call it asks first, with No as the default button; in any other state it gives up the
// dial without asking.
void ModemMsgForm::CmdBtn_Click() {
    if (CommMode == CommModes::Gprs) return;
    if (ModemState == ModemStates::Connected) {
        const int answer = Platform::MsgBox(LanguageTexts(ModemBar::TxtEndCallAsk),
                                            Platform::MbYesNo | Platform::MbCritical | Platform::MbDefaultButton2,
                                            LanguageTexts(ModemBar::TxtEndCallTitle));
        if (answer != Platform::IdYes) {
            // A No also withdraws an end-call request raised earlier and not yet acted on.
            EndCallRequested = false;
            return;
        }
        // The devices are disconnected first; the hang-up itself is only requested here and
        // follows at the link manager's next tick.
        Global::DisconnectAllAndCloseWindows();
        EndCallRequested = true;
        // Keeps a second click from asking again while the hang-up is pending.
        CmdBtn->setEnabled(false);
        ModemMsgLabel[1]->setText(QStringLiteral(" "));
        // A dial request left standing could start a new call after the hang-up.
        DialRequested = false;
        return;
    }
    // A dial runs: it stops and the series with it; its devices no longer wait.
    Modem::GiveUpDial();
}

// Does nothing while the modem is busy or a call stands.
void ModemMsgForm::ModemMsgLabel_Click() {
    if (CommMode == CommModes::Gprs || Modem::IsModemBusy() || ModemState == ModemStates::Connected) return;
    host_.ShowCallDuration(this);
}
