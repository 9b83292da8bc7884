// Placeholder series: replaced by the generated table.
#include "common/routines.h"

namespace {
const signed char args[] = {-1};
const double tabl[] = {-1};
const double tabb[] = {-1};
const double tabr[] = {-1};
}  // namespace

const sertab plu404 = {9, {0}, 0, args, tabl, tabb, tabr, 1.0, 3652500.0, 1.0};
