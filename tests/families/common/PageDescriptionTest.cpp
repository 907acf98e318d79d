// A settings editor's page described as columns of frames: the frames made in
// the page with their rows, a column's frames one below the other from the
// top, the columns side by side, and the captions that take a language text
// given it when the texts load while the others keep their design text.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include <vector>

#include "families/common/editor/EditorPageRows.h"
#include "services/LanguageTexts.h"

namespace {

using namespace EditorPages;

QLabel* LabelWithText(const QWidget& in, const QString& text) {
    for (QLabel* l : in.findChildren<QLabel*>())
        if (l->text() == text) return l;
    return nullptr;
}

}  // namespace

TEST(PageDescription, ColumnsOfFramesStandSideBySideAndTakeTheirTexts) {
    LanguageTexts[901] = "Limits";
    LanguageTexts[902] = "Low limit";
    QWidget page;
    Captions captions;
    QLineEdit* low = nullptr;
    const Page description{
        .columns = {{{.name = "FirstFrame", .title = "First", .rows = {{.caption = Text("One"), .field = Text("1")}}},
                     {.name = "SecondFrame",
                      .title = "Second",
                      .titleText = 901,
                      .lay = Lay::Grid,
                      .rows = {{.caption = Text("Low", 902),
                                .field = {[&low](QWidget* p) -> QWidget* { return low = new QLineEdit(p); }},
                                .unit = Text("pH")}}}},
                    {{.name = "ThirdFrame", .title = "Third", .lay = Lay::Column, .rows = {{.field = Text("alone")}}}}}};
    const std::vector<QGroupBox*> frames = BuildPage(&page, description, &captions);
    ASSERT_EQ(frames.size(), 3u);
    const char* names[] = {"FirstFrame", "SecondFrame", "ThirdFrame"};
    for (size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i]->objectName().toStdString(), names[i]);
        EXPECT_EQ(frames[i]->parentWidget(), &page);
    }
    ASSERT_NE(low, nullptr);
    EXPECT_EQ(low->parentWidget(), frames[1]);

    page.resize(600, 500);
    page.show();
    QApplication::processEvents();
    const QRect first = frames[0]->geometry(), second = frames[1]->geometry(), third = frames[2]->geometry();
    EXPECT_LT(first.bottom(), second.top());  // one below the other
    EXPECT_EQ(first.left(), second.left());
    EXPECT_LT(first.right(), third.left());  // the columns side by side
    EXPECT_EQ(first.top(), third.top());     // each from the top
    EXPECT_LT(second.bottom(), page.height() / 2);
    QLabel* unit = LabelWithText(*frames[1], "pH");
    ASSERT_NE(unit, nullptr);
    EXPECT_LT(low->geometry().right(), unit->geometry().left());

    captions.Apply();
    EXPECT_EQ(frames[1]->title().toStdString(), "Limits");
    EXPECT_EQ(frames[0]->title().toStdString(), "First");
    EXPECT_NE(LabelWithText(*frames[1], "Low limit"), nullptr);
    EXPECT_NE(LabelWithText(*frames[0], "One"), nullptr);
}
