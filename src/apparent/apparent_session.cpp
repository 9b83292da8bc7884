/*
 * Defines the single session object through which the apparent-place routines share state.
 */
#include "apparent/apparent_session.h"

ApparentSession apparent_session;
