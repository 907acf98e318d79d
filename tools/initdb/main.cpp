// Makes the program folder's Network.mdb from the schema script when it is
// missing, and adds the tables a newer build needs to an existing one. Rows
// already stored are never touched.
#include <fstream>
#include <iostream>
#include <sstream>

#include "platform/Database.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: kv41700-initdb <Network.mdb> <schema.sql>\n";
        return 2;
    }
    std::ifstream in(argv[2], std::ios::binary);
    if (!in) {
        std::cerr << "cannot read " << argv[2] << "\n";
        return 1;
    }
    std::stringstream sql;
    sql << in.rdbuf();
    try {
        Platform::Database::CreateOrUpgrade(argv[1], sql.str());
    } catch (const Platform::DbError& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    return 0;
}
