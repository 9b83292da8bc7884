/*
 * Turns a planner's CSV text into catalogue lines. read_target_list splits the text, maps the
 * normalised column names to field indexes, and tells the planner from which columns are there;
 * each later record is then read through a Row, and its fields become words by way of safe_word,
 * catalogue_class and the sexagesimal functions. A fault in the column names ends the reading at
 * once, while a fault in a row drops only that row, so good lines can come out together with a
 * false result.
 */
#include "import/target_list.h"

#include <cstdio>
#include <map>
#include <vector>

#include "common/decimal_number.h"
#include "import/csv_records.h"
#include "observe/sexagesimal.h"

namespace {

// Changes ASCII letters only, whatever the locale, so the bytes of UTF-8 characters pass through
// untouched.
std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool blank_byte(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The result is a view into the caller's bytes, which must outlive it.
std::string_view trimmed(std::string_view s) {
    // Blanks, and no-break spaces (C2 A0), at either end.
    for (;;) {
        if (!s.empty() && blank_byte(s.front()))
            s.remove_prefix(1);
        else if (s.substr(0, 2) == "\xC2\xA0")
            s.remove_prefix(2);
        else
            break;
    }
    for (;;) {
        if (!s.empty() && blank_byte(s.back()))
            s.remove_suffix(1);
        else if (s.size() >= 2 && s.substr(s.size() - 2) == "\xC2\xA0")
            s.remove_suffix(2);
        else
            break;
    }
    return s;
}

// A column name as it is compared: trimmed, in lower case, inner blanks one blank.
std::string column_key(std::string_view name) {
    std::string out;
    bool gap = false;
    for (char c : lower(trimmed(name))) {
        if (blank_byte(c)) {
            gap = true;
            continue;
        }
        // A gap is written only when another character follows it, so two blanks or a line end
        // inside a quoted column name compare as one blank.
        if (gap && !out.empty()) out.push_back(' ');
        gap = false;
        out.push_back(c);
    }
    return out;
}

bool contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

// The fields of one row by column; a column the row is too short for is blank.
class Row {
public:
    // Keeps references only, so the column map and the record must outlive the Row.
    Row(const std::map<std::string, std::size_t>& columns, const CsvRecord& r) : columns_(columns), r_(r) {}
    // The trimmed field of the first of the names that is a column; empty otherwise.
    std::string_view get(const std::vector<const char*>& names) const {
        for (const char* name : names) {
            const auto it = columns_.find(name);
            if (it == columns_.end()) continue;
            // The first name that is a column decides: a short row gives an empty field here and
            // the later names are not tried.
            if (it->second >= r_.fields.size()) return {};
            return trimmed(r_.fields[it->second]);
        }
        return {};
    }
    // csv_records keeps a line such as ",,," because it holds separators; this test lets the
    // caller pass over it without a problem.
    bool blank() const {
        for (const std::string& f : r_.fields)
            if (!trimmed(f).empty()) return false;
        return true;
    }

private:
    const std::map<std::string, std::size_t>& columns_;
    const CsvRecord& r_;
};

// The first entry of a list such as "NGC 224, UGC 454, PGC 2557".
std::string_view first_entry(std::string_view list) {
    // With no comma or semicolon, end is npos and substr takes the whole list.
    const std::size_t end = list.find_first_of(",;");
    return trimmed(list.substr(0, end));
}

// A magnitude field: a decimal number, perhaps followed by a blank and a remark ("8.4
// (B)"). Blank, "-" and "n/a" are no magnitude.
enum class Magnitude { given, none, unreadable };
// Expects trimmed text, since the number is what stands before the first blank: "8.4 (B)" has its
// gap at 3 and "8.4" is parsed. mag is not touched when the answer is none.
Magnitude magnitude_of(std::string_view text, double& mag) {
    const std::string key = lower(text);
    if (key.empty() || key == "-" || key == "--" || key == "n/a" || key == "na") return Magnitude::none;
    const std::size_t gap = text.find(' ');
    if (decimal_number(text.substr(0, gap), mag)) return Magnitude::given;
    return Magnitude::unreadable;
}

// %g writes up to six significant digits and no trailing zeros: 3.44 stays "3.44" and 10.0 becomes
// "10".
std::string number_word(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

}  // namespace

std::string safe_word(std::string_view text) {
    std::string out;
    bool pending = false;  // a run of unsafe characters waits to be written as '_'
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Unsigned, so that bytes of 0x80 and above do not fall under the control character test
        // and UTF-8 names are kept.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        bool unsafe = c < 0x20 || c == 0x7f || c == ' ' || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' ||
                      c == '"' || c == '<' || c == '>' || c == '|';
        if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xA0) {
            unsafe = true;  // a no-break space
            ++i;
        }
        if (unsafe) {
            // Nothing is pending while out is empty, which drops a leading run; a trailing run is
            // never written because only a following safe character writes the '_'. " M 31/"
            // becomes "M_31".
            pending = !out.empty();
            continue;
        }
        if (pending) out.push_back('_');
        pending = false;
        out.push_back(static_cast<char>(c));
    }
    if (!out.empty() && out[0] == '-') out.insert(out.begin(), '_');
    return out;
}

// The order of the tests matters, as the first match wins: "planetary nebula" must be met before
// "nebula", "galaxy cluster" before "cluster", and "double star" or "star cluster" before "star".
std::string catalogue_class(std::string_view type) {
    const std::string t = lower(trimmed(type));
    if (contains(t, "planetary")) return "PN";
    if (contains(t, "galax")) return "GX";
    if (contains(t, "globular")) return "GC";
    if (contains(t, "open") && contains(t, "cluster")) return "OC";
    if (contains(t, "supernova") || contains(t, "remnant") || t == "snr") return "NR";
    if (contains(t, "reflection")) return "RN";
    if (contains(t, "dark")) return "DN";
    if (contains(t, "emission") || contains(t, "hii") || contains(t, "h ii") || contains(t, "h-ii")) return "EN";
    if (contains(t, "nebula")) return "NB";
    if (contains(t, "cluster") || contains(t, "asterism")) return "CL";
    if (contains(t, "double") || contains(t, "multiple") || contains(t, "binary")) return "SD";
    if (contains(t, "star")) return "S";
    return "X";
}

bool read_target_list(std::string_view csv, TargetList& out) {
    out = TargetList{};
    std::vector<CsvProblem> csv_problems;
    const std::vector<CsvRecord> records = csv_records(csv, csv_separator(csv), csv_problems);
    // These go in first and make the result false, though the records are still read.
    for (const CsvProblem& p : csv_problems) out.problems.push_back({p.line, p.why});
    if (records.empty()) {
        out.problems.push_back({1, "the file holds no line of column names"});
        return false;
    }

    std::map<std::string, std::size_t> columns;
    // emplace keeps the first index when two columns have the same name.
    for (std::size_t k = 0; k < records[0].fields.size(); ++k) columns.emplace(column_key(records[0].fields[k]), k);
    auto has = [&](const char* name) { return columns.count(name) > 0; };
    const bool telescopius = has("catalogue entry") || has("familiar name");
    const bool scheduler = !telescopius && has("name") && has("ra") && has("dec");
    // Can be more than 1, since empty lines before the column names are skipped but counted.
    const int header_line = records[0].line;
    if (!telescopius && !scheduler) {
        out.problems.push_back({header_line,
                                "the column names are neither Telescopius's (Catalogue Entry, Familiar Name, Right "
                                "Ascension (J2000), Declination (J2000), ...) nor Target Scheduler's (Type, Name, Ra, "
                                "Dec, ...)"});
        return false;
    }
    out.form = telescopius ? TargetListForm::telescopius : TargetListForm::target_scheduler;
    using Names = std::vector<const char*>;
    // Names must be written as column_key makes them, lower case with single blanks; the earlier
    // one is preferred when both are columns.
    const Names ra_names = telescopius ? Names{"right ascension (j2000)", "right ascension"} : Names{"ra"};
    const Names dec_names = telescopius ? Names{"declination (j2000)", "declination"} : Names{"dec"};
    bool have_ra = false, have_dec = false;
    for (const char* n : ra_names) have_ra = have_ra || has(n);
    for (const char* n : dec_names) have_dec = have_dec || has(n);
    // Only a Telescopius list can fail here, because the scheduler form was recognised by having
    // both columns.
    if (!have_ra || !have_dec) {
        out.problems.push_back({header_line, std::string("the column of the ") +
                                                 (!have_ra ? "right ascension" : "declination") +
                                                 " is missing: Telescopius names it " +
                                                 (!have_ra ? "Right Ascension (J2000)" : "Declination (J2000)")});
        return false;
    }

    int without_magnitude = 0;
    for (std::size_t k = 1; k < records.size(); ++k) {
        const Row row(columns, records[k]);
        const int line = records[k].line;
        if (row.blank()) continue;

        std::string name, designation;
        if (telescopius) {
            const std::string entry = safe_word(row.get({"catalogue entry"}));
            const std::string familiar = safe_word(row.get({"familiar name"}));
            const std::string alternative = safe_word(first_entry(row.get({"alternative entries"})));
            // With entry "M 31", familiar name "Andromeda Galaxy" and alternatives "NGC 224, UGC
            // 454", the name is M_31 and the designation NGC_224. Were the first alternative also
            // "M 31", the designation would be Andromeda_Galaxy.
            name = !entry.empty() ? entry : !familiar.empty() ? familiar : alternative;
            designation = alternative != name && !alternative.empty() ? alternative
                          : familiar != name && !familiar.empty()     ? familiar
                                                                      : "-";
        } else {
            name = safe_word(row.get({"name"}));
            designation = "-";
        }
        // Also met when the text held only characters that safe_word drops.
        if (name.empty()) {
            out.problems.push_back({line, telescopius ? "no name: the Catalogue Entry, Familiar Name and Alternative "
                                                        "Entries are all blank"
                                                      : "no name: the Name is blank"});
            continue;
        }

        double ra = 0, dec = 0;
        std::string why;
        if (!parse_right_ascension(row.get(ra_names), ra, why)) {
            out.problems.push_back({line, name + ": " + why});
            continue;
        }
        if (!parse_declination(row.get(dec_names), dec, why)) {
            out.problems.push_back({line, name + ": " + why});
            continue;
        }

        double mag = 0.0;
        const std::string_view mag_text = row.get({"magnitude"});
        switch (magnitude_of(mag_text, mag)) {
        case Magnitude::given: break;
        case Magnitude::none:
            mag = 0.0;
            // No later check drops the row, so this count equals the lines written with a
            // filled-in magnitude.
            ++without_magnitude;
            break;
        case Magnitude::unreadable:
            out.problems.push_back(
                {line, name + ": the magnitude \"" + std::string(mag_text) + "\" is not a decimal number"});
            // Inside the switch, continue still goes on to the next row, while break goes on to
            // write the line.
            continue;
        }
        std::string constellation = safe_word(row.get({"constellation"}));
        if (constellation.empty()) constellation = "-";

        out.lines.push_back(name + " " + designation + " " + catalogue_class(row.get({"type"})) + " " +
                            right_ascension_words(ra) + " " + declination_words(dec) + " " + constellation + " " +
                            number_word(mag));
    }
    // A note does not affect the result, unlike a problem.
    if (without_magnitude > 0)
        out.notes.push_back(std::to_string(without_magnitude) + (without_magnitude == 1 ? " target" : " targets") +
                            " without a magnitude written with magnitude 0, which no magnitude limit drops");
    return out.problems.empty();
}
