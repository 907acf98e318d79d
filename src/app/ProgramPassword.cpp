/*
 * Decides whether a typed text opens the program and keeps the data that decision needs. Store
 * derives a hash from the password and a random salt and writes both with the iteration count;
 * Verify reads them back through Load, repeats the derivation and compares. Accepts tries that
 * first and turns to the day's code only when it fails. Every database call opens the file anew
 * through OpenDb, so no state is held between calls.
 */
#include "app/ProgramPassword.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QRandomGenerator>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/Database.h"
#include "platform/Ini.h"
#include "platform/TextHelpers.h"

namespace ProgramPassword {
namespace {

constexpr int kIterations = 60000;

const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS ProgramPassword ("
    " Id INTEGER PRIMARY KEY CHECK (Id = 1),"
    " Hash TEXT NOT NULL, Salt TEXT NOT NULL, Iterations INTEGER NOT NULL,"
    " Remember INTEGER NOT NULL DEFAULT 0)";

std::unique_ptr<Platform::Database> OpenDb(const std::string& path) {
    auto db = Platform::Database::Open(path);
    // Creating the table on every open lets Load query a database that has never held a password
    // and find no rows instead of failing.
    db->Execute(kCreateTable);
    return db;
}

struct HmacKey {
    QByteArray ipad, opad;
    explicit HmacKey(QByteArray key) {
        // HMAC works on a 64-byte key block: a 65-byte key is first hashed to 32 bytes and then
        // padded with 32 zeros, while a 10-byte key just gets 54 zeros. Both pads are kept so that
        // the many Mac calls in DeriveKey need not rebuild them.
        if (key.size() > 64) key = QCryptographicHash::hash(key, QCryptographicHash::Sha256);
        key.resize(64, '\0');
        ipad = key;
        opad = key;
        for (int i = 0; i < 64; ++i) {
            ipad[i] = static_cast<char>(ipad[i] ^ 0x36);
            opad[i] = static_cast<char>(opad[i] ^ 0x5c);
        }
    }
    QByteArray Mac(const QByteArray& message) const {
        QCryptographicHash inner(QCryptographicHash::Sha256);
        inner.addData(ipad);
        inner.addData(message);
        QCryptographicHash outer(QCryptographicHash::Sha256);
        outer.addData(opad);
        outer.addData(inner.result());
        return outer.result();
    }
};

bool SameText(const std::string& a, const std::string& b) {
    // Compares without leaving a timing trace of where the texts differ.
    if (a.size() != b.size()) return false;
    // Gathers the differing bits of all positions, so one mismatch anywhere leaves it non-zero and
    // the loop has no early exit.
    unsigned char diff = 0;
    for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

std::string ReadIni(const std::string& file, const char* section, const char* key) {
    std::string out;
    Platform::ReadProfileString(file, section, key, "", out, 255);
    return out;
}

}  // namespace

std::string DeriveKey(const std::string& password, const std::string& saltHex, int iterations) {
    const HmacKey key(QByteArray::fromStdString(password));
    QByteArray block = QByteArray::fromHex(QByteArray::fromStdString(saltHex));
    // The big-endian block number 1 follows the salt. One SHA-256 block already gives the 32 bytes
    // wanted, so no block 2 is computed.
    block.append(QByteArray("\x00\x00\x00\x01", 4));
    QByteArray u = key.Mac(block);
    QByteArray t = u;
    // Starts at 1 because the first round is already in u and t; a count of 3 therefore runs the
    // loop twice.
    for (int i = 1; i < iterations; ++i) {
        u = key.Mac(u);
        for (int j = 0; j < t.size(); ++j) t[j] = static_cast<char>(t[j] ^ u[j]);
    }
    return t.toHex().toStdString();
}

std::optional<Stored> Load(const std::string& databasePath) {
    auto db = OpenDb(databasePath);
    auto rows = db->Query("SELECT Hash, Salt, Iterations, Remember FROM ProgramPassword WHERE Id = 1");
    // A row with an empty hash counts as no password chosen, just like a missing row.
    if (rows.empty() || rows[0][0].ToText().empty()) return std::nullopt;
    Stored s;
    s.Hash = rows[0][0].ToText();
    s.Salt = rows[0][1].ToText();
    s.Iterations = static_cast<int>(rows[0][2].ToInt());
    s.Remember = rows[0][3].ToInt() != 0;
    return s;
}

bool IsChosen(const std::string& databasePath) { return Load(databasePath).has_value(); }

void Store(const std::string& databasePath, const std::string& password, bool remember) {
    QByteArray salt(16, '\0');
    // Four 32-bit values fill exactly the 16 bytes of salt; a longer salt needs a larger count
    // here.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), 4);
    const std::string saltHex = salt.toHex().toStdString();
    const std::string hash = DeriveKey(password, saltHex, kIterations);
    auto db = OpenDb(databasePath);
    // The fixed Id of 1 makes this replace the earlier row, so the old hash and salt go together.
    db->Execute("INSERT OR REPLACE INTO ProgramPassword (Id, Hash, Salt, Iterations, Remember)"
                " VALUES (1, ?, ?, ?, ?)",
                {hash, saltHex, kIterations, remember ? -1 : 0});
}

void SetRemember(const std::string& databasePath, bool remember) {
    auto db = OpenDb(databasePath);
    // With no password stored yet this matches no row and changes nothing.
    db->Execute("UPDATE ProgramPassword SET Remember = ? WHERE Id = 1", {remember ? -1 : 0});
}

bool Verify(const std::string& databasePath, const std::string& typed) {
    auto stored = Load(databasePath);
    // The stored count is used, not kIterations, so raising the constant leaves existing passwords
    // valid. A count of zero or less is refused, since DeriveKey would treat it as 1.
    if (!stored || stored->Iterations <= 0) return false;
    return SameText(DeriveKey(typed, stored->Salt, stored->Iterations), stored->Hash);
}

long long ServiceCodeFor(const std::string& secret, const Platform::LocalDateTime& day) {
    char date[16];
    std::snprintf(date, sizeof date, "%04d%02d%02d", day.year, day.month, day.day);
    const QByteArray mac = HmacKey(QByteArray::fromStdString(secret)).Mac(QByteArray(date));
    unsigned long long n = 0;
    // Six bytes give at most 48 bits, which n holds without overflow. Bytes 00 00 00 0F 42 41 make
    // 1,000,001, so the code is 1.
    for (int i = 0; i < 6; ++i) n = (n << 8) | static_cast<unsigned char>(mac[i]);
    return static_cast<long long>(n % 1000000ULL);
}

bool IsDailyServiceCode(const std::string& typed, const std::string& productIniPath,
                        const Platform::LocalDateTime& today) {
    if (ReadIni(productIniPath, "Manufacturer", "ServiceCode") != "1") return false;
    const std::string secret = ReadIni(productIniPath, "Manufacturer", "ServiceSecret");
    if (secret.empty()) return false;
    const std::string text = TextHelpers::Trim(typed, " \t");
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || *end != '\0' || errno == ERANGE || !std::isfinite(value)) return false;
    if (text.find_first_of("xXpPnN") != std::string::npos) return false;  // hex, inf, nan forms
    // The comparison is numeric: "000042" and "42.9" both give 42, and "1e3" gives 1000.
    const double whole = std::trunc(value);
    // The upper bound keeps the cast to long long in range.
    if (whole < 0 || whole > 1e15) return false;
    return static_cast<long long>(whole) == ServiceCodeFor(secret, today);
}

bool Accepts(const std::string& databasePath, const std::string& productIniPath, const std::string& typed) {
    if (Verify(databasePath, typed)) return true;
    return IsDailyServiceCode(typed, productIniPath, Platform::Now());
}

}  // namespace ProgramPassword
