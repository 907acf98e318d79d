#include "PageRecording.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QKeyEvent>

#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "WidgetRecording.h"
#include "families/common/editor/SettingsEditorFrame.h"

namespace PageRecording {

namespace {

std::string KeptFile(const std::string& setUp) {
    return std::string(KV_SOURCE_DIR) + "/tests/families/pages/recordings/" + setUp + ".txt";
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    ASSERT_TRUE(out.good()) << "cannot write " << path;
}

// The first line where two recordings part, with its number.
std::string FirstDifference(const std::string& kept, const std::string& now) {
    std::istringstream a(kept), b(now);
    std::string x, y;
    for (int line = 1;; ++line) {
        const bool moreA = static_cast<bool>(std::getline(a, x)), moreB = static_cast<bool>(std::getline(b, y));
        if (!moreA && !moreB) return "the same lines";
        if (!moreA || !moreB || x != y)
            return "line " + std::to_string(line) + "\n  kept: " + (moreA ? x : "(end)") + "\n  now:  " +
                   (moreB ? y : "(end)");
    }
}

// Every page in turn, its widgets and its Tab order.
std::string RecordPages(SettingsEditorFrame& editor) {
    std::string text;
    for (int page = 0; page < editor.SSTabDevice->count(); ++page) {
        editor.SSTabDevice->setCurrentIndex(page);
        QApplication::processEvents();
        text += "== page " + std::to_string(page) + "\n" + TestSupport::RecordWidgets(editor) + "== focus chain\n" +
                TestSupport::RecordFocusChain(editor);
    }
    return text;
}

// The window once as it opens, then the Tab order of each page: a page shown
// changes nothing in the window but the order (the editor's own rule), and the
// recording kept stays a tenth of the size.
std::string RecordKept(SettingsEditorFrame& editor) {
    editor.SSTabDevice->setCurrentIndex(0);
    QApplication::processEvents();
    std::string text = "== window\n" + TestSupport::RecordWidgets(editor, TestSupport::Geometry::Left);
    for (int page = 0; page < editor.SSTabDevice->count(); ++page) {
        editor.SSTabDevice->setCurrentIndex(page);
        QApplication::processEvents();
        text += "== focus chain of page " + std::to_string(page) + "\n" + TestSupport::RecordFocusChain(editor);
    }
    return text;
}

void ExpectNamesOnce(const SettingsEditorFrame& editor) {
    std::map<QString, int> names;
    for (const QWidget* w : editor.findChildren<QWidget*>()) {
        // The inner parts of Qt's own widgets carry Qt's names.
        const QWidget* owner = w->parentWidget();
        if (qobject_cast<const QTabBar*>(owner) || qobject_cast<const QAbstractSpinBox*>(owner) ||
            qobject_cast<const QComboBox*>(owner) || w->objectName().startsWith("qt_"))
            continue;
        if (!w->objectName().isEmpty()) ++names[w->objectName()];
    }
    for (const auto& [name, count] : names) EXPECT_EQ(count, 1) << name.toStdString();
}

// Something the operator can read or use: a control, a caption, a table.
bool ShowsSomething(const QWidget& page) {
    for (const QWidget* w : page.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&page)) continue;
        if (const auto* label = qobject_cast<const QLabel*>(w); label && !label->text().trimmed().isEmpty()) return true;
        if (const auto* frame = qobject_cast<const QGroupBox*>(w); frame && !frame->title().trimmed().isEmpty())
            return true;
        if (qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QComboBox*>(w) ||
            qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
            qobject_cast<const QAbstractItemView*>(w))
            return true;
    }
    return false;
}

// Ctrl+Tab from the first page, as the operator presses it in the page shown:
// every page it stops on has its tab and something on it, and it goes round
// every page that has a tab.
void ExpectCtrlTabWalksTheShownPages(SettingsEditorFrame& editor) {
    QTabWidget& tabs = *editor.SSTabDevice;
    std::set<int> withTab;
    for (int page = 0; page < tabs.count(); ++page)
        if (tabs.isTabVisible(page)) withTab.insert(page);
    ASSERT_FALSE(withTab.empty());
    tabs.setCurrentIndex(*withTab.begin());
    QApplication::processEvents();
    std::set<int> reached;
    for (size_t press = 0; press < withTab.size(); ++press) {
        QKeyEvent ctrlTab(QEvent::KeyPress, Qt::Key_Tab, Qt::ControlModifier);
        QApplication::sendEvent(tabs.currentWidget(), &ctrlTab);  // passed up to the tab control
        QApplication::processEvents();
        const int page = tabs.currentIndex();
        SCOPED_TRACE("Ctrl+Tab to page " + std::to_string(page));
        EXPECT_TRUE(tabs.isTabVisible(page)) << "a page without its tab";
        ASSERT_NE(tabs.currentWidget(), nullptr);
        EXPECT_TRUE(tabs.currentWidget()->isVisible());
        EXPECT_TRUE(ShowsSomething(*tabs.currentWidget())) << "a blank page";
        reached.insert(page);
    }
    EXPECT_EQ(reached, withTab) << "Ctrl+Tab goes round the pages with a tab";
    EXPECT_EQ(tabs.currentIndex(), *withTab.begin()) << "and comes back to the first";
}

// The key after a single "&" of a caption, in lower case; none without one.
std::optional<QChar> Mnemonic(const QString& text) {
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        return text[i + 1].toLower();
    }
    return std::nullopt;
}

// On every page, the Alt keys of the buttons in view and of the page tabs: no
// two share one (Alt+S would press whichever Qt finds first).
void ExpectMnemonicsOnce(SettingsEditorFrame& editor) {
    QTabWidget& tabs = *editor.SSTabDevice;
    for (int page = 0; page < tabs.count(); ++page) {
        if (!tabs.isTabVisible(page)) continue;
        tabs.setCurrentIndex(page);
        QApplication::processEvents();
        std::map<QChar, QString> owners;
        const auto take = [&](const QString& text) {
            const std::optional<QChar> key = Mnemonic(text);
            if (!key) return;
            const auto [at, fresh] = owners.emplace(*key, text);
            EXPECT_TRUE(fresh) << "page " << page << ": \"" << text.toStdString() << "\" and \""
                               << at->second.toStdString() << "\" share Alt+" << QString(*key).toStdString();
        };
        for (int t = 0; t < tabs.count(); ++t)
            if (tabs.isTabVisible(t)) take(tabs.tabText(t));
        for (const QAbstractButton* b : editor.findChildren<QAbstractButton*>())
            if (b->isVisible()) take(b->text());
    }
}

}  // namespace

void Record(const std::string& setUp, SettingsEditorFrame& editor) {
    SCOPED_TRACE(setUp);
    editor.show();
    QApplication::processEvents();
    const std::string whole = RecordPages(editor);
    const std::string kept = RecordKept(editor);
    ExpectCtrlTabWalksTheShownPages(editor);
    ExpectMnemonicsOnce(editor);
    editor.hide();
    QApplication::processEvents();

    ExpectNamesOnce(editor);
    // Every editor's pages carry captions from the texts: a page strip of
    // empty tabs means the texts were not there to record.
    for (int page = 0; page < editor.SSTabDevice->count(); ++page)
        EXPECT_FALSE(editor.SSTabDevice->tabText(page).isEmpty()) << "page " << page << " has no caption";

    if (const char* update = std::getenv("KV_EDITOR_RECORDING_UPDATE"); update && *update)
        WriteFile(KeptFile(setUp), kept);
    if (const char* folder = std::getenv("KV_EDITOR_RECORDING")) WriteFile(std::string(folder) + "/" + setUp + ".txt", whole);
    const std::string before = ReadFile(KeptFile(setUp));
    ASSERT_FALSE(before.empty()) << "no recording kept in " << KeptFile(setUp);
    EXPECT_TRUE(before == kept) << "the editor records otherwise than " << KeptFile(setUp) << ": first at "
                                << FirstDifference(before, kept);
}

}  // namespace PageRecording
