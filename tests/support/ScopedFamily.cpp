/*
 * Swaps a family into the registry for one scope and undoes it on destruction.
 */
#include "ScopedFamily.h"

#include <stdexcept>

namespace TestSupport {

// The name and the earlier family are copied first, before family is moved away and registered
// under that name.
ScopedFamily::ScopedFamily(Registry::FamilyDescriptor family) : name_(family.Name) {
    if (const Registry::FamilyDescriptor* f = Registry::FamilyNamed(name_)) previous_ = *f;
    Registry::RegisterFamily(std::move(family));
}

ScopedFamily::~ScopedFamily() {
    if (previous_)
        Registry::RegisterFamily(std::move(*previous_));
    else
        Registry::UnregisterFamily(name_);
}

Registry::FamilyDescriptor ScopedFamily::Copy(const std::string& name) {
    const Registry::FamilyDescriptor* f = Registry::FamilyNamed(name);
    if (!f) throw std::runtime_error("no family " + name);
    return *f;
}

}  // namespace TestSupport
