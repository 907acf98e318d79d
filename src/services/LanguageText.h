#pragma once
// Text n of the language in use as the windows take it. Code that works with
// std::string reads LanguageTexts(n) itself; no other file wraps the table.
#include <QString>

#include "platform/QtText.h"
#include "services/LanguageTexts.h"

inline QString LanguageText(int n) { return Q(LanguageTexts(n)); }
