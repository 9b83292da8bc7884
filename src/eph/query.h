// Query registry of the query tool kestu-eph. Each query file registers its queries with a
// static QueryRegistrar; a query takes the words after its name and returns the numbers of
// its answer, or throws QueryError with the reason. A query of events gives an event that
// does not happen as NaN, which the tool prints as "none"; any other query's NaN is "nan".
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

struct QueryError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

using QueryArgs = std::vector<std::string>;
using QueryFn = std::function<std::vector<double>(const QueryArgs&)>;

enum class AnswerForm { numbers, events };

// usage: the query's words; answer: the numbers of its answer, with their units.
struct QueryRegistrar {
    QueryRegistrar(const char* name, const char* usage, QueryFn fn, const char* answer,
                   AnswerForm form = AnswerForm::numbers);
};

// Argument helpers: exact word count, and a number that must convert completely.
void expect_args(const QueryArgs& args, std::size_t n, const char* usage);
double number_arg(const QueryArgs& args, std::size_t i);
