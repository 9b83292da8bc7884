// Line reading and word scanning for the site file, the observing configuration files,
// the catalogues and the replies. One line is one entry or record. LF, CR LF and a lone
// CR all end a line, and a line that is kept ends with LF whatever it ended with in the
// file. Lines up to max_line_bytes long are read whole; a longer line cannot be read: it
// is dropped up to its line end, and whoever reads it says so. Numbers are decimal: an
// optional sign, digits with at most one decimal point, an optional exponent.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace observe_io {

// The longest line that is read (its line end not counted), bytes.
constexpr std::size_t max_line_bytes = 64 * 1024;
// How far a line too long to read is followed to find its line end, bytes. Input that
// runs on further without one (a device such as /dev/zero, a stream of one endless line)
// is not text at all.
constexpr std::size_t max_run_on_bytes = 256 * max_line_bytes;

// What one read of a line gave.
enum class LineRead {
    line,      // a line, its line end included when there is one
    end,       // nothing at all: the end of the input, or a read error (ferror tells)
    too_long,  // a line longer than max_line_bytes, dropped up to its line end; line empty
    endless,   // no line end within max_run_on_bytes; line empty, the input left mid-line
};

// Reads one line from f into line, its line end included when there is one (always as a
// single LF). Like the C stream functions, the end-of-file indicator of f is set only by
// a read that runs into the end of the file. A NUL byte is kept in the line like any
// other byte.
LineRead read_bounded_line(std::FILE* f, std::string& line);

// The same for readers that take a line holding a NUL byte as unreadable (the
// catalogues): false for LineRead::end; a line too long to read comes back as a single
// NUL byte (with a LF when its line end was found).
bool read_line(std::FILE* f, std::string& line);

// Removes a UTF-8 byte-order mark from the start of text (the first line of a file).
void strip_bom(std::string& text);

// Splits text into words separated by blanks, tabs and line ends.
std::vector<std::string> words(const std::string& text);

// The number of bytes of the decimal number at the start of text[0, n): an optional
// sign, then digits with at most one decimal point and at least one digit, then
// optionally an exponent (e or E, an optional sign, digits). 0 when text does not begin
// with one. Hexadecimal numbers, infinities and NaN are not decimal numbers.
std::size_t decimal_length(const char* text, std::size_t n);

// A decimal number that is the whole of text[0, n), converted to the nearest double:
// false when the text is anything else or the value overflows (a subnormal or 0 from an
// underflow is a number).
bool parse_decimal(const char* text, std::size_t n, double& value);

// Whether a word names an infinity or NaN as the C library would read it (inf, -Infinity,
// nan, nan(1)): such words are refused as not finite rather than as not numbers.
bool names_non_finite(const std::string& word);

// Converts a whole word to a finite double; false when the word is not exactly one
// finite decimal number.
bool to_double(const std::string& word, double& value);

// Converts a whole word to an int; false when it is not exactly one integer in range.
bool to_int(const std::string& word, int& value);

// The leading number of a line: its longest decimal prefix (for scan_int, digits with an
// optional sign). Returns false (value untouched) when the line does not start with a
// number.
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

// The wide encoding that the first line of a file shows, "UTF-16" or "UTF-32": a
// byte-order mark of either, or NUL bytes in the line. nullptr for any other line.
const char* wide_encoding(const std::string& first_line);

// A configuration file of the current directory, read line by line. A missing file is
// not open; a file that exists but cannot be read (no permission, a directory, a read
// error, no line end in max_run_on_bytes) is reported on standard error and ends the
// program with a failure status. A line longer than max_line_bytes is reported and comes
// back empty, without a line end, as a line that holds no value.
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
    // Whether the line last read was too long to be read.
    bool too_long() const { return too_long_; }
    // Reports the line last read on standard error: the file, the line number, its text,
    // why it is wrong and what is used instead.
    void report(const std::string& line, const std::string& why, const std::string& used) const;
    // The same, then the program ends with a failure status.
    [[noreturn]] void fail(const std::string& line, const std::string& why) const;
    // Reports what is wrong with the file as a whole, then ends the program with a
    // failure status.
    [[noreturn]] void fail_file(const std::string& why) const;

private:
    const char* name_;
    std::FILE* f_ = nullptr;
    int number_ = 0;
    bool too_long_ = false;
    // The text of the line last read, for a message.
    std::string text_of(const std::string& line) const;
};

// A number as a message shows it ("%g").
std::string number_text(double v);

// Opens a file for reading as a catalogue: false (errno set) when it cannot be opened or
// is a directory.
std::FILE* open_readable(const char* name);

// Reads replies or queries from a stream that may be a terminal or a pipe, one line per
// call: like read_bounded_line, but without its line end, without waiting for the
// character after a CR, and with a byte-order mark removed from the first line.
class ReplyReader {
public:
    explicit ReplyReader(std::FILE* f) : f_(f) {}
    // LineRead::end when the input ended (or failed: failed() tells) before a new line
    // began.
    LineRead next(std::string& line);
    bool failed() const { return std::ferror(f_) != 0; }
    bool operator==(const ReplyReader&) const = default;

private:
    std::FILE* f_;
    bool after_cr_ = false;  // a LF right after a CR belongs to the same line end
    bool first_ = true;
};

}  // namespace observe_io
