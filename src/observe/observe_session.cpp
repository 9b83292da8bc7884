/*
 * Defines the single session object that the observing module shares.
 */
#include "observe/observe_session.h"

ObserveSession observe_session;
