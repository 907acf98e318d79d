/*
 * Runs one exchange of reads with an analyzer and shows the answers as text. The constructor
 * builds the widgets, takes the device's special-window slot and starts the reads; from then on
 * the engine drives the window through LoadInformation and SetStatus. LoadInformation does nothing
 * until MeasInfoPending is 0, then decodes, shows the text and sets it to -1 so that later
 * refreshes do not add it again. Closing, done and destruction each lead to Release, which gives
 * the slot back once.
 */
#include "families/qma/MeasInfoQMAForm.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include "engine/EngineState.h"
#include "families/qma/QMA2XX/QMAMeasInfo.h"
#include "families/qma/QMA2XX/QMAState.h"
#include "families/qma/QMAMeasInfoText.h"
#include "platform/Twips.h"
#include "registry/ModelCatalogue.h"
#include "services/FormatMessage.h"
#include "services/Help.h"
#include "services/LanguageText.h"
#include "services/LanguageTexts.h"
#include "services/UiUtilities.h"

namespace {

// The language texts the code below writes.
namespace Txt {
constexpr int WaitingInstrument = 4172;       // "Waiting for the instrument..."
constexpr int SpecialOptionsDevice = 4194;    // "Special Options - Device %v"
constexpr int Help = 4914;                    // "Help"
constexpr int MeasurementInformation = 5000;  // "Measurement information"
constexpr int Close = 5001;                   // "Close"
}  // namespace Txt

int Px(int twips) { return Platform::TwipsToPixels(twips); }
// Takes a colour with red in its low byte and writes the #rrggbb form of a style sheet: 255
// (0x0000FF) becomes #ff0000. The zero fill keeps a 0 component two digits wide.
QString Colour(int bgr) {
    return QString("#%1%2%3")
        .arg(bgr & 0xFF, 2, 16, QChar('0'))
        .arg((bgr >> 8) & 0xFF, 2, 16, QChar('0'))
        .arg((bgr >> 16) & 0xFF, 2, 16, QChar('0'));
}

// The status-line texts of an exchange that ended without every answer.
constexpr int TextRefused = 5006, TextNoAnswer = 5007, TextNotAnalyzer = 5008;

}  // namespace

MeasInfoQMAForm::MeasInfoQMAForm(int16_t deviceNo, QWidget* parent) : QDialog(parent), DeviceNo(deviceNo) {
    setObjectName("MeasInfoQMAForm");
    setModal(true);
    setWindowIcon(QApplication::windowIcon());
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint & ~Qt::WindowMinMaxButtonsHint);
    setFixedSize(Px(8010), Px(5330));

    SpecialSSTab = new QTabWidget(this);
    SpecialSSTab->setObjectName("SpecialSSTab");
    SpecialSSTab->setGeometry(0, 0, Px(6975), Px(5055));
    auto* page = new QWidget;
    SpecialSSTab->addTab(page, QString());
    MeasureTextBox = new QPlainTextEdit(page);
    MeasureTextBox->setObjectName("MeasureTextBox");
    MeasureTextBox->setGeometry(Px(120), Px(480 - 360), Px(6735), Px(4455));
    MeasureTextBox->setReadOnly(true);
    MeasureTextBox->setLineWrapMode(QPlainTextEdit::NoWrap);
    MeasureTextBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MeasureTextBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont mono("Courier New");
    // Should Courier New be missing, the hint makes Qt pick another fixed-width font.
    mono.setStyleHint(QFont::Monospace);
    mono.setPointSizeF(9.75);
    mono.setBold(true);
    MeasureTextBox->setFont(mono);

    const struct { int index, top; } buttons[] = {{0, 3120}, {3, 3960}};
    for (const auto& b : buttons) {
        auto* button = new QPushButton(this);
        button->setObjectName(QString("SpecialCmd_%1").arg(b.index));
        // Keeps Qt from making a focused button the default one; HandleKey decides what Enter
        // does.
        button->setAutoDefault(false);
        button->setGeometry(Px(7080), Px(b.top), Px(975), Px(495));
        // The index is copied into the lambda because b no longer exists when a click arrives.
        // Slots 1 and 2 of SpecialCmd stay null.
        connect(button, &QPushButton::clicked, this, [this, i = b.index] { SpecialCmdClick(i); });
        SpecialCmd[static_cast<size_t>(b.index)] = button;
    }
    // Must exist before the loop below, as findChildren returns just the widgets created so far.
    StatusBarSSPanel = new QLabel(this);
    StatusBarSSPanel->setObjectName("StatusBarSSPanel");
    StatusBarSSPanel->setFrameShape(QFrame::Panel);
    StatusBarSSPanel->setFrameShadow(QFrame::Sunken);
    StatusBarSSPanel->setGeometry(0, height() - Px(270), width(), Px(270));
    // Every key comes to the window first.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);

    Black::PlaceOverMainWindow(this, Black::MainWindow());
    DeviceRecord& r = Devices.at(static_cast<size_t>(DeviceNo));
    // Flag and pointer are set together before the exchange starts, and Release clears them
    // together.
    r.SpecialWindowOpen = -1;
    r.SpecialWindow = this;
    LoadFormStrings();
    MeasureTextBox->clear();
    // Comes before the request: if the exchange ends at once, LoadInformation writes its own
    // status line, which a later please-wait text would cover.
    ShowPleaseWaitMsg();
    QMA2XX::InitMeasInfoRequests(DeviceNo);
    QMA2XX::RequestMeasInfo(DeviceNo);
    // No reads at all: the engine's refresh would never come for it.
    if (QMA2XX::Current().MeasInfoOutcome == QMA2XX::MeasInfoEnd::NotAnalyzer) LoadInformation();
}

MeasInfoQMAForm::~MeasInfoQMAForm() { Release(); }

// One close can arrive here through closeEvent, done and the destructor. The guard makes the later
// calls harmless: without it a late destructor would reset SpecialWindowOpen even if another
// window had taken the slot meanwhile. The pointer is cleared only while it still names this
// window.
void MeasInfoQMAForm::Release() {
    if (released_) return;
    released_ = true;
    DeviceRecord& r = Devices.at(static_cast<size_t>(DeviceNo));
    r.SpecialWindowOpen = 0;
    if (r.SpecialWindow == this) r.SpecialWindow = nullptr;
}

void MeasInfoQMAForm::LoadFormStrings() {
    const DeviceRecord& r = Devices.at(static_cast<size_t>(DeviceNo));
    // The sub type follows the model name directly, without a separator.
    setWindowTitle(QString::fromStdString(" " +
                                          Set671::FormatMessage(LanguageTexts(Txt::SpecialOptionsDevice), {DeviceNo}) +
                                          Global::GetModelName(r.DeviceType) + r.DevSubType));
    SpecialSSTab->setTabText(0, LanguageText(Txt::MeasurementInformation));
    SpecialCmd[3]->setText(LanguageText(Txt::Close));
    SpecialCmd[0]->setText(LanguageText(Txt::Help));
}

void MeasInfoQMAForm::ShowPleaseWaitMsg() {
    StatusBarSSPanel->setStyleSheet("color: " + Colour(StatusColour::Red) + ";");
    StatusBarSSPanel->setText("   " + LanguageText(Txt::WaitingInstrument));
}

void MeasInfoQMAForm::LoadInformation() {
    if (MeasInfoPending != 0) return;
    QMA2XX::DecodeMeasInfo(DeviceNo);
    DisplayMeasurementInfo(DeviceNo);
    MeasInfoPending = -1;
    // The end of a failed exchange shows at once unless the link has worse news.
    SetStatus(linkCaption_);
}

void MeasInfoQMAForm::DisplayMeasurementInfo(int device) {
    // Appends to what the box holds; the constructor cleared it, so the single call from
    // LoadInformation starts from empty text.
    MeasureTextBox->setPlainText(MeasureTextBox->toPlainText() +
                                 QString::fromStdString(QMAMeasInfoText::Compose(device)));
}

// An empty result means there is no failure to tell, and SetStatus then shows the link caption.
std::string MeasInfoQMAForm::OutcomeText() const {
    switch (QMA2XX::Current().MeasInfoOutcome) {
    case QMA2XX::MeasInfoEnd::Refused: return LanguageTexts(TextRefused);
    case QMA2XX::MeasInfoEnd::NoAnswer: return LanguageTexts(TextNoAnswer);
    case QMA2XX::MeasInfoEnd::NotAnalyzer: return LanguageTexts(TextNotAnalyzer);
    default: return {};
    }
}

// The caption is kept even when an outcome hides it, so LoadInformation can pass it in again. A
// failed exchange wins only while the device is both connected and answering: with NoAnswer and
// Answering at 0, the engine's caption is shown instead. A negative foreColour leaves the colour
// as last set.
void MeasInfoQMAForm::SetStatus(const std::string& caption, int foreColour) {
    linkCaption_ = caption;
    const std::string outcome = OutcomeText();
    const DeviceRecord& r = Devices.at(static_cast<size_t>(DeviceNo));
    if (!outcome.empty() && r.Connected != 0 && r.Answering != 0) {
        StatusBarSSPanel->setStyleSheet("color: " + Colour(StatusColour::Red) + ";");
        StatusBarSSPanel->setText(QString::fromStdString("   " + outcome));
        return;
    }
    if (foreColour >= 0) StatusBarSSPanel->setStyleSheet("color: " + Colour(foreColour) + ";");
    StatusBarSSPanel->setText(QString::fromStdString(caption));
}

void MeasInfoQMAForm::SpecialCmdClick(int index) {
    if (index == 0) {
        Global::ShowHelpForDialog(nullptr, HelpContext);
    } else if (index == 3) {
        unsetCursor();
        close();
    }
}

// True means the key is used up. For Esc this matters, since QDialog would otherwise reject and
// close the window.
bool MeasInfoQMAForm::HandleKey(int key) {
    if (key == Qt::Key_F1) {
        Global::ShowHelpTopic(HelpContext);
        return true;
    }
    // Help is both the default and the cancel button.
    if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
        SpecialCmdClick(0);
        return true;
    }
    return false;
}

// Sees the keys of the child widgets before they do; returning true keeps a handled key from the
// text box or a button. Other events pass on unchanged.
bool MeasInfoQMAForm::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::KeyPress && HandleKey(static_cast<QKeyEvent*>(e)->key())) return true;
    return QDialog::eventFilter(watched, e);
}

// Covers keys sent to the dialog itself, on which the filter is not installed.
void MeasInfoQMAForm::keyPressEvent(QKeyEvent* e) {
    if (HandleKey(e->key())) return;
    QDialog::keyPressEvent(e);
}

void MeasInfoQMAForm::closeEvent(QCloseEvent* e) {
    Release();
    QDialog::closeEvent(e);
}

void MeasInfoQMAForm::done(int result) {
    Release();
    QDialog::done(result);
}
