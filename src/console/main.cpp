// Entry of the console program kestu.
#include "common/routines.h"

int main() { kestu_main(); }
