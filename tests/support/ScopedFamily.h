#pragma once
// A family descriptor registered for the life of the object: a test family of
// its own, or a changed copy of a program family (its windows replaced by test
// windows, say). The family registered under that name before comes back after.
#include <optional>
#include <string>

#include "registry/FamilyDescriptor.h"

namespace TestSupport {

class ScopedFamily {
public:
    explicit ScopedFamily(Registry::FamilyDescriptor family);
    ~ScopedFamily();
    ScopedFamily(const ScopedFamily&) = delete;
    ScopedFamily& operator=(const ScopedFamily&) = delete;

    // A copy of the registered family of that name (throws when there is none).
    static Registry::FamilyDescriptor Copy(const std::string& name);

private:
    std::string name_;
    std::optional<Registry::FamilyDescriptor> previous_;
};

}  // namespace TestSupport
