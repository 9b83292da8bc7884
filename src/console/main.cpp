// Entry of the console program kestu.
#include "common/routines.h"
#include "console/arguments.h"

int main(int argc, char** argv) {
    const int status = handle_arguments(argc, argv);
    if (status >= 0) return status;
    kestu_main();
}
