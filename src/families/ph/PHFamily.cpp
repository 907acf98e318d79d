#include "families/ph/PHFamily.h"

#include "families/ph/DevPH.h"
#include "registry/ModelCatalogue.h"

namespace PHFamily {

void Register() {
    Registry::RegisterFamilyWindow(ModelFamily::BasicPH, [] { return new DevPH; });
}

bool IsFamilyCode(const std::string& code) { return code == "ZI640" || code == "ZO642" || code == "UKV51"; }

}  // namespace PHFamily
