// The program's own message boxes show a prompt's carriage returns as line breaks.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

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

}  // namespace
