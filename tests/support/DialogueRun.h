#pragma once
// A dialogue of the program (Dialogue::Task: the modem's Hayes exchange, the
// cellular unit's log-in) run to its end the way the program runs one, on its
// own, awaited the way a test awaits anything: the shell's events run (the
// test's line moves its clock and resumes the dialogues due) until it ends.
#include <optional>
#include <stdexcept>
#include <utility>

#include "platform/Dialogue.h"
#include "platform/Shell.h"

namespace TestSupport {

template <typename T>
T RunDialogue(Dialogue::Task<T> task) {
    std::optional<T> result;
    bool ended = false;
    auto into = [](Dialogue::Task<T> t, std::optional<T>& out) -> Dialogue::Task<> { out = co_await t; };
    Dialogue::Start(into(std::move(task), result), [&ended] { ended = true; });
    while (!ended) Platform::Shell().WaitForEvents(Platform::PortLookMs);
    if (!result) throw std::logic_error("the dialogue ended without its result: a step failed (see the trace)");
    return std::move(*result);
}

inline void RunDialogue(Dialogue::Task<> task) {
    bool ended = false;
    Dialogue::Start(std::move(task), [&ended] { ended = true; });
    while (!ended) Platform::Shell().WaitForEvents(Platform::PortLookMs);
}

}  // namespace TestSupport
