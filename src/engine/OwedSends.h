#pragma once
// The sends on the line that still owe an answer (DeviceLinkTable::Owed):
// what kind of answer each can still take, and their windows' end. The link
// objects' own bookkeeping of them (taking a late answer against them,
// counting lone refusals, owing and forgetting) is in OwedSends.cpp.
#include <cstdint>
#include <string>

#include "engine/SerialClass.h"

namespace OwedSends {

inline bool IsLoneAnswer(const std::string& answer) { return answer.size() == 1; }
// Whether an answer of this shape can be the owed send's: an identification
// text answers an identification, a lone acknowledge no data request, data no
// key, password or set; a lone refusal or cancel any but an identification.
bool CanAnswer(const OwedSend& owed, const std::string& answer, bool identificationText);
// Whether a lone answer (06h, 15h or 18h) can be the owed send's.
bool OwesLoneAnswer(const OwedSend& owed);
// Forgets the owed sends whose window ended before now.
void ExpireOwed(int64_t now);

}  // namespace OwedSends
