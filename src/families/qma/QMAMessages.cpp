/*
 * Keeps the list of active message texts and the place reached in it. LoadTables must come first,
 * as Update takes its texts from those tables; each Update rebuilds the list and corrects the
 * position, the paging calls move it, and Shown turns both into what the window draws.
 */
#include "families/qma/QMAMessages.h"

#include "engine/EngineTypes.h"

void QMAMessages::LoadTables(const std::string& subType) {
    Tables = QMA2XX::BitTextsFor(subType);
    for (std::string& s : QMAMessageList) s.clear();
    lastMessageIndex = 0;
    currentMessageIndex = 1;
}

void QMAMessages::Add(const CommandEntry& word, const std::array<std::string, 16>& texts) {
    const std::string t = word.Value.ToText();
    const size_t n = t.size();
    // The word is a text of binary digits with bit 0 at the right: "101" lists texts[0], then
    // texts[2]. More than 16 digits would run past the table.
    if (n > 16) return;
    for (size_t i = 1; i <= n; ++i)
        if (t[n - i] == '1' && lastMessageIndex < MaxMessages) QMAMessageList[++lastMessageIndex] = texts[i - 1];
}

void QMAMessages::Update(const CommandEntry& mode, const CommandEntry& errors, const CommandEntry& alarms,
                         const CommandEntry& warnings) {
    lastMessageIndex = 0;
    if (mode.Valid != 0 && errors.Valid != 0 && alarms.Valid != 0) {
        Add(errors, Tables.Errors);
        Add(alarms, Tables.Alarms);
        Add(warnings, Tables.Warnings);
    }
    // Texts of an earlier, longer list would otherwise come back when paging.
    for (int k = lastMessageIndex + 1; k <= MaxMessages; ++k) QMAMessageList[static_cast<size_t>(k)].clear();
    // Paging stays where it was if it can: at position 5 a list of 3 moves it to 3, an empty one
    // to 1.
    if (currentMessageIndex > lastMessageIndex) currentMessageIndex = lastMessageIndex > 0 ? lastMessageIndex : 1;
    if (currentMessageIndex < 1) currentMessageIndex = 1;
}

void QMAMessages::Previous() {
    if (currentMessageIndex > 1) --currentMessageIndex;
}

void QMAMessages::Next() {
    if (currentMessageIndex < lastMessageIndex) ++currentMessageIndex;
}

QMAMessages::Line QMAMessages::Shown() const {
    Line line;
    if (lastMessageIndex == 0) {
        line.keepsCaption = false;
        return line;
    }
    line.visible = true;
    const std::string& text = QMAMessageList[static_cast<size_t>(currentMessageIndex)];
    // An active bit without a text shows the line but leaves its old caption and arrows in place.
    if (text.empty()) return line;
    line.keepsCaption = false;
    line.text = text;
    const bool first = currentMessageIndex == 1, last = currentMessageIndex == lastMessageIndex;
    line.earlier = !first;
    line.later = !last;
    return line;
}
