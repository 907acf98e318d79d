// The analyzer editor of every group, sub type and firmware whose pages
// differ, and the KV 676 editor of both variants.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "EngineReset.h"
#include "PageRecording.h"
#include "families/k676/K676Fixture.h"
#include "families/k676/SetPH676Form.h"
#include "families/qma/QMAFixture.h"
#include "families/qma/SetQMAForm.h"

namespace {

// Opens an editor for each device set-up and hands it to PageRecording::Record, which compares it
// with the recording kept under the set-up's name. The state is reset, the texts loaded and the
// device made before the editor is built.
class AnalyzerEditorPages : public QMATest::Fixture {};
class K676EditorPages : public K676Test::K676Fixture {};

}  // namespace

TEST_F(AnalyzerEditorPages, GroupsSubTypesAndFirmware) {
    struct Case {
        const char *type, *sub, *version, *cls;
    };
    for (const Case& c : {Case{"QMA26", "1", "1.3a", "1.3"}, Case{"QMA27", "0", "1.0b", "1.0b"},
                          Case{"QMA27", "2", "1.2e", "1.2x"}, Case{"QMA28", "0", "1.1A", "1.1A"},
                          Case{"QMA29", "0", "1.3a", "1.3"}}) {
        // One fixture object serves all cases, so the reset belongs in the loop. The previous
        // editor is already destroyed by then.
        TestSupport::ResetEngineState();
        TestSupport::LoadEnglishTexts();
        Analyzer(c.type, c.sub, c.version, c.cls);
        auto editor = std::make_unique<SetQMAForm>(QMATest::Dev);
        // The name carries the firmware but not its class, as in qma-QMA27-2-1.2e.
        PageRecording::Record(std::string("qma-") + c.type + "-" + c.sub + "-" + c.version, *editor);
    }
}

TEST_F(K676EditorPages, Variants) {
    for (const char* variant : {"0540", "0320"}) {
        ResetAll();
        TestSupport::LoadEnglishTexts();
        Make(variant);
        auto editor = std::make_unique<SetPH676Form>(K676Test::Dev);
        PageRecording::Record(std::string("k676-") + variant, *editor);
    }
}
