// The KV 671 and KV 880 editors of every variant, measure mode and firmware
// whose pages differ, with the settings read as the tables start them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "EngineReset.h"
#include "PageRecording.h"
#include "families/k671/K671Fixture.h"
#include "families/k671/SetPH671Form.h"
#include "families/k880/K880Fixture.h"
#include "families/k880/SetKV880Form.h"

namespace {

// Records the editors of two device families, one set-up at a time, through PageRecording::Record.
// Each pass resets the fixture, loads the texts, makes the device and answers its measure mode
// before the editor is built, so that the editor opens on that mode's settings.
class K671EditorPages : public K671Test::K671Fixture {};
class K880EditorPages : public K880Test::K880Fixture {};

}  // namespace

TEST_F(K671EditorPages, VariantsModesAndFirmware) {
    struct Case {
        const char *type, *variant, *firmware;
        int mode;
    };
    for (const Case& c : {Case{"DI671", "224", "31", 0}, Case{"DI671", "224", "31", 1}, Case{"DI671", "910", "20", 0},
                          Case{"DI671", "523", "31", 0}, Case{"FKV55", "124", "30", 1}}) {
        ResetAll();
        TestSupport::LoadEnglishTexts();
        Make(c.type, c.variant, c.firmware);
        AnswerMode(c.mode);
        auto editor = std::make_unique<SetPH671Form>(K671Test::Dev);
        // The mode has to be in the name: DI671 224 with firmware 31 runs in modes 0 and 1, and
        // both would otherwise share one kept recording.
        PageRecording::Record(std::string("k671-") + c.type + "-" + c.variant + "-" + c.firmware + "-mode" +
                                  std::to_string(c.mode),
                              *editor);
    }
}

TEST_F(K880EditorPages, VariantsAndModes) {
    struct Case {
        const char* variant;
        int mode;
    };
    for (const Case& c : {Case{"924", 0}, Case{"924", 1}, Case{"822", 0}, Case{"910", 0}}) {
        // The previous pass's editor went out of scope at the end of its loop body, so none is
        // open during the reset.
        ResetAll();
        TestSupport::LoadEnglishTexts();
        Make(c.variant);
        AnswerMode(c.mode);
        auto editor = std::make_unique<SetKV880Form>(K880Test::Dev);
        PageRecording::Record(std::string("k880-") + c.variant + "-mode" + std::to_string(c.mode), *editor);
    }
}
