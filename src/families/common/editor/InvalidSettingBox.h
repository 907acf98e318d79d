#pragma once
// The box a settings editor shows for a value Set cannot store.
#include "platform/MessageBox.h"
#include "services/LanguageTexts.h"

namespace EditorMessages {

// Language text `text`, then the line that asks for a valid value, under the
// editors' own title: the text the graph's point-limit box is titled by is no
// title for a settings editor.
inline void TellInvalidSetting(int text) {
    constexpr int AskValidValue = 723, InvalidSettingTitle = 7957;
    Platform::MsgBox(LanguageTexts(text) + "\r" + LanguageTexts(AskValidValue), Platform::MbCritical | Platform::MbOkOnly,
                     LanguageTexts(InvalidSettingTitle));
}

}  // namespace EditorMessages
