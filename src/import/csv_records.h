// Comma-separated text as the planners and spreadsheets write it: records of fields, a
// field in double quotes when it holds the separator, a quote or a line end, a quote
// inside one written twice. Pure functions.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct CsvRecord {
    int line;                         // the line the record starts on, 1 for the first
    std::vector<std::string> fields;  // unquoted, the blanks around them kept
};

struct CsvProblem {
    int line;
    std::string why;
};

// The separator of a file from its first line: a comma, or a semicolon or a tab when the
// line holds more of those than commas (outside quotes), as spreadsheets set to a decimal
// comma write them.
char csv_separator(std::string_view text);

// The records of text. A field is quoted when its first character other than blanks is a
// double quote; it runs to the next quote that is not doubled, and may hold separators
// and line ends (kept as LF). Text after the closing quote, up to the separator, is kept
// after the field's text. A byte-order mark may start the text; LF, CR LF and CR end
// lines; lines with no text at all are skipped. A quote left open at the end of the text
// is a problem; the field then holds the rest of the text.
std::vector<CsvRecord> csv_records(std::string_view text, char separator, std::vector<CsvProblem>& problems);
