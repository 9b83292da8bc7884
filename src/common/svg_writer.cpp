#include "common/svg_writer.h"

#include <cmath>
#include <cstdio>

std::string xml_escape(const std::string& text) {
    std::string s;
    s.reserve(text.size());
    for (char c : text) {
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
    return s;
}

std::string svg_num(double value, int decimals) {
    if (!std::isfinite(value)) value = 0.0;
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    std::string s = text;
    if (s == "-0" || s.find_first_not_of("-0.") == std::string::npos) s = s[0] == '-' ? s.substr(1) : s;
    return s;
}

SvgWriter::SvgWriter(double width_px, double height_px, const std::string& title) {
    out_ = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    begin("svg", {{"xmlns", "http://www.w3.org/2000/svg"},
                  {"width", svg_num(width_px, 0)},
                  {"height", svg_num(height_px, 0)},
                  {"viewBox", "0 0 " + svg_num(width_px, 0) + " " + svg_num(height_px, 0)},
                  {"font-family", "DejaVu Sans, Arial, Helvetica, sans-serif"}});
    element("title", {}, title);
}

void SvgWriter::indent() { out_.append(2 * open_.size(), ' '); }

void SvgWriter::begin(const std::string& tag, const SvgAttrs& attrs) {
    indent();
    out_ += "<" + tag;
    for (const auto& [name, value] : attrs) out_ += " " + name + "=\"" + xml_escape(value) + "\"";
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
    out_ += "<" + tag;
    for (const auto& [name, value] : attrs) out_ += " " + name + "=\"" + xml_escape(value) + "\"";
    if (text.empty())
        out_ += "/>\n";
    else
        out_ += ">" + xml_escape(text) + "</" + tag + ">\n";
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
    return out_;
}
