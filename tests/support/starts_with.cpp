/*
 * Leaves the test to std::string; an empty prefix matches any text.
 */
#include "support/starts_with.h"

bool starts_with(const std::string& text, const std::string& prefix) { return text.starts_with(prefix); }
