#pragma once
// Message boxes. Styles and answers keep the classic numbers: the button set in
// the low bits, the icon in 16/32/48/64, the default button in 256/512.
// The program shows Qt boxes; tests install a service that scripts the answers.
#include <optional>
#include <string>

namespace Platform {

enum MsgStyle : int {
    MbOkOnly = 0, MbOkCancel = 1, MbAbortRetryIgnore = 2, MbYesNoCancel = 3, MbYesNo = 4, MbRetryCancel = 5,
    MbCritical = 16, MbQuestion = 32, MbExclamation = 48, MbInformation = 64,
    MbDefaultButton1 = 0, MbDefaultButton2 = 256, MbDefaultButton3 = 512,
};

enum MsgAnswer : int { IdOk = 1, IdCancel = 2, IdAbort = 3, IdRetry = 4, IdIgnore = 5, IdYes = 6, IdNo = 7 };

class MessageBoxService {
public:
    virtual ~MessageBoxService() = default;
    virtual int Show(const std::string& prompt, int style, const std::string& title) = 0;
    // The input box: a prompt, a title and an answer proposed; the text typed
    // on OK, nothing on Cancel. The default is the Qt box.
    virtual std::optional<std::string> Input(const std::string& prompt, const std::string& title,
                                             const std::string& proposed);
};

// The answer a box gives when its default button is taken.
int DefaultAnswer(int style);

// The service in use (Qt boxes unless a test installed another); never null.
MessageBoxService& MessageBoxes();
void SetMessageBoxService(MessageBoxService* service);  // null restores the Qt boxes

inline int MsgBox(const std::string& prompt, int style = MbOkOnly, const std::string& title = {}) {
    return MessageBoxes().Show(prompt, style, title);
}

inline std::optional<std::string> InputBox(const std::string& prompt, const std::string& title = {},
                                           const std::string& proposed = {}) {
    return MessageBoxes().Input(prompt, title, proposed);
}

// While one of these lives, the program's boxes that only inform (one button)
// are shown without waiting for the operator: the call returns that button's
// answer at once and the box stays up, application-modal, until it is closed.
// The engine's timer ticks hold one, so that a message raised inside a tick
// never stops the ticks that follow. A box that asks a question still waits.
class ScopedNonBlockingBoxes {
public:
    ScopedNonBlockingBoxes();
    ~ScopedNonBlockingBoxes();
    ScopedNonBlockingBoxes(const ScopedNonBlockingBoxes&) = delete;
    ScopedNonBlockingBoxes& operator=(const ScopedNonBlockingBoxes&) = delete;
    // True while any scope lives.
    static bool Active();
};

}  // namespace Platform
