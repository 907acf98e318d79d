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

#include "WidgetRecording.h"
#include "families/common/editor/SettingsEditorFrame.h"

namespace PageRecording {

void Record(const std::string& setUp, SettingsEditorFrame& editor) {
    SCOPED_TRACE(setUp);
    editor.show();
    QApplication::processEvents();
    std::string text;
    for (int page = 0; page < editor.SSTabDevice->count(); ++page) {
        editor.SSTabDevice->setCurrentIndex(page);
        QApplication::processEvents();
        text += "== page " + std::to_string(page) + "\n" + TestSupport::RecordWidgets(editor) + "== focus chain\n" +
                TestSupport::RecordFocusChain(editor);
    }
    editor.hide();
    QApplication::processEvents();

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

    if (const char* folder = std::getenv("KV_EDITOR_RECORDING")) {
        std::ofstream out(std::string(folder) + "/" + setUp + ".txt");
        out << text;
        ASSERT_TRUE(out.good()) << "cannot write the recording into " << folder;
    }
}

}  // namespace PageRecording
