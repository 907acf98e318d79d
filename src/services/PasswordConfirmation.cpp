/*
 * Keeps one pointer without owning it, so whoever installed the question must install null before
 * destroying it.
 */
#include "services/PasswordConfirmation.h"

namespace Global {

namespace {
PasswordConfirmation* Installed = nullptr;
}  // namespace

void SetPasswordConfirmation(PasswordConfirmation* confirmation) { Installed = confirmation; }
PasswordConfirmation* CurrentPasswordConfirmation() { return Installed; }
bool ConfirmProgramPassword() { return Installed && Installed->Confirm(); }

}  // namespace Global
