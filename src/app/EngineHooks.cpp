#include "app/EngineHooks.h"

namespace EngineHooks {

Engine& engine() {
    static Engine e;
    return e;
}

Links& links() {
    static Links l;
    return l;
}

LinkState& linkState() {
    static LinkState s;
    return s;
}

void Reset() {
    engine() = Engine{};
    links() = Links{};
    linkState() = LinkState{};
}

int CommMode() { return engine().CommMode ? engine().CommMode() : 0; }

}  // namespace EngineHooks
