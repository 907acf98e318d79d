/*
 * Fills a modal dialog from the DetectedModems table and writes the operator's choice back to the
 * caller's widgets. The table is the working store: choosing a model copies its record into the
 * boxes, and a port typed by hand goes back into the record, so it shows again when that model is
 * chosen later. The event filter drives the port box: gaining focus clears the placeholder and
 * losing it checks the typed text, unless the pointer rests on a button. Set then repeats that
 * check silently before it reads the record's port.
 */
#include "links/ModemAutoForm.h"

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>

#include "links/ModemDetection.h"
#include "platform/MessageBox.h"
#include "platform/Twips.h"
#include "platform/WidgetTwips.h"
#include "registry/NetConfig.h"
#include "services/Help.h"
#include "services/LanguageText.h"
#include "services/LanguageTexts.h"
#include "platform/TextHelpers.h"

namespace {
using TextHelpers::Trim;
using TextHelpers::Upper;

const QColor PortUnknownColour(0xC0, 0x00, 0x00);
constexpr int DesignWidth = 4770, DesignHeight = 4365;

}  // namespace

// The child widgets belong to the dialog through their Qt parent; initText_ and portList_ are only
// borrowed, so they must outlive it. The index signal is connected before LoadModemInfo runs,
// which is why that method has to block signals while it fills the model list.
ModemAutoForm::ModemAutoForm(QWidget* parent, QLineEdit* initText, QComboBox* portList, int16_t keptPort,
                             const QWidget* mainWindow)
    : QDialog(parent), initText_(initText), portList_(portList), keptPort_(keptPort) {
    setObjectName("ModemAutoForm");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    setFixedSize(Platform::TwipsToPixels(DesignWidth), Platform::TwipsToPixels(DesignHeight));
    // Without tracking, Qt reports moves only while a mouse button is held. PointerOnButtons
    // depends on plain hovering, so the window and both buttons turn it on.
    setMouseTracking(true);

    // Each top is that of a label 255 twips high, and its field starts directly beneath: the port
    // label at 840 puts TBoxPort at 1095.
    const int tops[4] = {120, 840, 1560, 2280};
    for (size_t i = 0; i < ModemInfo.size(); ++i) {
        ModemInfo[i] = new QLabel(this);
        Platform::PlaceTwips(ModemInfo[i], 120, tops[i], 4500, 255);
    }
    CmbModel = new QComboBox(this);
    CmbModel->setObjectName("CmbModel");
    Platform::PlaceTwips(CmbModel, 120, tops[0] + 255, 4500, 315);
    TBoxPort = new QLineEdit(this);
    TBoxPort->setObjectName("TBoxPort");
    Platform::PlaceTwips(TBoxPort, 120, tops[1] + 255, 4500, 315);
    TBoxPort->setReadOnly(true);
    SetPortBoxColour(false);
    CmbInitString = new QComboBox(this);
    CmbInitString->setObjectName("CmbInitString");
    Platform::PlaceTwips(CmbInitString, 120, tops[2] + 255, 4500, 315);
    TBoxFlowControlOff = new QLineEdit(this);
    TBoxFlowControlOff->setObjectName("TBoxFlowControlOff");
    Platform::PlaceTwips(TBoxFlowControlOff, 120, tops[3] + 255, 4500, 315);
    TBoxFlowControlOff->setReadOnly(true);

    const int lefts[2] = {480, 2595};
    for (size_t i = 0; i < ModemAutoCmd.size(); ++i) {
        QPushButton* b = ModemAutoCmd[i] = new QPushButton(this);
        b->setObjectName(QStringLiteral("ModemAutoCmd%1").arg(i));
        Platform::PlaceTwips(b, lefts[i], 3240, 1695, 495);
        b->setMouseTracking(true);
        b->installEventFilter(this);
        connect(b, &QPushButton::clicked, this, [this, i] { ModemAutoCmd_Click(static_cast<int>(i)); });
    }
    for (QWidget* w : {static_cast<QWidget*>(CmbModel), static_cast<QWidget*>(CmbInitString),
                       static_cast<QWidget*>(TBoxFlowControlOff), static_cast<QWidget*>(TBoxPort)})
        w->installEventFilter(this);
    connect(CmbModel, &QComboBox::currentIndexChanged, this, [this](int index) { ChangeModemInfo(index); });

    // Load.
    Place(mainWindow);
    setWindowIcon(QApplication::windowIcon());
    ModemAutoCmd[Set]->setEnabled(false);
    LoadFormStrings();
    LoadModemInfo();
}

// Height and width are decided separately. The dialog is centred over its parent vertically when
// the main window is more than 1000 twips taller than it, and horizontally when the main window is
// wider; otherwise, or when either widget is null, that direction is centred on the primary
// screen.
void ModemAutoForm::Place(const QWidget* mainWindow) {
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    const QWidget* owner = parentWidget();
    const QRect over = owner ? owner->frameGeometry() : area;
    const int w = width(), h = height();
    const bool high = owner && mainWindow && h + Platform::TwipsToPixels(1000) < mainWindow->height();
    const bool wide = owner && mainWindow && mainWindow->width() > w;
    const int top = high ? over.y() + (over.height() - h) / 2 : area.y() + (area.height() - h) / 2;
    const int left = wide ? over.x() + (over.width() - w) / 2 : area.x() + (area.width() - w) / 2;
    move(left, top);
}

void ModemAutoForm::LoadFormStrings() {
    setWindowTitle(LanguageText(TxtCaption));
    for (size_t i = 0; i < ModemInfo.size(); ++i)
        ModemInfo[i]->setText(LanguageText(TxtModelLabel + static_cast<int>(i)));
    ModemAutoCmd[Set]->setText(LanguageText(TxtSet));
    ModemAutoCmd[Cancel]->setText(LanguageText(TxtCancel));
}

// Set stays disabled when nothing was detected, leaving Cancel or closing as the way out. As the
// constructor calls this, the message then appears before the dialog is shown.
void ModemAutoForm::LoadModemInfo() {
    {
        const QSignalBlocker quiet(CmbModel);
        CmbModel->clear();
    }
    CmbInitString->clear();
    ModemAutoCmd[Set]->setEnabled(false);
    if (DetectedModemCount <= 0) {
        Platform::MsgBox(LanguageTexts(TxtNoModem), Platform::MbExclamation, LanguageTexts(TxtTitle));
        return;
    }
    ModemAutoCmd[Set]->setEnabled(true);
    {
        // Qt makes the first item added to an empty combo box current. The blocker hides that
        // change, and the index goes back to -1 so that selecting 0 below is a real change again.
        const QSignalBlocker quiet(CmbModel);
        for (int i = 0; i < DetectedModemCount && i < MaxDetectedModems; ++i)
            CmbModel->addItem(QString::fromStdString(DetectedModems[static_cast<size_t>(i)].Model));
        CmbModel->setCurrentIndex(-1);
    }
    // Selecting index 0 afterwards emits the signal and runs ChangeModemInfo a second time; this
    // does no harm, as it clears the init strings before adding them.
    ChangeModemInfo(0);
    CmbModel->setCurrentIndex(0);
    CmbInitString->setCurrentIndex(CmbInitString->count() > 0 ? 0 : -1);
}

void ModemAutoForm::ChangeModemInfo(int index) {
    // Also catches the -1 a combo box reports when it has no selection.
    if (index < 0 || index >= DetectedModemCount || index >= MaxDetectedModems) return;
    const DetectedModem& m = DetectedModems[static_cast<size_t>(index)];
    CmbInitString->clear();
    for (int j = 0; j < m.InitStringCount && j < MaxDetectedInitStrings; ++j)
        CmbInitString->addItem(QString::fromStdString(m.InitStrings[static_cast<size_t>(j)]));
    CmbInitString->setCurrentIndex(CmbInitString->count() > 0 ? 0 : -1);
    TBoxFlowControlOff->setText(QString::fromStdString(m.FlowControlOff));
    // Port 0 stands for unknown: the box then shows the placeholder and accepts typing, while a
    // known port is read-only.
    if (m.Port != 0) {
        TBoxPort->setReadOnly(true);
        SetPortBoxColour(true);
        TBoxPort->setText(QStringLiteral("COM%1").arg(m.Port));
    } else {
        ShowPortUnknown(false);
    }
}

void ModemAutoForm::SetPortBoxColour(bool windowText) {
    QPalette p = TBoxPort->palette();
    p.setColor(QPalette::Text, windowText ? QApplication::palette().color(QPalette::WindowText) : PortUnknownColour);
    TBoxPort->setPalette(p);
}

void ModemAutoForm::ShowPortUnknown(bool locked) {
    TBoxPort->setReadOnly(locked);
    SetPortBoxColour(false);
    TBoxPort->setText(LanguageText(TxtPortUnknown));
}

// For example, "com 12x" is cut to " 12x", trimmed to "12x" and yields the digits "12". A bare "7"
// passes too, since the "COM" is optional; "COMx" leaves no digits and fails.
bool ModemAutoForm::CheckCOMPort(std::string& text, std::string& digits) {
    digits.clear();
    if (text.empty()) return false;
    const size_t com = Upper(text).find("COM");
    if (com != std::string::npos) text = text.substr(com + 3);
    text = Trim(text, " \t");
    size_t n = 0;
    while (n < text.size() && text[n] >= '0' && text[n] <= '9') ++n;
    digits = text.substr(0, n);
    return !digits.empty();
}

// Acts on the record of the model currently selected, so it does nothing without one. Text without
// digits leaves the record's port untouched, and showMessage decides only whether the operator is
// told about it.
void ModemAutoForm::CheckCOMFormat(bool showMessage) {
    const int index = CmbModel->currentIndex();
    if (index < 0 || index >= DetectedModemCount || index >= MaxDetectedModems) return;
    DetectedModem& m = DetectedModems[static_cast<size_t>(index)];
    std::string text = TBoxPort->text().toStdString(), digits;
    if (CheckCOMPort(text, digits)) {
        // Long runs of digits are no port number either.
        const long value = digits.size() <= 4 ? std::stol(digits) : 0;
        // "COM12" stores 12, while "COM0", "COM101" and "COM12345" all store 0. The limit of four
        // digits also keeps std::stol from throwing on a number too large for a long.
        if (value > 0 && value <= 100) {
            m.Port = static_cast<int16_t>(value);
            TBoxPort->setText(QString::fromStdString("COM" + digits));
            TBoxPort->setReadOnly(true);
        } else {
            m.Port = 0;
        }
        return;
    }
    if (!showMessage) return;
    const std::string prompt = LanguageTexts(TxtPortFormat) + " " + LanguageTexts(TxtPortFormat + 1) + "\r\n\r\n  " +
                               LanguageTexts(TxtPortFormat + 2) + "\r\n  " + LanguageTexts(TxtPortFormat + 3) +
                               "\r\n\r\n" + LanguageTexts(TxtPortFormat + 4);
    Platform::MsgBox(prompt, Platform::MbCritical, LanguageTexts(TxtPortFormatTitle));
    // The box is locked only until it next gets the focus: TBoxPort_GotFocus recognises the
    // placeholder and unlocks it.
    ShowPortUnknown(true);
}

void ModemAutoForm::SelectPort(int port) {
    if (!portList_) return;
    // The list's entries carry their port number (their text also names the device).
    int i = portList_->findData(port);
    // Falls back to an entry whose whole text is the number. If that fails too, the list keeps its
    // selection.
    if (i < 0) i = portList_->findText(QString::number(port));
    if (i >= 0) portList_->setCurrentIndex(i);
}

void ModemAutoForm::ModemAutoCmd_Click(int index) {
    if (index == Cancel) {
        reject();
        return;
    }
    if (index != Set) return;
    const int modem = CmbModel->currentIndex();
    const bool chosen = modem >= 0 && modem < DetectedModemCount && modem < MaxDetectedModems;
    // The init text is written before the port is examined, so it stays in the caller's box even
    // if the question below keeps this window open.
    if (chosen && initText_) {
        const DetectedModem& m = DetectedModems[static_cast<size_t>(modem)];
        const int init = CmbInitString->currentIndex();
        std::string text = init >= 0 && init < m.InitStringCount ? m.InitStrings[static_cast<size_t>(init)] : "";
        text += TBoxFlowControlOff->text().toStdString();
        initText_->setText(QString::fromStdString(text).left(MaxInitStringLength));
    }
    // Has to come before the port is read: clicking Set with the mouse skips the check on leaving
    // the box, so a port just typed is not in the record yet. No format message is needed, as the
    // question below covers a missing port.
    CheckCOMFormat(false);
    const int16_t port = chosen ? DetectedModems[static_cast<size_t>(modem)].Port : 0;
    if (port != 0) {
        ComPort = port;
        SelectPort(port);
        accept();
        return;
    }
    // Without a port ComPort is not touched, and the list returns to the kept port whichever
    // answer is given. OK closes the dialog with the init string alone.
    SelectPort(keptPort_);
    const std::string question = LanguageTexts(TxtNoPort) + "\r\n" + LanguageTexts(TxtNoPort + 1);
    if (Platform::MsgBox(question, Platform::MbOkCancel, LanguageTexts(TxtTitle)) == Platform::IdOk) {
        accept();
        return;
    }
    ShowPortUnknown(false);
}

void ModemAutoForm::TBoxPort_GotFocus() {
    // Entering the box resets the flag, so leaving it by keyboard is checked even if the pointer
    // had been over a button earlier.
    PointerOnButtons = false;
    if (TBoxPort->text() == LanguageText(TxtPortUnknown)) {
        TBoxPort->setReadOnly(false);
        SetPortBoxColour(true);
        TBoxPort->setText("COM");
        TBoxPort->setCursorPosition(3);
    }
}

void ModemAutoForm::TBoxPort_LostFocus() {
    // A click on a button takes the focus from the box first. Checking then would put the format
    // message in the way of Cancel, and Set does its own check.
    if (!PointerOnButtons) CheckCOMFormat(true);
}

bool ModemAutoForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F1) {
            Global::ShowHelpTopic(HelpContext);
            return true;
        }
        const bool field = watched == CmbModel || watched == CmbInitString || watched == TBoxFlowControlOff ||
                           watched == TBoxPort;
        // Enter moves to Set instead of reaching QDialog, which could press a default button at
        // once. From the port box this focus change also triggers the check of the typed port.
        if (field && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            ModemAutoCmd[Set]->setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    // Calling event() directly bypasses the event filters, so this one is not entered again;
    // returning true keeps Qt from delivering the same event twice.
    if (watched == TBoxPort && event->type() == QEvent::FocusIn) {
        // The box takes the focus first (a tab would select its text), then the
        // placeholder gives way to "COM" with the caret after it.
        static_cast<QObject*>(TBoxPort)->event(event);
        TBoxPort_GotFocus();
        return true;
    }
    if (watched == TBoxPort && event->type() == QEvent::FocusOut) {
        // Another window taking the activation (a message box) is no leaving of the box.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) TBoxPort_LostFocus();
    }
    if (event->type() == QEvent::MouseMove && (watched == ModemAutoCmd[Set] || watched == ModemAutoCmd[Cancel])) {
        const qreal x = static_cast<QMouseEvent*>(event)->position().x();
        // The position is relative to the hovered button. Both buttons are equally wide, so the
        // width of Set serves for either.
        if (x > 0 && x < ModemAutoCmd[Set]->width()) PointerOnButtons = true;
    }
    return QDialog::eventFilter(watched, event);
}

void ModemAutoForm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        Global::ShowHelpTopic(HelpContext);
        return;
    }
    QDialog::keyPressEvent(event);
}

void ModemAutoForm::mouseMoveEvent(QMouseEvent* event) {
    // Only the window's own surface: a move a control passed on is not over it.
    if (event->position().x() > 0 && !childAt(event->position().toPoint())) PointerOnButtons = false;
    QDialog::mouseMoveEvent(event);
}
