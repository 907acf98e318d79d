#include "PageRecording.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QTabBar>
#include <QTabWidget>

#include <cstdlib>
#include <fstream>
#include <map>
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

}  // namespace

void Record(const std::string& setUp, SettingsEditorFrame& editor) {
    SCOPED_TRACE(setUp);
    editor.show();
    QApplication::processEvents();
    const std::string whole = RecordPages(editor);
    const std::string kept = RecordKept(editor);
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
