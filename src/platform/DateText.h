#pragma once
// Dates and times written in the user's regional short form.
#include <string>

#include "platform/Clock.h"

namespace Platform {

// The date part in the short date form of the user's locale (e.g. "15/06/2026");
// empty for a day the calendar does not have.
std::string ShortDateText(const LocalDateTime& t);
// The time part in the short time form of the user's locale (e.g. "09:30").
std::string ShortTimeText(const LocalDateTime& t);

}  // namespace Platform
