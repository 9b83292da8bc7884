// Whole-line reading and word scanning for the site file, the observing configuration
// files, the catalogues and the replies. Lines of any length are read whole; one line is
// one entry or record. LF, CR LF and a lone CR all end a line, and a line that is kept
// ends with LF whatever it ended with in the file.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace observe_io {

// Reads one line from f into line, its line end included when there is one (always as a
// single LF). Returns false when nothing at all could be read (the end of the file was
// already reached, or the read failed: ferror tells); line is then empty. Like the C
// stream functions, the end-of-file indicator of f is set only by a read that runs into
// the end of the file. A NUL byte is kept in the line like any other byte.
bool read_line(std::FILE* f, std::string& line);

// Removes a UTF-8 byte-order mark from the start of text (the first line of a file).
void strip_bom(std::string& text);

// Splits text into words separated by blanks, tabs and line ends.
std::vector<std::string> words(const std::string& text);

// Converts a whole word to a finite double; false when the word is not exactly one
// finite number.
bool to_double(const std::string& word, double& value);

// Converts a whole word to an int; false when it is not exactly one integer in range.
bool to_int(const std::string& word, int& value);

// The leading number of a line, as a "%lf" or "%d" scan would take it: the first word's
// longest numeric prefix. Returns false (value untouched) when the line does not start
// with a number.
bool scan_double(const std::string& line, double& value);
bool scan_int(const std::string& line, int& value);

// The value at the start of a configuration line: its first word, which must be wholly a
// number (text after that word is a comment).
enum class Value {
    ok,          // a finite number
    empty,       // the line holds no word
    not_number,  // the first word is not wholly a number (52,5 or a label)
    not_finite,  // the first word is nan or an infinity, or overflows
};
Value first_double(const std::string& line, double& value);
// Integers beyond the range of long long saturate at its ends.
Value first_integer(const std::string& line, long long& value);

// The text of a line for a message: without its line end, with control characters shown
// as '?'.
std::string shown(const std::string& line);

// A configuration file of the current directory, read line by line. A missing file is
// not open; a file that exists but cannot be read (no permission, a directory, a read
// error) is reported on standard error and ends the program with a failure status.
class ConfigFile {
public:
    explicit ConfigFile(const char* name);
    ~ConfigFile();
    ConfigFile(const ConfigFile&) = delete;
    ConfigFile& operator=(const ConfigFile&) = delete;

    bool is_open() const { return f_ != nullptr; }
    const char* name() const { return name_; }
    // Number of the line last read (1 for the first).
    int line_number() const { return number_; }
    // The next line, with its line end; false at the end of the file.
    bool next(std::string& line);
    // Reports the line last read on standard error: the file, the line number, its text,
    // why it is wrong and what is used instead.
    void report(const std::string& line, const std::string& why, const std::string& used) const;
    // The same, then the program ends with a failure status.
    [[noreturn]] void fail(const std::string& line, const std::string& why) const;

private:
    const char* name_;
    std::FILE* f_ = nullptr;
    int number_ = 0;
};

// A number as a message shows it ("%g").
std::string number_text(double v);

// Opens a file for reading as a catalogue: false (errno set) when it cannot be opened or
// is a directory.
std::FILE* open_readable(const char* name);

// Reads replies or queries from a stream that may be a terminal or a pipe, one line per
// call: like read_line, but without its line end, without waiting for the character
// after a CR, and with a byte-order mark removed from the first line.
class ReplyReader {
public:
    explicit ReplyReader(std::FILE* f) : f_(f) {}
    // false when the input ended (or failed: failed() tells) before a new line began.
    bool next(std::string& line);
    bool failed() const { return std::ferror(f_) != 0; }

private:
    std::FILE* f_;
    bool after_cr_ = false;  // a LF right after a CR belongs to the same line end
    bool first_ = true;
};

}  // namespace observe_io
