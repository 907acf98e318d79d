// Every family's options dialog driven by the keyboard alone: the Tab key
// visits the controls of the page shown in the family's order (the display
// delay's and the sample delay's scroll bars among them), then OK, Cancel and
// Help; the arrow and page keys move a scroll bar, and OK stores what they set.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>

#include <functional>
#include <memory>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "BasicDevices.h"
#include "EngineReset.h"
#include "TestSupport.h"
#include "WindowChecks.h"
#include "families/ec/OptionECForm.h"
#include "families/k671/OptionPH671Form.h"
#include "families/k676/OptionPH676Form.h"
#include "families/k880/OptionKV880Form.h"
#include "families/orp/OptionMVForm.h"
#include "families/ph/OptionPHForm.h"
#include "families/qma/OptionQMAForm.h"

namespace {

constexpr int16_t Dev = 4;

using Maker = std::function<std::unique_ptr<OptionsDialogBase>(const std::string& type)>;
template <class D>
Maker Make() {
    return [](const std::string& type) { return std::make_unique<D>(Dev, type); };
}

struct Family {
    const char *name, *type, *variant;
    Maker make;
    // The controls of each page in the order the Tab key visits them, by the
    // words of Control() below; no log page: the family does not show it.
    const char* display;
    const char* log;
    bool delayInMinutes;
};
void PrintTo(const Family& f, std::ostream* os) { *os << f.name; }

QWidget* Control(OptionsDialogBase& d, const std::string& word) {
    if (word == "delay") return d.HScrollDisplaySet;
    if (word == "keypad") return d.CheckKeypad;
    if (word == "refresh") return d.CheckInstrSettingRequest;
    if (word == "refreshDelay") return d.HScrollInstrSetRequest;
    if (word == "manual") return d.CheckSpecialKeypad;
    if (word == "autoLog") return d.CheckGetLog;
    if (word == "sampleDelay") return d.HScrollLogDelay;
    if (word == "samples") return d.TextLogSamples;
    if (word[0] == 'r') return d.DisplayCheck.at(std::stoul(word.substr(1)));
    if (word[0] == 'c') return d.CheckSheetParameter.at(std::stoul(word.substr(1)));
    throw std::invalid_argument(word);
}

// The walk the page's order gives: the tab strip, the listed controls the
// model shows and has enabled, the three buttons.
std::vector<QWidget*> Expected(OptionsDialogBase& d, const char* page) {
    std::vector<QWidget*> out{d.SSTabOptions->tabBar()};
    std::istringstream words(page);
    for (std::string w; words >> w;) {
        QWidget* c = Control(d, w);
        if (c && c->isVisibleTo(&d) && c->isEnabled()) out.push_back(c);
    }
    out.insert(out.end(), d.CmdProgSet.begin(), d.CmdProgSet.end());
    return out;
}

std::string Names(const std::vector<QWidget*>& widgets) {
    std::string out;
    for (const QWidget* w : widgets) out += (out.empty() ? "" : " ") + w->objectName().toStdString();
    return out;
}

// From the tab strip, Tab pressed until the target has the focus.
bool TabTo(QDialog& dialog, QTabWidget* tabs, QWidget* target) {
    tabs->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < 30; ++i) {
        if (QApplication::focusWidget() == target) return true;
        TestSupport::UserKey(&dialog, Qt::Key_Tab);
    }
    return false;
}

// The scroll bar with the focus looks other than once the Tab key has moved
// the focus on, its value the same: the keyboard user sees which control the
// next key moves.
void ExpectFocusMark(QDialog& dialog, QScrollBar& bar) {
    ASSERT_EQ(QApplication::focusWidget(), &bar);
    QApplication::processEvents();
    const QImage focused = bar.grab().toImage();
    const int value = bar.value();
    TestSupport::UserKey(&dialog, Qt::Key_Tab);
    QApplication::processEvents();
    ASSERT_NE(QApplication::focusWidget(), &bar);
    ASSERT_EQ(bar.value(), value);
    EXPECT_NE(bar.grab().toImage(), focused) << bar.objectName().toStdString() << " shows no mark of its focus";
}

class OptionsKeyboard : public ::testing::TestWithParam<Family> {
protected:
    void SetUp() override {
        TestSupport::ResetForDeviceWindows();
        const Family& f = GetParam();
        TestSupport::AddBasicDevice(Dev, 7, f.type, f.variant);
        DeviceRecord& r = Devices[Dev];
        r.LogRequest = -1;  // the sample delay is offered
        r.LogTime = f.delayInMinutes ? 600 : 30;
        r.MaxSamples = 2000;
    }
    void TearDown() override { TestSupport::ResetForDeviceWindows(); }

    TestSupport::TempProgramFolder folder;
    TestSupport::ScopedManualClock clock;
    TestSupport::ScriptedMessageBoxes boxes;
};

const Family Families[] = {
    {"pH", "ZI640", "112", Make<OptionPHForm>(), "delay r0 r1 r2 keypad refresh refreshDelay",
     "c0 c1 c2 c3 c4 c5 c6 c7 c8 c9 autoLog sampleDelay samples", false},
    {"ORP", "UM732", "324", Make<OptionMVForm>(), "delay r0 r1 keypad refresh refreshDelay",
     "c0 c1 c2 c3 c4 c5 c6 c7 c8 autoLog sampleDelay samples", false},
    {"Conductivity", "ZI810", "222", Make<OptionECForm>(), "delay r0 r1 r2 keypad",
     "c0 c1 c9 c2 c3 c4 c5 c6 c7 c8 autoLog sampleDelay samples", false},
    {"KV671", "DI671", "224", Make<OptionPH671Form>(), "delay r0 r1 r2 keypad manual",
     "c0 c1 c2 c3 c4 c5 c6 c7 c8 c9 autoLog sampleDelay samples", false},
    {"KV880", "DO880", "122", Make<OptionKV880Form>(), "delay r0 r1 keypad manual",
     "c0 c1 c2 c3 c4 c5 c6 c7 autoLog sampleDelay samples", false},
    {"KV676", "KV676", "0540", Make<OptionPH676Form>(), "delay r0 r1 r2 keypad", nullptr, false},
    {"Analyzer", "QMA27", "01", Make<OptionQMAForm>(), "delay r0",
     "c0 c1 c2 c3 c4 c5 c6 c7 c8 c9 autoLog sampleDelay samples", true},
};

}  // namespace

TEST_P(OptionsKeyboard, TabReachesEachPagesControlsInOrderAndKeysSetTheScrollBars) {
    const Family& f = GetParam();
    std::unique_ptr<OptionsDialogBase> dialog = f.make(f.type);
    OptionsDialogBase& d = *dialog;
    ASSERT_TRUE(TestSupport::ShowActive(d));
    QTabWidget* tabs = d.SSTabOptions;

    tabs->setCurrentIndex(0);
    QApplication::processEvents();
    const std::vector<QWidget*> walk0 = TestSupport::TabWalk(tabs, tabs);
    EXPECT_EQ(Names(walk0), Names(Expected(d, f.display)));
    // The display delay: one step on with the right arrow, ten with Page Up.
    ASSERT_TRUE(TabTo(d, tabs, d.HScrollDisplaySet)) << "the display delay is out of the Tab key's reach";
    ExpectFocusMark(d, *d.HScrollDisplaySet);
    ASSERT_TRUE(TabTo(d, tabs, d.HScrollDisplaySet));
    const int delay = d.HScrollDisplaySet->value();
    TestSupport::UserKey(&d, Qt::Key_Right);
    TestSupport::UserKey(&d, Qt::Key_PageUp);
    EXPECT_EQ(d.HScrollDisplaySet->value(), delay + 11);
    EXPECT_EQ(d.LabelDelayValue->text().toInt(), delay + 11);

    int sampleDelay = 0;
    if (f.log) {
        tabs->setCurrentIndex(1);
        QApplication::processEvents();
        ASSERT_TRUE(d.HScrollLogDelay->isEnabled()) << "automatic logging on: the sample delay is offered";
        const std::vector<QWidget*> walk1 = TestSupport::TabWalk(tabs, tabs);
        EXPECT_EQ(Names(walk1), Names(Expected(d, f.log)));
        ASSERT_TRUE(TabTo(d, tabs, d.HScrollLogDelay)) << "the sample delay is out of the Tab key's reach";
        ExpectFocusMark(d, *d.HScrollLogDelay);
        ASSERT_TRUE(TabTo(d, tabs, d.HScrollLogDelay));
        sampleDelay = d.HScrollLogDelay->value();
        TestSupport::UserKey(&d, Qt::Key_Right);
        EXPECT_EQ(d.HScrollLogDelay->value(), sampleDelay + 1);
        EXPECT_EQ(d.LabelAutoLogDelay->text().toInt(), sampleDelay + 1);
        TestSupport::UserKey(&d, Qt::Key_Left);
        TestSupport::UserKey(&d, Qt::Key_Right);
        TestSupport::UserKey(&d, Qt::Key_Right);
        EXPECT_EQ(d.HScrollLogDelay->value(), sampleDelay + 2);
    }

    d.CmdProgSetClick(0);
    EXPECT_EQ(Devices[Dev].DisplaySettingTime, delay + 11);
    if (f.log) EXPECT_EQ(Devices[Dev].LogTime, (sampleDelay + 2) * (f.delayInMinutes ? 60 : 1));
    EXPECT_TRUE(boxes.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(EveryFamily, OptionsKeyboard, ::testing::ValuesIn(Families),
                         [](const ::testing::TestParamInfo<Family>& info) { return std::string(info.param.name); });
