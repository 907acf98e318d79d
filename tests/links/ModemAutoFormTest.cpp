// The modem choice window worked through its controls offscreen: what it shows
// of the detected modems, the port box's rules, Set and Cancel.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <memory>

#include "EngineReset.h"
#include "TestSupport.h"
#include "WindowChecks.h"
#include "links/ModemAutoForm.h"
#include "links/ModemDetection.h"
#include "registry/NetConfig.h"
#include "services/Globals.h"
#include "services/Help.h"
#include "services/LanguageTexts.h"

namespace {

// Drives a ModemAutoForm against globals filled from a made-up modem report, then checks what it
// leaves behind. The fixture writes a report of two modems, one with a known port and one without,
// and reads it into DetectedModems; a test may alter those entries, but does so before Open builds
// the window. The window gets pointers to the fixture's init text box and port list, and Set
// writes its result to them and to the global ComPort. Focus, mouse and key events are sent
// straight to the widgets, while message boxes and opened help topics are recorded for the checks.
const QColor Red(0xC0, 0x00, 0x00);

// Looks up the expected wording by its text number, so the checks compare with the loaded language
// table rather than fixed strings. It needs LoadEnglishTexts to have run, which SetUp sees to.
std::string T(int n) { return LanguageTexts(n); }

class ModemAutoFormTest : public ::testing::Test {
protected:
    // The port the general settings select again when Set finds none.
    static constexpr int16_t KeptPort = 2;

    // The engine reset comes first because the port number and the detected modems set afterwards
    // are global state. The starting values "ATZ", port 1 and ComPort 1 differ from what Set would
    // write, so a change, or the lack of one, can be seen.
    void SetUp() override {
        TestSupport::ResetEngineState();
        TestSupport::LoadEnglishTexts();
        // Item index is the port number less one: index 0 is port 1, index 6 is port 7.
        for (int p = 1; p <= 8; ++p) ports.addItem(QString::number(p));
        ports.setCurrentIndex(0);
        initText.setMaxLength(100);
        initText.setText("ATZ");
        ComPort = 1;
        // A modem on COM3, and one whose port the report could not name and
        // that has no init strings.
        folder.WriteFile("ModemRep.txt",
                         "\r\n[General]\r\nOperativeSystem=Linux\r\nModemsNo=2\r\n\r\n"
                         "[Modem1]\r\nModel=U.S. Robotics 56K\r\nPort=COM3\r\nInitStringNo=2\r\n"
                         "InitString1=AT&F1E0V1&C1&D2S0=0<cr>\r\nInitString2=AT&F1<cr>\r\nFlowControlOffString=&H0&R1&I0\r\n\r\n"
                         "[Modem2]\r\nModel=/dev/ttyUSB1\r\nPort=Not found\r\nInitStringNo=0\r\nFlowControlOffString=&K0\r\n\r\n\r\n");
        Global::ReadModemReport(folder.File("ModemRep.txt"));
    }
    // The window goes first, while the globals and the two widgets it was given still stand.
    void TearDown() override {
        form.reset();
        TestSupport::ResetEngineState();
    }

    // Replaces the window of an earlier call, so a reference returned before is dead after the
    // next Open. The second modem is not selected here; tests that need it change CmbModel
    // themselves or use TypePort.
    ModemAutoForm& Open() {
        form = std::make_unique<ModemAutoForm>(nullptr, &initText, &ports, KeptPort, nullptr);
        form->show();
        return *form;
    }
    // Delivers only the event to the widget's handler; the application's real focus does not move.
    // The reason matters, as the port box treats a lost activation differently from being left by
    // Tab or mouse.
    void Focus(QWidget* w, QEvent::Type type, Qt::FocusReason reason = Qt::TabFocusReason) {
        QFocusEvent e(type, reason);
        QApplication::sendEvent(w, &e);
    }
    void MoveMouse(QWidget* w, int x) {
        QMouseEvent e(QEvent::MouseMove, QPointF(x, 5), w->mapToGlobal(QPointF(x, 5)), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    // The second modem's port box after the operator typed text into it.
    ModemAutoForm& TypePort(const std::string& text) {
        // A port taken from an earlier case stays in the global entry and would open the box
        // locked, so it is cleared before the window is built.
        DetectedModems[1].Port = 0;
        ModemAutoForm& f = Open();
        f.CmbModel->setCurrentIndex(1);
        // Entering the box writes "COM" into it, so the typed text has to be set after this event.
        Focus(f.TBoxPort, QEvent::FocusIn);
        f.TBoxPort->setText(QString::fromStdString(text));
        return f;
    }
    static std::string Text(const QLineEdit* e) { return e->text().toStdString(); }

    TestSupport::TempProgramFolder folder{false};
    TestSupport::ScriptedMessageBoxes boxes;
    TestSupport::RecordingShell shell;
    QLineEdit initText;
    QComboBox ports;
    // Declared after the widgets it points to, so it is also destroyed before them.
    std::unique_ptr<ModemAutoForm> form;
};

TEST_F(ModemAutoFormTest, ShowsTheFirstModemWithItsKnownPortLocked) {
    ModemAutoForm& f = Open();
    EXPECT_EQ(f.windowTitle().toStdString(), T(5210));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(f.ModemInfo[i]->text().toStdString(), T(5211 + i));
    EXPECT_EQ(f.ModemAutoCmd[0]->text().toStdString(), T(5215));
    EXPECT_EQ(f.ModemAutoCmd[1]->text().toStdString(), T(5216));
    ASSERT_EQ(f.CmbModel->count(), 2);
    EXPECT_EQ(f.CmbModel->currentText(), "U.S. Robotics 56K");
    EXPECT_EQ(f.CmbModel->itemText(1), "/dev/ttyUSB1");
    // The report ends both init strings in "<cr>"; the list shows them without it.
    ASSERT_EQ(f.CmbInitString->count(), 2);
    EXPECT_EQ(f.CmbInitString->currentText(), "AT&F1E0V1&C1&D2S0=0");
    EXPECT_EQ(Text(f.TBoxFlowControlOff), "&H0&R1&I0");
    EXPECT_EQ(Text(f.TBoxPort), "COM3");
    EXPECT_TRUE(f.TBoxPort->isReadOnly());
    EXPECT_NE(f.TBoxPort->palette().color(QPalette::Text), Red);
    EXPECT_TRUE(f.ModemAutoCmd[0]->isEnabled());
    EXPECT_TRUE(boxes.shown.empty());

    // The other modem: no init strings, its port to be typed.
    f.CmbModel->setCurrentIndex(1);
    // Choosing another modem replaces the list, so the first modem's two strings must be gone.
    EXPECT_EQ(f.CmbInitString->count(), 0);
    EXPECT_EQ(f.CmbInitString->currentIndex(), -1);
    EXPECT_EQ(Text(f.TBoxFlowControlOff), "&K0");
    EXPECT_EQ(Text(f.TBoxPort), T(5217));
    EXPECT_FALSE(f.TBoxPort->isReadOnly());
    EXPECT_EQ(f.TBoxPort->palette().color(QPalette::Text), Red);

    // Entering the box puts "COM" there with the caret after it.
    Focus(f.TBoxPort, QEvent::FocusIn);
    EXPECT_EQ(Text(f.TBoxPort), "COM");
    EXPECT_EQ(f.TBoxPort->cursorPosition(), 3);
    EXPECT_NE(f.TBoxPort->palette().color(QPalette::Text), Red);
}

TEST_F(ModemAutoFormTest, PortTypedIsTakenWhenItIsANumberFrom1To100) {
    // What is typed, the port then stored for the modem (0 for none), the text left in the box,
    // whether the box is locked, and whether the format message appears. "COM 07" stores 7 but
    // keeps its zero in the text, and "12x" loses the x and gains "COM". COM0 and COM101 hold a
    // number outside 1 to 100: nothing is stored, the box stays open to typing and no message
    // comes. Text without digits brings the message and the red notice.
    struct Case {
        const char* typed;
        int port;
        std::string shown;
        bool locked;
        bool message;
    } cases[] = {
        {"com 7", 7, "COM7", true, false},     {"COM 07", 7, "COM07", true, false}, {"12x", 12, "COM12", true, false},
        {"COM100", 100, "COM100", true, false}, {"COM0", 0, "COM0", false, false},  {"COM101", 0, "COM101", false, false},
        {"port", 0, T(5217), true, true},       {"", 0, T(5217), true, true},
    };
    for (const Case& c : cases) {
        // The recorder lives through all the cases, so its list is emptied for the count below to
        // be this case's own.
        boxes.shown.clear();
        ModemAutoForm& f = TypePort(c.typed);
        Focus(f.TBoxPort, QEvent::FocusOut);
        EXPECT_EQ(DetectedModems[1].Port, c.port) << c.typed;
        EXPECT_EQ(Text(f.TBoxPort), c.shown) << c.typed;
        EXPECT_EQ(f.TBoxPort->isReadOnly(), c.locked) << c.typed;
        ASSERT_EQ(boxes.shown.size(), c.message ? 1u : 0u) << c.typed;
        if (c.message) {
            EXPECT_EQ(boxes.shown[0].title, T(5219));
            EXPECT_EQ(boxes.shown[0].style, Platform::MbCritical);
            EXPECT_EQ(boxes.shown[0].prompt, T(5222) + " " + T(5223) + "\r\n\r\n  " + T(5224) + "\r\n  " + T(5225) +
                                                 "\r\n\r\n" + T(5226));
            EXPECT_EQ(f.TBoxPort->palette().color(QPalette::Text), Red);
        }
    }
}

// Both arguments are written: the text becomes what follows "COM", trimmed, and digits the run of
// digits that starts it. "xcom 12 y" gives "12 y" and "12", so "COM" is found in any case and not
// only at the start; without "COM" the whole text counts. In " COMX1" the rest starts with a
// letter, so there are no digits and the result is false.
TEST_F(ModemAutoFormTest, CheckCOMPortTakesTheDigitsAfterCom) {
    struct Case {
        std::string text, rest, digits;
        bool result;
    } cases[] = {
        {"COM3", "3", "3", true},       {"xcom 12 y", "12 y", "12", true}, {"7", "7", "7", true},
        {"COM", "", "", false},         {"", "", "", false},               {" COMX1", "X1", "", false},
    };
    for (const Case& c : cases) {
        // Starting from "stale" proves that digits is overwritten even when the check fails.
        std::string text = c.text, digits = "stale";
        EXPECT_EQ(ModemAutoForm::CheckCOMPort(text, digits), c.result) << c.text;
        EXPECT_EQ(text, c.rest) << c.text;
        EXPECT_EQ(digits, c.digits) << c.text;
    }
}

// Moving onto a button and clicking while the box holds a bad port shows no
// port-format message; moving over the window again lets the box check again.
TEST_F(ModemAutoFormTest, PointerOnTheButtonsKeepsTheMessageBack) {
    ModemAutoForm& f = TypePort("nonsense");
    MoveMouse(f.ModemAutoCmd[1], 10);
    EXPECT_TRUE(f.PointerOnButtons);
    Focus(f.TBoxPort, QEvent::FocusOut, Qt::MouseFocusReason);
    EXPECT_TRUE(boxes.shown.empty());
    MoveMouse(&f, 5);
    EXPECT_FALSE(f.PointerOnButtons);
    Focus(f.TBoxPort, QEvent::FocusOut, Qt::MouseFocusReason);
    EXPECT_EQ(boxes.shown.size(), 1u);
    // Entering the box forgets where the pointer was.
    MoveMouse(f.ModemAutoCmd[0], 10);
    Focus(f.TBoxPort, QEvent::FocusIn);
    EXPECT_FALSE(f.PointerOnButtons);
    // A message box taking the activation is no leaving of the box.
    boxes.shown.clear();
    f.TBoxPort->setText("bad");
    // The entry above has cleared PointerOnButtons, so here only the focus reason can hold the
    // message back.
    Focus(f.TBoxPort, QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(ModemAutoFormTest, SetJoinsInitAndFlowControlStringsAndTakesThePort) {
    ModemAutoForm& f = Open();
    // The second init string "AT&F1" joined with "&H0&R1&I0" gives the text expected below; the
    // modem's COM3 moves both ComPort and the list from 1 to 3.
    f.CmbInitString->setCurrentIndex(1);
    f.ModemAutoCmd[0]->click();
    EXPECT_EQ(Text(&initText), "AT&F1&H0&R1&I0");
    EXPECT_EQ(ComPort, 3);
    EXPECT_EQ(ports.currentText(), "3");
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(ModemAutoFormTest, SetWithATypedPortTakesIt) {
    ModemAutoForm& f = TypePort("com 5");
    // No focus-out event is sent before the click, so taking the typed port must not depend on the
    // box having been left first.
    f.ModemAutoCmd[0]->click();
    // No init strings: the flow-control-off string alone.
    EXPECT_EQ(Text(&initText), "&K0");
    EXPECT_EQ(ComPort, 5);
    EXPECT_EQ(ports.currentText(), "5");
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(ModemAutoFormTest, SetWithoutAPortAsksAndCancelKeepsTheWindowOpen) {
    ModemAutoForm& f = Open();
    f.CmbModel->setCurrentIndex(1);
    // Port 7 is neither the starting port nor KeptPort, so finding "2" afterwards shows that Set
    // selected the kept port again.
    ports.setCurrentIndex(6);
    // The question opens and closes inside click(), so its answer has to be in place beforehand.
    boxes.Answer(Platform::IdCancel);
    f.ModemAutoCmd[0]->click();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, T(5227) + "\r\n" + T(5228));
    EXPECT_EQ(boxes.shown[0].title, T(5221));
    EXPECT_EQ(boxes.shown[0].style, Platform::MbOkCancel);
    // A result of 0 is also QDialog::Rejected, so it is the visibility that shows the window is
    // still open.
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.result(), 0);
    EXPECT_EQ(Text(f.TBoxPort), T(5217));
    EXPECT_FALSE(f.TBoxPort->isReadOnly());
    EXPECT_EQ(f.TBoxPort->palette().color(QPalette::Text), Red);
    // The port list shows the port it had when Advanced settings was pressed.
    EXPECT_EQ(ports.currentText(), "2");
    EXPECT_EQ(ComPort, 1);

    // With OK the window closes as accepted although no port is known, and ComPort keeps its old
    // value.
    boxes.Answer(Platform::IdOk);
    f.ModemAutoCmd[0]->click();
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(ComPort, 1);
}

TEST_F(ModemAutoFormTest, CancelChangesNothing) {
    ModemAutoForm& f = Open();
    f.ModemAutoCmd[1]->click();
    EXPECT_EQ(f.result(), QDialog::Rejected);
    EXPECT_EQ(Text(&initText), "ATZ");
    EXPECT_EQ(ComPort, 1);
    EXPECT_EQ(ports.currentText(), "1");
}

TEST_F(ModemAutoFormTest, InitStringIsCutToTheBoxesLength) {
    // "AT" and 96 letters make 98 characters; the box holds 100, so only "&H" of the flow-control
    // string "&H0&R1&I0" fits.
    DetectedModems[0].InitStrings[0] = "AT" + std::string(96, 'S');
    ModemAutoForm& f = Open();
    f.ModemAutoCmd[0]->click();
    EXPECT_EQ(Text(&initText), "AT" + std::string(96, 'S') + "&H");
}

TEST_F(ModemAutoFormTest, WithoutModemsTheWindowSaysSoAndOffersNothing) {
    // The report's entries remain in DetectedModems; the count alone makes the window treat the
    // list as empty. The message is already recorded when Open returns.
    DetectedModemCount = 0;
    ModemAutoForm& f = Open();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, T(5218));
    EXPECT_EQ(boxes.shown[0].title, T(5221));
    EXPECT_EQ(boxes.shown[0].style, Platform::MbExclamation);
    EXPECT_EQ(f.CmbModel->count(), 0);
    EXPECT_FALSE(f.ModemAutoCmd[0]->isEnabled());
}

TEST_F(ModemAutoFormTest, EnterMovesToSetAndF1OpensItsHelpTopic) {
    ModemAutoForm& f = Open();
    // Unlike the other tests, this one checks where the focus really goes, which needs an active
    // window.
    TestSupport::ShowActive(f);
    for (QWidget* w : {static_cast<QWidget*>(f.CmbModel), static_cast<QWidget*>(f.CmbInitString),
                       static_cast<QWidget*>(f.TBoxFlowControlOff), static_cast<QWidget*>(f.TBoxPort)}) {
        w->setFocus();
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
        QApplication::sendEvent(w, &enter);
        // The skip leaves the whole test, so on a platform without activation the F1 part below
        // does not run either.
        if (!f.isActiveWindow()) GTEST_SKIP() << "no focus on this platform";
        EXPECT_EQ(QApplication::focusWidget(), f.ModemAutoCmd[0]) << w->objectName().toStdString();
        // Enter only moves the focus to Set; had it pressed the button, the result would be
        // Accepted.
        EXPECT_EQ(f.result(), 0);
    }
    const std::string savedHelp = HelpFilePath;
    Global::SetHelpFilePath();
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    // The key goes to a child control, yet the topic opened is the one of the window's own
    // HelpContext.
    QApplication::sendEvent(f.CmbInitString, &f1);
    ASSERT_EQ(shell.opened.size(), 1u);
    EXPECT_EQ(shell.opened[0], Global::HelpTopicUrl(HelpFilePath, ModemAutoForm::HelpContext));
    HelpFilePath = savedHelp;
}

}  // namespace
