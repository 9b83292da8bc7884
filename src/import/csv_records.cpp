/*
 * Picks a separator from the first line, then splits the text into records with one index that
 * moves forward through the bytes. csv_separator supplies the separator that csv_records takes,
 * and both step over a byte-order mark, so each accepts the raw text. Line ends are counted inside
 * quotes too, which keeps line numbers true to the file.
 */
#include "import/csv_records.h"

namespace {

std::string_view without_bom(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    return text;
}

}  // namespace

char csv_separator(std::string_view text) {
    text = without_bom(text);
    int commas = 0, semicolons = 0, tabs = 0;
    bool quoted = false;
    for (char c : text) {
        // A doubled quote flips the state twice and so leaves it as it was; a line end inside
        // quotes does not end the count.
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        if (c == '\n' || c == '\r') break;
        commas += c == ',';
        semicolons += c == ';';
        tabs += c == '\t';
    }
    // Commas win a tie with either of the others and semicolons win a tie with tabs; with nothing
    // counted the answer is a comma.
    if (semicolons > commas && semicolons >= tabs) return ';';
    if (tabs > commas && tabs > semicolons) return '\t';
    return ',';
}

std::vector<CsvRecord> csv_records(std::string_view text, char separator, std::vector<CsvProblem>& problems) {
    text = without_bom(text);
    std::vector<CsvRecord> records;
    std::size_t i = 0;
    const std::size_t n = text.size();
    int line = 1;
    // Steps over a line end at i (CR LF counts once); true when there was one.
    auto line_end = [&](std::size_t& at) {
        if (at < n && text[at] == '\r') {
            ++at;
            if (at < n && text[at] == '\n') ++at;
            ++line;
            return true;
        }
        if (at < n && text[at] == '\n') {
            ++at;
            ++line;
            return true;
        }
        return false;
    };
    while (i < n) {
        CsvRecord rec{line, {}};
        bool any_text = false;
        for (;;) {
            // One field.
            std::string field;
            // j only looks ahead: blanks before a quote are dropped, but an unquoted field is read
            // from i and keeps them. A tab that separates is no blank here, or empty fields would
            // be swallowed.
            std::size_t j = i;
            while (j < n && (text[j] == ' ' || (text[j] == '\t' && separator != '\t'))) ++j;
            if (j < n && text[j] == '"') {
                any_text = true;
                const int opened = line;
                i = j + 1;
                bool closed = false;
                while (i < n) {
                    const char c = text[i];
                    if (c == '"') {
                        if (i + 1 < n && text[i + 1] == '"') {
                            field.push_back('"');
                            i += 2;
                            continue;
                        }
                        ++i;
                        closed = true;
                        break;
                    }
                    if (c == '\r' || c == '\n') {
                        line_end(i);
                        field.push_back('\n');
                        continue;
                    }
                    field.push_back(c);
                    ++i;
                }
                if (!closed)
                    problems.push_back(
                        {opened, "a quoted field opened on this line is not closed before the end of the file"});
                // Anything up to the separator stays with the field.
                while (i < n && text[i] != separator && text[i] != '\r' && text[i] != '\n') field.push_back(text[i++]);
            } else {
                while (i < n && text[i] != separator && text[i] != '\r' && text[i] != '\n') field.push_back(text[i++]);
                if (!field.empty()) any_text = true;
            }
            rec.fields.push_back(std::move(field));
            if (i < n && text[i] == separator) {
                // A separator promises another field: "a," leaves i at n, and the next turn still
                // adds an empty second field.
                any_text = true;
                ++i;
                continue;
            }
            break;
        }
        line_end(i);
        if (any_text) records.push_back(std::move(rec));
    }
    return records;
}
