// Entry of the console program kestu.
#include <cstdio>
#include <string>

#include "common/routines.h"
#include "common/script_file.h"
#include "console/arguments.h"
#include "observe/chart_file.h"

int main(int argc, char** argv) {
    const int status = handle_arguments(argc, argv);
    if (status >= 0) return status;
    if (!script_path.empty()) {
        std::string error;
        if (!script_file_open(script_path, error)) {
            std::fprintf(stderr, "kestu: cannot open the script file %s: %s\n", script_path.c_str(), error.c_str());
            return 1;
        }
    }
    if (!chart_path.empty()) {
        std::string error;
        if (!chart_file_open(chart_path, error)) {
            std::fprintf(stderr, "kestu: cannot open the chart file %s: %s\n", chart_path.c_str(), error.c_str());
            return 1;
        }
    }
    kestu_main();
}
