#pragma once
// The main window's question for the program password before a privileged
// instrument command: the start-up password dialog without its "do not ask
// again" box; the day's service code is taken as well.
#include "services/PasswordConfirmation.h"

class PasswordPrompt : public Global::PasswordConfirmation {
public:
    bool Confirm() override;
    // The program's one prompt, installed by the wiring.
    static PasswordPrompt& Instance();
};
