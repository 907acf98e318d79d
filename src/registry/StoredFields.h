#pragma once
// Reading the registry's tables the strict way: a column without a value, or a
// number too large for its field, is an error (DbError), as it is for a typed
// field of the program. Yes/no columns read as -1 / 0.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Database.h"

namespace Registry {

// Network.mdb of the program folder; throws DbError when it cannot be opened.
std::unique_ptr<Platform::Database> OpenNetworkDatabase();

int16_t ReadInt16(const Platform::Recordset& rs, const std::string& column);
int32_t ReadInt32(const Platform::Recordset& rs, const std::string& column);
int16_t ReadFlag(const Platform::Recordset& rs, const std::string& column);
std::string ReadText(const Platform::Recordset& rs, const std::string& column);

}  // namespace Registry
