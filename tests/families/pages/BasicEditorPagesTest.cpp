// The basic pH, ORP and conductivity editors of every model whose pages differ,
// each opened beside its device's live view, not connected.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "BasicEditorFixture.h"
#include "PageRecording.h"
#include "families/ec/SetECForm.h"
#include "families/orp/SetMVForm.h"
#include "families/ph/SetPHForm.h"

namespace {

constexpr int Dev = 3;

class BasicEditorPages : public TestSupport::BasicEditorFixture {
protected:
    // The editor of a device of the model whose live view is open.
    template <class Editor>
    void Record(const std::string& family, const std::string& type, const std::string& variant) {
        Start<QWidget>(Dev, type, variant);
        auto editor = std::make_unique<Editor>(Dev);
        PageRecording::Record(family + "-" + type + "-" + variant, *editor);
    }
};

}  // namespace

TEST_F(BasicEditorPages, PHModels) {
    for (const auto& [type, variant] : {std::pair{"ZI640", "222"}, {"ZI640", "423"}, {"ZO642", "523"}, {"ZO642", "112"},
                                        {"UKV51", "222"}})
        Record<SetPHForm>("ph", type, variant);
}

TEST_F(BasicEditorPages, ORPModels) {
    for (const auto& [type, variant] :
         {std::pair{"UM732", "113"}, {"UM732", "323"}, {"UM732", "324"}, {"UM732", "523"}, {"UM730", "112"}})
        Record<SetMVForm>("orp", type, variant);
}

TEST_F(BasicEditorPages, ConductivityModels) {
    for (const auto& [type, variant] : {std::pair{"DA820", "223"}, {"VI815", "224"}, {"ZI810", "222"}, {"UE53_", "212"},
                                        {"DA820", "212"}})
        Record<SetECForm>("ec", type, variant);
}
