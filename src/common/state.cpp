/*
 * Defines the single session object that the header's references bind to.
 */
#include "common/state.h"

SessionState session;
