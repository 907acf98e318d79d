// The measurement-information window: its slot, the please-wait line, the
// text built once at the end of the exchange, the end of a failed exchange,
// and its keys.
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "WindowFixture.h"
#include "engine/LifeState.h"
#include "engine/Refresh.h"
#include "engine/SerialClass.h"
#include "families/qma/MeasInfoQMAForm.h"
#include "families/qma/QMA2XX/QMAMeasInfo.h"
#include "families/qma/QMA2XX/QMAState.h"
#include "families/qma/QMAMeasInfoText.h"
#include "services/FormatMessage.h"
#include "services/Help.h"
#include "services/LanguageTexts.h"

namespace {

using QMATest::WindowFixture;

class MeasInfoWindow : public WindowFixture {
protected:
    std::string Status(const MeasInfoQMAForm& f) { return f.StatusBarSSPanel->text().toStdString(); }
    std::string Shown(const MeasInfoQMAForm& f) { return f.MeasureTextBox->toPlainText().toStdString(); }
};

TEST_F(MeasInfoWindow, TheTextIsBuiltOnceWhenTheLastAnswerIsIn) {
    AddAnalyzer(4, "QMA26", "0");
    MeasInfoQMAForm f(4);
    f.show();
    EXPECT_EQ(Devices[4].SpecialWindowOpen, -1);
    EXPECT_EQ(Devices[4].SpecialWindow.get(), &f);
    EXPECT_EQ(f.windowTitle().toStdString(),
              " " + Set671::FormatMessage(LanguageTexts(4194), {4}) + " QMA 26" + "0");
    EXPECT_EQ(Status(f), "   " + LanguageTexts(4172));
    // A QMA26 has one pair of reads, the values (400) and their stamps (401), and opening the
    // window has queued both.
    EXPECT_EQ(DeviceLinks[4].HighQueue().size(), 2u);
    EXPECT_EQ(MeasInfoPending, -1);

    Core::RefreshDeviceWindows();
    EXPECT_TRUE(Shown(f).empty()) << "still waiting";
    // 0096h = 150 and 012Ch = 300, in hundredths, so the text has to contain 1.50.
    QMA2XX::StoreMeasInfoAnswer(4, 400, "0096012C");
    QMA2XX::StoreMeasInfoAnswer(4, 401, "150304090F15030508" "00");
    Core::RefreshDeviceWindows();
    // The last answer sets MeasInfoPending to 0. The refresh that finds 0 builds the text and puts
    // -1 back, so the next refresh does not build it again.
    EXPECT_EQ(MeasInfoPending, -1) << "built once";
    std::string composed = QMAMeasInfoText::Compose(4);
    // Compose ends its lines with CR LF, while toPlainText gives LF alone, so the CRs are taken
    // out before the two are compared.
    composed.erase(std::remove(composed.begin(), composed.end(), '\r'), composed.end());
    EXPECT_EQ(Shown(f), composed) << "the text box keeps the lines";
    EXPECT_NE(Shown(f).find("1.50"), std::string::npos);
    EXPECT_EQ(Status(f), " ");
    const std::string first = Shown(f);
    Core::RefreshDeviceWindows();
    EXPECT_EQ(Shown(f), first);

    f.SpecialCmd[3]->click();
    EXPECT_EQ(Devices[4].SpecialWindowOpen, 0);
}

TEST_F(MeasInfoWindow, ARefusedLastReadOrALostAnalyzerEndsTheWaitAndSaysSo) {
    AddAnalyzer(4, "QMA27", "1");
    struct Case { bool lost; int text; };
    for (const Case& c : {Case{false, 5006}, Case{true, 5007}}) {
        SCOPED_TRACE(c.text);
        MeasInfoQMAForm f(4);
        QMA2XX::StoreMeasInfoAnswer(4, 400, "0096012C");
        QMA2XX::StoreMeasInfoAnswer(4, 401, "150304090F1503050800");
        if (c.lost) {
            // The engine's lost connection drops the reads and tells the family.
            Devices[4].Answering = 0;
            // Only 400 and 401 are in at this point, so the halogen is the one record that can be
            // shown.
            Registry::FamilyOfDevice(4).Engine->CancelPendingReads(4);
        } else {
            QMA2XX::StoreMeasInfoAnswer(4, 402, "02C402D5");
            QMA2XX::StoreMeasInfoAnswer(4, 403, "150304090F1503050800");
            QMA2XX::StoreMeasInfoAnswer(4, 404, "09C40A28");
            // 405 is the last read of a QMA27, so its refusal has to end the wait just as an
            // answer would. The temperature's values (404) did arrive, but without the stamps of
            // 405 the record is not shown.
            Registry::FamilyOfDevice(4).Engine->AnswerInvalid(4, 405);
        }
        Core::RefreshDeviceWindows();
        EXPECT_NE(Shown(f).find(LanguageTexts(4969)), std::string::npos) << "what was read is shown";
        EXPECT_EQ(Shown(f).find(LanguageTexts(4964)), std::string::npos) << "the temperature was not read";
        // A lost link has its own text, which goes before the text for the end of the exchange.
        // The latter appears once Answering is back at -1, so the form must remember how the
        // exchange ended.
        const std::string link = c.lost ? LanguageTexts(4171) : LanguageTexts(c.text);
        EXPECT_EQ(Status(f), "   " + link);
        Devices[4].Answering = -1;
        Core::RefreshDeviceWindows();
        EXPECT_EQ(Status(f), "   " + LanguageTexts(c.text)) << "while the link is well the end is told";
        f.close();
    }
}

TEST_F(MeasInfoWindow, EnterAndEscPressHelp) {
    AddAnalyzer(4, "QMA28", "0");
    TestSupport::RecordingShell shell;
    Global::SetHelpFilePath();
    MeasInfoQMAForm f(4);
    f.show();
    // The keys go to the text box and not to the form, because that is where the focus may be when
    // the user presses them. Each of the three has to open the help topic once, which gives three
    // recorded addresses.
    for (int key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_F1}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(f.MeasureTextBox, &press);
    }
    ASSERT_EQ(shell.opened.size(), 3u);
    for (const std::string& url : shell.opened) EXPECT_NE(url.find("#topic127"), std::string::npos) << url;
    EXPECT_TRUE(f.isVisible()) << "only Close closes";
    EXPECT_EQ(Devices[4].SpecialWindowOpen, -1);
    f.SpecialCmd[3]->click();
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(Devices[4].SpecialWindowOpen, 0);
}

}  // namespace
