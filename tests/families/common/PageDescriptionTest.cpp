// A settings editor's page described as columns of frames: the frames made in
// the page with their rows, a column's frames one below the other from the
// top, the columns side by side, and the captions that take a language text
// given it when the texts load while the others keep their design text.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QWidget>

#include <string>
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

// Rows that stand in the page's own column, a holder the editor makes (rows
// without a frame, a table) and a frame, one below the other in that order;
// only the frame is given back as a group box. Without room under the last the
// frames share the column's height.
TEST(PageDescription, RowsWithoutAFrameStandInThePageOrInTheHolderTheEditorMakes) {
    QWidget page;
    QLineEdit *onPage = nullptr, *inHolder = nullptr;
    QWidget* holder = nullptr;
    const auto edit = [](QLineEdit*& kept) -> Part {
        return {[&kept](QWidget* p) -> QWidget* { return kept = new QLineEdit(p); }};
    };
    const Page description{
        .columns = {{{.rows = {{.caption = Text("On the page"), .field = edit(onPage)}}, .onPage = true},
                     {.lay = Lay::Column,
                      .rows = {{.field = edit(inHolder)}},
                      .make = [&holder](QWidget* p) { return holder = new QWidget(p); }},
                     {.name = "LastFrame", .title = "Last", .rows = {{.field = Text("last")}}}}},
        .roomUnder = false};
    const std::vector<QGroupBox*> frames = BuildPage(&page, description);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0], nullptr);
    EXPECT_EQ(frames[1], nullptr);
    ASSERT_NE(frames[2], nullptr);
    EXPECT_EQ(frames[2]->objectName().toStdString(), "LastFrame");
    ASSERT_TRUE(onPage && inHolder && holder);
    EXPECT_EQ(onPage->parentWidget(), &page);
    EXPECT_EQ(holder->parentWidget(), &page);
    EXPECT_EQ(inHolder->parentWidget(), holder);

    page.resize(400, 600);
    page.show();
    QApplication::processEvents();
    EXPECT_LT(onPage->geometry().bottom(), holder->geometry().top());
    EXPECT_LT(holder->geometry().bottom(), frames[2]->geometry().top());
    EXPECT_GT(frames[2]->geometry().bottom(), page.height() / 2);  // no room left under it
}

// The identification frame's value labels are kept in the members their lines
// name, each named after its member; a line that names no member is made but
// not kept, and the members of lines the frame lacks stay null.
TEST(IdentificationLabels, EachValueLabelIsKeptInItsMember) {
    LanguageTexts[211] = "Kind:";
    QWidget page;
    Captions captions;
    IdentificationLabels labels;
    std::vector<LabelLine> lines(IdentificationLines().begin(), IdentificationLines().end());
    lines.push_back({.captionName = "OtherLabel", .caption = "Other:", .valueName = "LabelOther"});
    QGroupBox* frame = TopFrame(&page, {.name = IdentificationFrame, .rows = labels.Rows(lines)}, &captions);
    const std::pair<QLabel*, const char*> kept[] = {{labels.LabelType, "LabelType"},
                                                    {labels.LabelModel, "LabelModel"},
                                                    {labels.LabelFirmware, "LabelFirmware"},
                                                    {labels.LabelFactoryID, "LabelFactoryID"},
                                                    {labels.LabelInstrID, "LabelInstrID"}};
    for (const auto& [label, name] : kept) {
        ASSERT_NE(label, nullptr) << name;
        EXPECT_EQ(label->objectName().toStdString(), name);
        EXPECT_EQ(label->parentWidget(), frame);
        EXPECT_EQ(label->text().toStdString(), "-");
    }
    EXPECT_EQ(labels.LabelSerialNoID, nullptr);
    const QLabel* other = frame->findChild<QLabel*>("LabelOther");
    ASSERT_NE(other, nullptr);
    for (const auto& [label, name] : kept) EXPECT_NE(label, other) << name;

    captions.Apply();
    EXPECT_NE(LabelWithText(*frame, "Kind:"), nullptr);
    EXPECT_NE(LabelWithText(*frame, "Other:"), nullptr);  // no language text: its design text stays
}

// A frame and a fixed label line say where the editor keeps their control: the
// frame's group box (standing in a column, or nested as a row of another
// frame) and the line's value and caption labels are there once made, each
// under its own name; a line that says nothing is made and kept nowhere.
TEST(PageDescription, FramesAndLabelLinesAreKeptWhereTheySay) {
    QWidget page;
    QGroupBox *outer = nullptr, *inner = nullptr;
    QLabel *date = nullptr, *time = nullptr, *timeCaption = nullptr;
    const LabelLine lines[] = {KeptAs(date, {"DateCaption", "Date :", 0, "DateValue"}),
                               {"PointCaption", "Point :", 0, "PointValue"},
                               CaptionKeptAs(timeCaption, KeptAs(time, {"TimeCaption", "Time :", 0, "TimeValue"}))};
    BuildPage(&page,
              {.columns = {{KeptAs(outer, {.name = "OuterFrame",
                                           .rows = {{.field = Nested(KeptAs(inner, {.name = "InnerFrame",
                                                                                    .rows = LabelRows(lines)}))}}})}}});
    ASSERT_NE(outer, nullptr);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(outer->objectName().toStdString(), "OuterFrame");
    EXPECT_EQ(inner->objectName().toStdString(), "InnerFrame");
    EXPECT_EQ(inner->parentWidget(), outer);
    const std::pair<QLabel*, const char*> kept[] = {
        {date, "DateValue"}, {time, "TimeValue"}, {timeCaption, "TimeCaption"}};
    for (const auto& [label, name] : kept) {
        ASSERT_NE(label, nullptr) << name;
        EXPECT_EQ(label->objectName().toStdString(), name);
        EXPECT_EQ(label->parentWidget(), inner);
    }
    const QLabel* point = inner->findChild<QLabel*>("PointValue");
    ASSERT_NE(point, nullptr);
    EXPECT_NE(point, date);
    EXPECT_NE(point, time);
}

// Fields alone in a grid stand in the cells their rows name, in the order the
// rows make them; a page with room after its columns leaves its frame as wide
// as it asks to be at the left, even when a field inside would grow (a value
// box), while without it the frames share the page's width.
TEST(PageDescription, GridCellsByColumnAndRoomAfterTheColumns) {
    std::vector<QLineEdit*> boxes;
    const auto box = [&boxes]() -> Part {
        return {[&boxes](QWidget* p) -> QWidget* { return boxes.emplace_back(new QLineEdit(p)); }};
    };
    std::vector<Row> cells;
    for (int line = 0; line < 2; ++line)
        for (int column = 0; column < 3; ++column) cells.push_back({.field = box(), .line = line, .column = column});
    for (bool roomRight : {true, false}) {
        boxes.clear();
        QWidget page;
        QGroupBox* grid = nullptr;
        BuildPage(&page, {.columns = {{KeptAs(grid, {.name = "Cells", .lay = Lay::Grid, .rows = cells})}},
                          .roomRight = roomRight});
        ASSERT_NE(grid, nullptr);
        ASSERT_EQ(boxes.size(), 6u);
        auto* layout = static_cast<QGridLayout*>(grid->layout());
        for (size_t i = 0; i < boxes.size(); ++i) {
            int line = -1, column = -1, lines = 0, columns = 0;
            layout->getItemPosition(layout->indexOf(boxes[i]), &line, &column, &lines, &columns);
            EXPECT_EQ(line, static_cast<int>(i / 3)) << i;
            EXPECT_EQ(column, static_cast<int>(i % 3)) << i;
        }
        page.resize(1200, 400);
        page.show();
        QApplication::processEvents();
        if (roomRight) {
            EXPECT_EQ(grid->width(), grid->sizeHint().width());
            EXPECT_LT(grid->geometry().right(), page.width() / 2);
        } else {
            EXPECT_GT(grid->geometry().right(), page.width() * 9 / 10);
        }
    }
}

// Every place a caption stands (a frame, a label, a button, a page's tab, a
// grid's column, a caption joined of two texts and a tail, a fixed head before
// a text) takes its language text; one whose text, or second text, the
// language lacks shows the caption it was made with, never a blank or half a
// caption; and texts loaded anew caption every control again.
TEST(Captions, ATextTheLanguageLacksLeavesTheDesignCaption) {
    QWidget page;
    Captions captions;
    auto* frame = captions.Add(new QGroupBox("Limits", &page), 911);
    auto* label = captions.Add(new QLabel("Low", &page), 912);
    auto* button = captions.Add(new QPushButton("&Set", &page), 913);
    auto* tabs = new QTabWidget(&page);
    captions.AddTab(tabs, tabs->addTab(new QWidget, "&General"), 914);
    auto* grid = new QTableWidget(1, 1, &page);
    grid->setHorizontalHeaderItem(0, new QTableWidgetItem("Value"));
    captions.AddColumn(grid, 0, 915);
    auto* joined = captions.Add(new QLabel("Relay Mode 2", &page), 916, 917, " 2");
    auto* unit = captions.AddAfter(new QLabel("%/s", &page), "%/", 918);
    const auto shown = [&] {
        captions.Apply();
        return std::vector<std::string>{frame->title().toStdString(),  label->text().toStdString(),
                                        button->text().toStdString(), tabs->tabText(0).toStdString(),
                                        grid->horizontalHeaderItem(0)->text().toStdString(),
                                        joined->text().toStdString(), unit->text().toStdString()};
    };
    const std::vector<std::string> design{"Limits", "Low", "&Set", "&General", "Value", "Relay Mode 2", "%/s"};
    const auto load = [](const std::string& mark) {
        for (int n = 911; n <= 918; ++n) LanguageTexts[n] = "t" + std::to_string(n) + mark;
    };

    load("");
    const std::vector<std::string> texts{"t911", "t912", "t913", "t914", "t915", "t916 t917 2", "%/t918"};
    EXPECT_EQ(shown(), texts);

    struct Case {
        const char* language;
        std::vector<int> lacking;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"lacking every text", {911, 912, 913, 914, 915, 916, 917, 918}, design},
        {"lacking the button's and the tab's",
         {913, 914},
         {"t911", "t912", "&Set", "&General", "t915", "t916 t917 2", "%/t918"}},
        {"lacking a joined caption's second text",
         {917},
         {"t911", "t912", "t913", "t914", "t915", "Relay Mode 2", "%/t918"}},
    };
    const std::vector<std::string> anew{"t911'", "t912'", "t913'", "t914'", "t915'", "t916' t917' 2", "%/t918'"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        load("");
        for (int n : c.lacking) LanguageTexts[n].clear();
        EXPECT_EQ(shown(), c.expected);
        load("'");
        EXPECT_EQ(shown(), anew) << "texts loaded anew caption every control again";
    }
}
