#include "families/qma/QMA2XX/QMABitTexts.h"

#include "engine/Variant.h"
#include "services/LanguageTexts.h"

namespace QMA2XX {

int SubTypeNumber(const std::string& subType) {
    const auto n = ParseNumber(subType);
    return n ? static_cast<int>(*n) : 0;
}

BitTexts BitTextsFor(const std::string& subType) {
    const int s = SubTypeNumber(subType);
    BitTexts t;
    for (int k = 0; k < 16; ++k) {
        t.Errors[k] = k <= 6 ? LanguageTexts(4775 + k) : "E" + std::to_string(k - 6);
        if (k == 0)
            t.Alarms[k] = LanguageTexts(5020 + s);
        else if (k == 1)
            t.Alarms[k] = LanguageTexts(5023 + s);
        else
            t.Alarms[k] = k <= 7 ? LanguageTexts(4785 + k) : "A" + std::to_string(k - 7);
        t.Warnings[k] = k == 1 ? LanguageTexts(4997 + s) + " " + LanguageTexts(4796) : LanguageTexts(4795 + k);
    }
    return t;
}

}  // namespace QMA2XX
