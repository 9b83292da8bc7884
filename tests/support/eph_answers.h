// Reading the answers of the query tool kestu-eph: one line of numbers per query.
#pragma once

#include <string>
#include <vector>

// The numbers of one answer line (strtod's forms, "nan" and "inf" included). A word that
// is not a number fails the running test, naming the word and the line.
std::vector<double> numbers_of(const std::string& line);

// The numbers of every line of the answers, as numbers_of reads them.
std::vector<std::vector<double>> number_rows(const std::string& answers);
