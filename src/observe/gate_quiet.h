// When set, the observing gate decides (rejectalt) but prints nothing. The query tool
// sets it so that its answers stay one line each.
#pragma once

extern bool gate_quiet;
