/*
 * Keeps a list of reset functions, each with its source file and kind, and runs those of one kind
 * in a fixed order. Registrations arrive during static initialisation, whose order across source
 * files is not fixed, so each run sorts by folder and path instead of relying on it.
 */
#include "platform/StateRegistry.h"

#include <algorithm>
#include <utility>

namespace ProgramState {

namespace {

struct Entry {
    std::string file;  // from src/
    void (*reset)();
    ResetKind kind;
};

// Filled during static initialisation, so built on first use.
std::vector<Entry>& Entries() {
    // kept across resets: the registrations of the resets themselves, made before main
    static std::vector<Entry> entries;
    return entries;
}

std::string FromSrc(const std::string& path) {
    // The last "src/" counts, so "/home/src/kv/src/app/A.cpp" becomes "app/A.cpp"; a path without
    // one stays whole.
    const size_t at = path.rfind("src/");
    return at == std::string::npos ? path : path.substr(at + 4);
}

std::vector<const Entry*> InOrder(const std::vector<std::string>& folders, ResetKind kind) {
    auto rank = [&](const Entry& e) {
        const std::string folder = e.file.substr(0, e.file.find('/'));
        // A folder that is not listed ranks as folders.size(), one past the last listed one, and
        // so sorts behind them.
        return static_cast<size_t>(std::find(folders.begin(), folders.end(), folder) - folders.begin());
    };
    std::vector<const Entry*> out;
    for (const Entry& e : Entries())
        if (e.kind == kind) out.push_back(&e);
    // Stable, so several resets of one file keep the order in which they were registered.
    std::stable_sort(out.begin(), out.end(), [&](const Entry* a, const Entry* b) {
        return std::pair(rank(*a), a->file) < std::pair(rank(*b), b->file);
    });
    return out;
}

}  // namespace

bool RegisterReset(const char* file, void (*reset)(), ResetKind kind) {
    Entries().push_back({FromSrc(file), reset, kind});
    return true;
}

void RunRegisteredResets(const std::vector<std::string>& folders, ResetKind kind) {
    for (const Entry* e : InOrder(folders, kind)) e->reset();
}

}  // namespace ProgramState
