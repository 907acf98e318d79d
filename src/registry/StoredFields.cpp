/*
 * Turns recordset columns into typed values in steps: Present rejects null, WholeNumber yields 64
 * bits from text or number, and Ranged narrows the result. The checks made here raise DbError
 * naming the column.
 */
#include "registry/StoredFields.h"

#include <cerrno>
#include <cstdlib>
#include <limits>

#include "platform/ProgramFolder.h"
#include "platform/TextHelpers.h"

namespace Registry {
namespace {

const Platform::DbValue& Present(const Platform::Recordset& rs, const std::string& column) {
    const Platform::DbValue& v = rs.Field(column);
    if (v.IsNull()) throw Platform::DbError("column " + column + " has no value");
    return v;
}

int64_t WholeNumber(const Platform::DbValue& v, const std::string& column) {
    if (v.IsText()) {
        const std::string t = TextHelpers::Trim(v.ToText(), " ");
        char* end = nullptr;
        // strtoll sets errno on overflow but does not reset it on success, so an old error would
        // otherwise reject a good number.
        errno = 0;
        long long n = std::strtoll(t.c_str(), &end, 10);
        // Empty text needs its own test, since strtoll would give 0 for it; "12a" fails because
        // end stops at the "a".
        if (t.empty() || *end != '\0' || errno != 0) throw Platform::DbError("column " + column + " is not a number");
        return n;
    }
    return v.ToInt();
}

template <typename T>
T Ranged(int64_t n, const std::string& column) {
    // The test runs in 64 bits before the cast: 40000 fits int32_t but is refused for int16_t
    // instead of wrapping.
    if (n < std::numeric_limits<T>::min() || n > std::numeric_limits<T>::max())
        throw Platform::DbError("value of column " + column + " too large for its field");
    return static_cast<T>(n);
}

}  // namespace

std::unique_ptr<Platform::Database> OpenNetworkDatabase() {
    return Platform::Database::Open(Platform::ProgramFile("Network.mdb"));
}

int16_t ReadInt16(const Platform::Recordset& rs, const std::string& column) {
    return Ranged<int16_t>(WholeNumber(Present(rs, column), column), column);
}

int32_t ReadInt32(const Platform::Recordset& rs, const std::string& column) {
    return Ranged<int32_t>(WholeNumber(Present(rs, column), column), column);
}

int16_t ReadFlag(const Platform::Recordset& rs, const std::string& column) {
    // Any nonzero number counts as yes, so 1 and -1 both read as -1.
    return WholeNumber(Present(rs, column), column) != 0 ? -1 : 0;
}

std::string ReadText(const Platform::Recordset& rs, const std::string& column) {
    return Present(rs, column).ToText();
}

}  // namespace Registry
