#include "common/svg_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// The length of the well-formed UTF-8 sequence at the start of s[0, n) (1 to 4 bytes), or,
// when the bytes there do not form one, minus the length of its longest well-formed
// beginning (at least 1): those bytes make one replacement character, as the Unicode
// standard counts them.
int utf8_length(const unsigned char* s, std::size_t n) {
    const unsigned char c = s[0];
    if (c < 0x80) return 1;
    int length = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // the range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;  // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;  // nothing beyond U+10FFFF
    } else {
        return -1;
    }
    for (int k = 1; k < length; ++k) {
        const bool in_range =
            static_cast<std::size_t>(k) < n && s[k] >= (k == 1 ? lo : 0x80) && s[k] <= (k == 1 ? hi : 0xBF);
        if (!in_range) return -k;
    }
    return length;
}

}  // namespace

std::string xml_escape(const std::string& text) {
    std::string s;
    s.reserve(text.size());
    xml_escape_to(s, text);
    return s;
}

void xml_escape_to(std::string& s, const std::string& text) {
    static const char replacement[] = "\xEF\xBF\xBD";  // U+FFFD
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        const int length = utf8_length(bytes + i, text.size() - i);
        if (length < 0) {  // not UTF-8 (a Latin-1 name): replaced
            s += replacement;
            i += static_cast<std::size_t>(-length);
            continue;
        }
        if (length > 1) {
            // U+FFFE and U+FFFF are no characters of XML either.
            const bool nonchar = length == 3 && bytes[i] == 0xEF && bytes[i + 1] == 0xBF && bytes[i + 2] >= 0xBE;
            if (nonchar)
                s += replacement;
            else
                s.append(text, i, static_cast<std::size_t>(length));
            i += static_cast<std::size_t>(length);
            continue;
        }
        ++i;
        switch (c) {
        case '&': s += "&amp;"; break;
        case '<': s += "&lt;"; break;
        case '>': s += "&gt;"; break;
        case '"': s += "&quot;"; break;
        case '\'': s += "&apos;"; break;
        default:
            // Control characters other than tab and line end are not allowed in XML 1.0.
            if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n')
                s += ' ';
            else
                s += c;
        }
    }
}

std::string svg_num(double value, int decimals) {
    if (!std::isfinite(value)) value = 0.0;
    // Enough room for every digit of the largest double.
    char text[400];
    std::snprintf(text, sizeof text, "%.*f", std::clamp(decimals, 0, 17), value);
    std::string s = text;
    if (s == "-0" || s.find_first_not_of("-0.") == std::string::npos) s = s[0] == '-' ? s.substr(1) : s;
    return s;
}

SvgWriter::SvgWriter(double width_px, double height_px, const std::string& title)
    : out_("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") {
    begin("svg", {{"xmlns", "http://www.w3.org/2000/svg"},
                  {"width", svg_num(width_px, 0)},
                  {"height", svg_num(height_px, 0)},
                  {"viewBox", "0 0 " + svg_num(width_px, 0) + " " + svg_num(height_px, 0)},
                  {"font-family", "DejaVu Sans, Arial, Helvetica, sans-serif"}});
    element("title", {}, title);
}

void SvgWriter::indent() { out_.append(2 * open_.size(), ' '); }

void SvgWriter::attributes(const SvgAttrs& attrs) {
    for (const auto& [name, value] : attrs) {
        out_ += ' ';
        out_ += name;
        out_ += "=\"";
        xml_escape_to(out_, value);
        out_ += '"';
    }
}

void SvgWriter::begin(const std::string& tag, const SvgAttrs& attrs) {
    indent();
    out_ += '<';
    out_ += tag;
    attributes(attrs);
    out_ += ">\n";
    open_.push_back(tag);
}

void SvgWriter::end() {
    if (open_.empty()) return;
    const std::string tag = open_.back();
    open_.pop_back();
    indent();
    out_ += "</" + tag + ">\n";
}

void SvgWriter::element(const std::string& tag, const SvgAttrs& attrs, const std::string& text) {
    indent();
    out_ += '<';
    out_ += tag;
    attributes(attrs);
    if (text.empty()) {
        out_ += "/>\n";
    } else {
        out_ += '>';
        xml_escape_to(out_, text);
        out_ += "</" + tag + ">\n";
    }
}

void SvgWriter::comment(const std::string& text) {
    std::string t = text;
    for (std::size_t k; (k = t.find("--")) != std::string::npos;) t.replace(k, 2, "- -");
    if (!t.empty() && t.back() == '-') t += ' ';
    indent();
    out_ += "<!-- " + t + " -->\n";
}

std::string SvgWriter::str() {
    while (!open_.empty()) end();
    std::string document;
    document.swap(out_);
    return document;
}
