// Entry of the console program kestu.
#include <cstdio>
#include <cstring>
#include <string>

#include "common/routines.h"
#include "common/script_file.h"

int main(int argc, char** argv) {
    std::string script_path;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if ((std::strcmp(a, "--script") == 0 || std::strcmp(a, "-o") == 0) && i + 1 < argc) {
            script_path = argv[++i];
        } else {
            std::fprintf(stderr, "usage: kestu [--script FILE]\n");
            return 2;
        }
    }
    if (!script_path.empty()) {
        std::string error;
        if (!script_file_open(script_path, error)) {
            std::fprintf(stderr, "kestu: cannot open the script file %s: %s\n", script_path.c_str(),
                         error.c_str());
            return 1;
        }
    }
    kestu_main();
}
