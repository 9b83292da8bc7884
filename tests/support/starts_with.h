// Whether a line begins with a given text: how the tests pick out the commands, comments
// and prompts of a script or dialogue.
#pragma once

#include <string>

bool starts_with(const std::string& text, const std::string& prefix);
