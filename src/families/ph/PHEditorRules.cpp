/*
 * Takes the pH editor's set-up from the chosen variant row and turns the basic save order into
 * steps that also name each field's page.
 */
#include "families/ph/PHEditorRules.h"

#include "families/ph/PHCode.h"

namespace PHEditorRules {

EditorSetup SetupFor(const std::string& typeCode, const std::string& variantCode) {
    return Basic::EditorSetupOf(PHCode::Family(), PHCode::ChooseVariant(typeCode, variantCode));
}

std::vector<SaveStep> SaveSteps() {
    std::vector<SaveStep> steps;
    for (const Basic::FieldRow* r : Basic::SaveOrder()) steps.push_back({r->field, r->kind, r->refusal, Basic::PageOf(*r)});
    return steps;
}

}  // namespace PHEditorRules
