/*
 * Turns answer text into rows of doubles, one row per line, split at white space.
 */
#include "support/eph_answers.h"

#include <cstdlib>
#include <sstream>

#include <gtest/gtest.h>

#include "support/test_support.h"

std::vector<double> numbers_of(const std::string& line) {
    std::vector<double> out;
    std::istringstream in(line);
    std::string w;
    while (in >> w) {
        char* end = nullptr;
        const double v = std::strtod(w.c_str(), &end);
        // strtod must use up the whole word: "1.5x" fails the test, but 1.5 is still stored, so
        // later numbers keep their column.
        EXPECT_TRUE(end != w.c_str() && *end == '\0') << "not a number: " << w << " in '" << line << "'";
        out.push_back(v);
    }
    return out;
}

std::vector<std::vector<double>> number_rows(const std::string& answers) {
    std::vector<std::vector<double>> rows;
    for (const std::string& line : lines_of(answers)) rows.push_back(numbers_of(line));
    return rows;
}
