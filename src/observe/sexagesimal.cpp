/*
 * Turns written places into hours or degrees and back into words. For reading, plain reduces the
 * text to ASCII, tokens_of cuts it into numbers, marks, colons and signs, and read_place picks one
 * of three layouts, checks the ranges and sums the parts in base 60. A Kind constant holds what
 * differs between right ascension and declination, so both share that path. read_words runs
 * read_place on up to three words of a line, longest first, and its Reading result decides whether
 * a shorter try follows. Writing rounds to whole units first and lets three_words split them.
 */
#include "observe/sexagesimal.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// What a reading came to: a place, text that is not one of the forms, or a form whose
// numbers are out of range.
enum class Reading { ok, bad_form, bad_value };

// The kind of place read: its unit, its largest mark and its names in messages.
struct Kind {
    const char* what;   // "right ascension"
    char big;           // 'h' or 'd'
    const char* first;  // "hours" or "degrees"
    double limit;       // 24 (excluded) or 90 (included)
    // Besides allowing a leading sign, this selects how limit is compared: a declination of
    // exactly 90 passes, a right ascension of exactly 24 is refused.
    bool signed_value;
    const char* expected;
};

const Kind kRightAscension{"right ascension",
                           'h',
                           "hours",
                           24.0,
                           false,
                           "expected hours, minutes and seconds as 00h47m33.1s, 00h 47m 33.1s, 00 47 33.1 or "
                           "00:47:33.1, or decimal hours as 0.7925h"};
const Kind kDeclination{"declination",
                        'd',
                        "degrees",
                        90.0,
                        true,
                        "expected degrees, minutes and seconds as -25d17m18s, -25 17 18 or -25:17:18 (marks d, "
                        "°, º, m, ', ’, ′, s, \", ”, ″), or decimal degrees as -25.288d"};

// One piece of the text. The type says which of the other fields carry meaning; the rest keep
// their defaults.
struct Token {
    enum Type { number, unit_mark, colon, sign };
    explicit Token(Type t) : type(t) {}
    Type type;
    char mark = 0;          // h, d, m or s
    bool negative = false;  // a sign
    std::string text;       // a number's digits
    double value = 0.0;
    bool decimal = false;  // the number has a point
};

// The text with its typographic marks and blanks made plain ASCII: false (why set) for a
// byte that has no place in a place.
bool plain(std::string_view text, std::string& out, std::string& why) {
    struct Map {
        const char* utf8;
        char ascii;
    };
    // Each sequence starts with a byte of 0x80 or above, because plain looks here only after
    // dealing with ASCII. None is the beginning of another, so their order does not matter.
    static const Map maps[] = {
        {"\xC2\xB0", 'd'},       // degree sign
        {"\xC2\xBA", 'd'},       // masculine ordinal, written for the degree sign
        {"\xE2\x80\x99", '\''},  // right single quotation mark
        {"\xE2\x80\x98", '\''},  // left single quotation mark
        {"\xE2\x80\xB2", '\''},  // prime
        {"\xE2\x80\x9D", '"'},   // right double quotation mark
        {"\xE2\x80\x9C", '"'},   // left double quotation mark
        {"\xE2\x80\xB3", '"'},   // double prime
        {"\xE2\x88\x92", '-'},   // minus sign
        {"\xC2\xA0", ' '},       // no-break space
    };
    out.clear();
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            if (c == '\t') {
                out.push_back(' ');
            } else if (c < 0x20 || c == 0x7f) {
                why = "a control character";
                return false;
            } else {
                out.push_back(static_cast<char>(c));
            }
            ++i;
            continue;
        }
        bool found = false;
        for (const Map& m : maps) {
            const std::string_view u(m.utf8);
            // substr shortens itself at the end of the text, so a sequence cut off there compares
            // unequal and is refused without reading past the end.
            if (text.substr(i, u.size()) == u) {
                out.push_back(m.ascii);
                i += u.size();
                found = true;
                break;
            }
        }
        if (!found) {
            why = "a character that is not a digit, a mark, a sign or a blank";
            return false;
        }
    }
    // Two single marks are a double one: 00'' for 00".
    std::string joined;
    // Done after the mapping, so that two typographic primes join just as two ASCII apostrophes
    // do. Pairs are taken from the left: three single marks give a double one and then a single
    // one.
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (out[i] == '\'' && i + 1 < out.size() && out[i + 1] == '\'') {
            joined.push_back('"');
            ++i;
        } else {
            joined.push_back(out[i]);
        }
    }
    out = joined;
    return true;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Splits the plain text without judging the order of the pieces, which is left to read_place.
// Blanks produce no token; they only end a number. On failure, out may already hold the tokens
// before the bad character.
bool tokens_of(const std::string& s, std::vector<Token>& out, std::string& why) {
    for (std::size_t i = 0; i < s.size();) {
        const char c = s[i];
        if (c == ' ') {
            ++i;
        } else if (is_digit(c) || c == '.') {
            Token t(Token::number);
            const std::size_t start = i;
            while (i < s.size() && is_digit(s[i])) ++i;
            if (i < s.size() && s[i] == '.') {
                t.decimal = true;
                ++i;
                while (i < s.size() && is_digit(s[i])) ++i;
            }
            t.text = s.substr(start, i - start);
            if (t.text == ".") {
                why = "a point without digits";
                return false;
            }
            t.value = std::strtod(t.text.c_str(), nullptr);  // digits and a point only
            // A second point starts a new number, so 1.2.3 arrives as 1.2 and then .3 with no
            // blank between them and is refused here. In 00 47 the blank before the second number
            // lets it through.
            if (!out.empty() && out.back().type == Token::number && start > 0 && s[start - 1] != ' ') {
                why = "a number runs into the one before it";
                return false;
            }
            out.push_back(t);
        } else if (c == '+' || c == '-') {
            Token t(Token::sign);
            t.negative = c == '-';
            out.push_back(t);
            ++i;
        } else if (c == ':') {
            out.push_back(Token(Token::colon));
            ++i;
        } else {
            char mark = 0;
            switch (c) {
            case 'h':
            case 'H': mark = 'h'; break;
            case 'd':
            case 'D': mark = 'd'; break;
            case 'm':
            case 'M':
            case '\'': mark = 'm'; break;
            case 's':
            case 'S':
            case '"': mark = 's'; break;
            default: break;
            }
            if (!mark) {
                why = std::string("the character '") + c + "'";
                return false;
            }
            Token t(Token::unit_mark);
            t.mark = mark;
            out.push_back(t);
            ++i;
        }
    }
    return true;
}

// Ten significant digits without trailing zeros, so that a limit of 60.0 reads as 60 in a message.
std::string number_text(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.10g", v);
    return buf;
}

// The text for a message: control characters shown as '?'.
std::string shown(std::string_view text) {
    std::string out;
    for (char c : text) out.push_back(static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? '?' : c);
    return out;
}

// Writes value only when it returns ok; otherwise why holds a complete message that starts with
// the quoted text. bad_form means that no layout fits, bad_value that one fits but a number in it
// does not, and read_words relies on the difference.
Reading read_place(std::string_view text, const Kind& kind, double& value, std::string& why) {
    const std::string quoted = std::string(kind.what) + " \"" + shown(text) + "\": ";
    std::string s, detail;
    std::vector<Token> t;
    if (!plain(text, s, detail) || !tokens_of(s, t, detail)) {
        why = quoted + detail + ": " + kind.expected;
        return Reading::bad_form;
    }
    if (t.empty()) {
        why = quoted + "nothing is written: " + kind.expected;
        return Reading::bad_form;
    }
    // The sign is kept apart from the degrees and applied to the finished total, since a zero
    // would lose it: -00 17 56.7 has to stay south.
    bool negative = false;
    std::size_t i = 0;
    if (t[0].type == Token::sign) {
        if (!kind.signed_value) {
            why = quoted + "a right ascension has no sign: " + kind.expected;
            return Reading::bad_form;
        }
        negative = t[0].negative;
        i = 1;
    }
    // This pass refuses any later sign, so the layouts below meet only numbers, colons and marks.
    // A single colon or mark anywhere is enough to choose the layout.
    bool colons = false, marks = false;
    for (std::size_t k = i; k < t.size(); ++k) {
        if (t[k].type == Token::sign) {
            why = quoted + "a sign stands only before the " + kind.first + ": " + kind.expected;
            return Reading::bad_form;
        }
        colons = colons || t[k].type == Token::colon;
        marks = marks || t[k].type == Token::unit_mark;
    }
    if (colons && marks) {
        why = quoted + "colons and marks together: " + kind.expected;
        return Reading::bad_form;
    }

    // The parts, largest first.
    std::vector<const Token*> parts;
    if (colons) {
        // n:n or n:n:n
        for (std::size_t k = i; k < t.size(); ++k) {
            // Counted from after the sign, even places must hold numbers and odd ones colons:
            // 00:47:33.1 has its numbers at 0, 2 and 4.
            const bool want_number = (k - i) % 2 == 0;
            if ((t[k].type == Token::number) != want_number) {
                why = quoted + "expected a number between colons: " + kind.expected;
                return Reading::bad_form;
            }
            // The pointers stay valid because t does not change after tokens_of has filled it.
            if (want_number) parts.push_back(&t[k]);
        }
        // The alternation alone would let a trailing colon pass, as in 00:47:, so the last token
        // is checked as well.
        if (t.back().type != Token::number || parts.size() < 2 || parts.size() > 3) {
            why = quoted + "expected two or three numbers between colons: " + kind.expected;
            return Reading::bad_form;
        }
    } else if (marks) {
        // n big [n m [n s]], the last mark may be left out after a marked part.
        const char order[3] = {kind.big, 'm', 's'};
        std::size_t k = i;
        while (k < t.size()) {
            // The size test also stops a fourth number before it could index past the end of
            // order.
            if (t[k].type != Token::number || parts.size() == 3) {
                why = quoted + "expected a number before each mark, in the order " + std::string(1, kind.big) +
                      " m s: " + kind.expected;
                return Reading::bad_form;
            }
            parts.push_back(&t[k]);
            ++k;
            if (k == t.size()) {
                if (parts.size() == 1) {  // a lone number without its mark
                    why = quoted + kind.expected;
                    return Reading::bad_form;
                }
                break;  // the last part's mark left out
            }
            // The count of parts selects the mark due, so a unit cannot be skipped: in 5h 30s the
            // second number needs m, and the text is refused.
            if (t[k].type != Token::unit_mark || t[k].mark != order[parts.size() - 1]) {
                const std::string wanted(1, order[parts.size() - 1]);
                why = quoted + "expected the mark " + wanted + " after " + t[k - 1].text + ": " + kind.expected;
                return Reading::bad_form;
            }
            ++k;
        }
    } else {
        // With neither colons nor marks, all three numbers are required: 00 47 33.1 is read, 00 47
        // is not.
        for (std::size_t k = i; k < t.size(); ++k) parts.push_back(&t[k]);
        if (parts.size() != 3) {
            why =
                quoted + (parts.size() == 1 ? std::string("a number without a mark: ") : std::string()) + kind.expected;
            return Reading::bad_form;
        }
    }

    // Whole numbers before the last part; each below its limit.
    static const char* const names[3] = {nullptr, "minutes", "seconds"};
    double total = 0.0;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        const Token& p = *parts[k];
        const char* name = k == 0 ? kind.first : names[k];
        // Looks for a written point, not a fraction, so 5.0h 30m is refused too.
        if (p.decimal && k + 1 < parts.size()) {
            why = quoted + "the " + name + ", " + p.text + ", must be a whole number when smaller parts follow";
            return Reading::bad_value;
        }
        const double limit = k == 0 ? kind.limit : 60.0;
        // Only the leading part of a signed kind may equal its limit; 60 minutes or 60 seconds are
        // always too many.
        const bool over = k == 0 && kind.signed_value ? p.value > limit : p.value >= limit;
        if (over) {
            const char* relation = k == 0 && kind.signed_value ? ", are above " : ", are not below ";
            why = quoted + "the " + name + ", " + p.text + relation + number_text(limit);
            return Reading::bad_value;
        }
        // For 5h 34.5m the sum is 5 + 34.5 / 60 = 5.575 hours.
        total += p.value / std::pow(60.0, static_cast<double>(k));
    }
    // Parts that each pass can still add up to too much: 90d 0m 1s has permitted degrees but a
    // total just above 90.
    if (kind.signed_value ? total > kind.limit : total >= kind.limit) {
        why = quoted + number_text(total) + " is beyond " + number_text(kind.limit) + " " + kind.first;
        return Reading::bad_value;
    }
    value = negative ? -total : total;
    why.clear();
    return Reading::ok;
}

// Checks only which characters occur, not their order. read_words uses it to choose between two
// messages, never to accept a value.
bool plain_number(const std::string& word) {
    if (word.empty()) return false;
    for (char c : word)
        if (!is_digit(c) && c != '.' && c != '+' && c != '-') return false;
    return true;
}

// The longest run of words that makes a place wins. For 5h 34.5m -25d17m18s, three words fail on
// the inner sign and two are taken, which leaves the declination to the next call.
std::size_t read_words(const std::vector<std::string>& words, std::size_t at, const Kind& kind, double& value,
                       std::string& why) {
    if (at >= words.size()) {
        why = std::string(kind.what) + ": the line ends before it: " + kind.expected;
        return 0;
    }
    std::string longest_why, one_why;
    const std::size_t most = std::min<std::size_t>(3, words.size() - at);
    // The check above makes most at least 1, so words[at] exists for each try and the unsigned n
    // ends the loop on reaching 0.
    for (std::size_t n = most; n >= 1; --n) {
        std::string text = words[at];
        for (std::size_t k = 1; k < n; ++k) text += " " + words[at + k];
        double v = 0.0;
        std::string w;
        switch (read_place(text, kind, v, w)) {
        case Reading::ok:
            value = v;
            why.clear();
            return n;
        // No shorter try after this: 5h 61m would otherwise be cut down to 5h and accepted as five
        // hours.
        case Reading::bad_value: why = w; return 0;
        case Reading::bad_form:
            // Both messages are kept until the end. For 00 47 xx the three-word one is given, as
            // 00 begins a number form; for a first word such as abc the one-word message leaves
            // out the words after it.
            if (n == most) longest_why = w;
            if (n == 1) one_why = w;
            break;
        }
    }
    // A first word that is a plain number begins the three-number form.
    why = plain_number(words[at]) ? longest_why : one_why;
    return 0;
}

// Whole units of the last decimal shown, split into the three words.
std::string three_words(long long units, long long per_second, int decimals, bool with_sign, bool negative) {
    // Splitting an integer that is already rounded carries correctly, so the seconds never print
    // as 60. With 100 units to a second, 285300 units give 0 hours, 47 minutes and 3300 units,
    // written 00 47 33.00.
    const long long per_minute = 60 * per_second, per_unit = 60 * per_minute;
    const long long whole = units / per_unit;
    const long long minutes = units % per_unit / per_minute;
    const long long rest = units % per_minute;
    char buf[64];
    // The fraction is padded to decimals digits, so per_second must be 10 to that power: 5
    // hundredths print as .05, not .5.
    std::snprintf(buf, sizeof buf, "%s%02lld %02lld %0*lld.%0*lld", with_sign ? (negative ? "-" : "+") : "", whole,
                  minutes, 2, rest / per_second, decimals, rest % per_second);
    return buf;
}

}  // namespace

bool parse_right_ascension(std::string_view text, double& hours, std::string& why) {
    return read_place(text, kRightAscension, hours, why) == Reading::ok;
}

bool parse_declination(std::string_view text, double& degrees, std::string& why) {
    return read_place(text, kDeclination, degrees, why) == Reading::ok;
}

// Adding the result to at gives the first word after the place. A success takes at least one word,
// so 0 can only mean failure.
std::size_t read_right_ascension(const std::vector<std::string>& words, std::size_t at, double& hours,
                                 std::string& why) {
    return read_words(words, at, kRightAscension, hours, why);
}

std::size_t read_declination(const std::vector<std::string>& words, std::size_t at, double& degrees, std::string& why) {
    return read_words(words, at, kDeclination, degrees, why);
}

std::string right_ascension_words(double hours) {
    // An infinity or a NaN has no usable rounding to an integer, so it is written as zero.
    if (!std::isfinite(hours)) hours = 0.0;
    double h = std::fmod(hours, 24.0);
    // fmod keeps the sign of its argument: -1 hour stays -1 here and becomes 23.
    if (h < 0.0) h += 24.0;
    const long long day = 24LL * 3600 * 100;  // hundredths of a second of time
    long long units = std::llround(h * 3600.0 * 100.0);
    // Rounding can reach a full day: 23.9999999 hours gives 8640000 units, which must wrap to 00
    // 00 00.00 and not print as 24.
    if (units >= day) units -= day;
    return three_words(units, 100, 2, false, false);
}

std::string declination_words(double degrees) {
    if (!std::isfinite(degrees)) degrees = 0.0;
    // Clamped before rounding, so units is at most 3240000, exactly 90 degrees.
    const double d = std::fmin(90.0, std::fabs(degrees));
    const long long units = std::llround(d * 3600.0 * 10.0);  // tenths of an arcsecond
    // The sign follows the rounded value: -0.00001 degrees is 0.36 of a unit, rounds to 0 and is
    // written with a plus. It is passed separately because units holds only the magnitude.
    return three_words(units, 10, 1, true, degrees < 0.0 && units > 0);
}
