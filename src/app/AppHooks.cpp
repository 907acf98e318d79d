#include "app/AppHooks.h"

namespace AppHooks {
namespace {

// Work Online as the main window sees it until the communication settings
// plug their own value in.
int16_t workOnline = 0;

Services MakeDefaults() {
    Services d;
    d.GetWorkOnline = [] { return workOnline; };
    d.SetWorkOnline = [](int16_t v) { workOnline = v; };
    return d;
}

}  // namespace

Services& services() {
    static Services s = MakeDefaults();
    return s;
}

void InstallDefaults() { services() = MakeDefaults(); }

std::string Text(int number) {
    const auto& f = services().LanguageText;
    return f ? f(number) : std::string();
}

}  // namespace AppHooks
