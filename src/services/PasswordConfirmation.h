#pragma once
// Asking the operator for the program password before a command that could harm
// an instrument (writing its serial number, clearing its log, sending a typed
// command). The main window installs the question; without one nothing is
// confirmed.
namespace Global {

class PasswordConfirmation {
public:
    virtual ~PasswordConfirmation() = default;
    // True when the operator typed the program password.
    virtual bool Confirm() = 0;
};

// The question in use (null: none; the caller keeps it alive).
void SetPasswordConfirmation(PasswordConfirmation* confirmation);
PasswordConfirmation* CurrentPasswordConfirmation();
// Asks the installed question; false when none is installed.
bool ConfirmProgramPassword();

}  // namespace Global
