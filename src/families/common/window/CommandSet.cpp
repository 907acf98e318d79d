/*
 * Copies a family's rows into one device's entries of the shared CommandTemplates, and looks up a
 * slot by type from the rows alone, without reading those templates.
 */
#include "families/common/window/CommandSet.h"

#include "engine/EngineState.h"

namespace CommandSet {

void Write(int device, std::span<const Row> rows) {
    if (device < 1 || device > MaxDevices) return;
    for (const Row& r : rows) {
        if (r.slot < 1 || r.slot > MaxTemplateEntry) continue;
        CommandTemplate& t = CommandTemplates.at(static_cast<size_t>(device)).at(static_cast<size_t>(r.slot));
        t.Type = r.type;
        t.TimeoutMs = r.timeoutMs;
        t.AnswerLen = r.answerLen;
        t.Mnemonic = r.mnemonic;
        // KeepCode is -1, so that marker itself is never stored as a receiving entry.
        if (r.code != KeepCode) t.Code = r.code;
    }
}

int SlotOf(std::span<const Row> rows, int16_t type) {
    for (const Row& r : rows)
        if (r.type == type) return r.slot;
    // Write skips slot 0, so 0 cannot name a template it filled.
    return 0;
}

}  // namespace CommandSet
