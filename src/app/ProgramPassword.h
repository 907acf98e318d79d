#pragma once
// The program password, kept in Network.mdb as a salted, stretched hash
// (PBKDF2-HMAC-SHA256) in the one-row table ProgramPassword, never in the clear;
// and the day's service code, accepted in its place only when the product ini
// turns it on and gives the secret it is derived from.
#include <optional>
#include <string>

#include "platform/Clock.h"

namespace ProgramPassword {

struct Stored {
    std::string Hash;    // hex
    std::string Salt;    // hex
    int Iterations = 0;
    bool Remember = false;
};

// The stored row, or nothing when no program password has been chosen yet.
// Database failures throw Platform::DbError.
std::optional<Stored> Load(const std::string& databasePath);
bool IsChosen(const std::string& databasePath);

// Chooses a new password (fresh salt); keeps nothing of the typed text.
void Store(const std::string& databasePath, const std::string& password, bool remember);
void SetRemember(const std::string& databasePath, bool remember);

// True when typed is the stored password.
bool Verify(const std::string& databasePath, const std::string& typed);

// PBKDF2-HMAC-SHA256 of password with salt (hex), 32 bytes, as hex.
std::string DeriveKey(const std::string& password, const std::string& saltHex, int iterations);

// The service code of a date (the password prompts give the day's local date,
// Platform::Now): HMAC-SHA256 of the eight ASCII digits "YYYYMMDD" keyed with
// the secret's bytes, its first six bytes read as one number with the first
// byte the most significant (big-endian), modulo 1,000,000.
long long ServiceCodeFor(const std::string& secret, const Platform::LocalDateTime& day);

// [Manufacturer] ServiceCode = 1 and a non-empty [Manufacturer] ServiceSecret in the
// product ini turn the daily service code on; otherwise no text is a service code.
// A text that is not a number is never one; a number's fraction is dropped.
bool IsDailyServiceCode(const std::string& typed, const std::string& productIniPath,
                        const Platform::LocalDateTime& today);

// The password dialogs' test: the program password, or the day's service code.
bool Accepts(const std::string& databasePath, const std::string& productIniPath, const std::string& typed);

}  // namespace ProgramPassword
