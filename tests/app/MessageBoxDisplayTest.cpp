// The program's own message boxes show a prompt's carriage returns as line breaks.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <optional>

#include "platform/MessageBox.h"

namespace {

TEST(MessageBoxDisplay, CarriageReturnsBreakLinesAndAnswersKeepTheirNumbers) {
    QString seenText, seenTitle;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seenText = box->text();
        seenTitle = box->windowTitle();
        box->button(QMessageBox::No)->click();
    });
    int answer = Platform::MsgBox("Line 1\rLine 2 <b>", 292, "");
    EXPECT_EQ(answer, 7);
    EXPECT_EQ(seenText.toStdString(), "Line 1\nLine 2 <b>");
    EXPECT_EQ(seenTitle.toStdString(), "KV41700");
}

// A box asked for while a modal dialog is up belongs to that dialog (it is
// placed over it and kept above it), whichever window Qt last saw activated.
TEST(MessageBoxDisplay, ABoxBelongsToTheModalDialogThatIsUp) {
    QWidget main;
    main.show();
    QDialog editor;
    editor.setModal(true);
    editor.show();
    QApplication::setActiveWindow(&main);
    QWidget* owner = nullptr;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        owner = box->parentWidget();
        box->button(QMessageBox::Ok)->click();
    });
    Platform::MsgBox("The maximum alarm must be above the minimum alarm.");
    EXPECT_EQ(owner, &editor);
}

// A closed box gives the activation back to the dialog it belongs to, with
// the focus where it was: the operator's next click there moves the focus as
// usual, the field left told that it was left. Whether the box waited or not.
TEST(MessageBoxDisplay, AClosedBoxGivesTheActivationBackToItsDialog) {
    QDialog editor;
    editor.setModal(true);
    auto* field = new QLineEdit(&editor);
    editor.show();
    editor.activateWindow();
    QApplication::setActiveWindow(&editor);
    field->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), &editor);
    for (bool waits : {true, false}) {
        std::optional<Platform::ScopedNonBlockingBoxes> tick;
        if (!waits) tick.emplace();
        QTimer::singleShot(0, [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible()) b->button(QMessageBox::Ok)->click();
        });
        Platform::MsgBox("The maximum alarm must be above the minimum alarm.");
        tick.reset();
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(QApplication::activeWindow(), &editor) << (waits ? "waiting" : "not waiting");
        EXPECT_EQ(QApplication::focusWidget(), field) << (waits ? "waiting" : "not waiting");
    }
}

// Inside an engine tick a box that only informs is shown without waiting: the
// call returns at once, the box stays up until it is closed, and a question
// still waits for its answer.
TEST(MessageBoxDisplay, InformingBoxesInsideATickDoNotWait) {
    auto openBoxes = [] {
        std::vector<QMessageBox*> out;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible()) out.push_back(b);
        return out;
    };
    {
        const Platform::ScopedNonBlockingBoxes scope;
        EXPECT_EQ(Platform::MsgBox("The port has gone away.", Platform::MbCritical, "Port"), Platform::IdOk);
        ASSERT_EQ(openBoxes().size(), 1u);
        EXPECT_EQ(openBoxes()[0]->text().toStdString(), "The port has gone away.");
        EXPECT_EQ(openBoxes()[0]->windowModality(), Qt::ApplicationModal);

        QTimer::singleShot(0, [&] {
            for (QMessageBox* b : openBoxes())
                if (b->button(QMessageBox::Yes)) b->button(QMessageBox::Yes)->click();
        });
        EXPECT_EQ(Platform::MsgBox("Continue?", Platform::MbYesNo), Platform::IdYes);
    }
    ASSERT_EQ(openBoxes().size(), 1u) << "the informing box is still up";
    openBoxes()[0]->button(QMessageBox::Ok)->click();
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(openBoxes().empty());
}

// A box that did not wait, shown over a dialog that the same tick then closes
// (a log window whose instrument stopped answering), stays on the screen
// after the dialog has gone, over the window that held the dialog, until it
// is answered; the activation then goes back to that window.
TEST(MessageBoxDisplay, ABoxThatDidNotWaitOutlivesTheDialogItOpenedOver) {
    QWidget main;
    main.show();
    QPointer<QMessageBox> box;
    {
        auto* log = new QDialog(&main);
        log->setModal(true);
        log->show();
        QApplication::processEvents();
        {
            const Platform::ScopedNonBlockingBoxes tick;
            Platform::MsgBox("Analyzer 1 stopped answering.", Platform::MbExclamation, "Analyzer log");
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible()) box = b;
            ASSERT_TRUE(box);
            EXPECT_EQ(box->parentWidget(), log) << "shown over the dialog that is up";
            log->reject();
        }
        delete log;
    }
    QApplication::processEvents();
    ASSERT_TRUE(box) << "the box went with the dialog";
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->parentWidget(), &main);
    EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);
    box->button(QMessageBox::Ok)->click();
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(box) << "an answered box is deleted";
}

}  // namespace
