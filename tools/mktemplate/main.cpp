// Builds the log workbook template of the program folder from its definition:
//   kv41700-mktemplate data/template.sheets <program folder>/template.xlsx
#include <cstdio>
#include <exception>

#include "logs/LogTemplate.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s DEFINITION OUTPUT.xlsx\n", argv[0]);
        return 2;
    }
    try {
        LogTemplate::Write(argv[1], argv[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", argv[1], e.what());
        return 1;
    }
    return 0;
}
