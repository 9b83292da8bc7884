// A small writer of SVG documents: elements with attributes and text, every text and
// attribute value escaped for XML (&, <, >, double and single quotes) and made valid
// UTF-8, numbers written with a fixed number of decimals in the C locale's notation.
#pragma once

#include <string>
#include <utility>
#include <vector>

using SvgAttrs = std::vector<std::pair<std::string, std::string>>;

// Text escaped for use in XML content or in a quoted attribute value. Bytes that are not
// UTF-8 (a name saved in Latin-1) become U+FFFD, one for each ill-formed sequence, as do
// the non-characters U+FFFE and U+FFFF; control characters other than tab and line end
// become blanks.
std::string xml_escape(const std::string& text);
// The same, appended to out.
void xml_escape_to(std::string& out, const std::string& text);

// A number with the given decimals ("12.35"); never in exponent form.
std::string svg_num(double value, int decimals = 2);

class SvgWriter {
public:
    // A document of the given size in pixels (user units).
    SvgWriter(double width_px, double height_px, const std::string& title);

    // <tag attrs...> ... </tag>: open, then close with end().
    void begin(const std::string& tag, const SvgAttrs& attrs = {});
    void end();

    // <tag attrs.../> or <tag attrs...>text</tag>.
    void element(const std::string& tag, const SvgAttrs& attrs, const std::string& text = "");

    // A comment (its text must not hold "--"; such a pair is broken apart).
    void comment(const std::string& text);

    // The document, its open elements closed; the writer is left empty.
    std::string str();

private:
    std::string out_;
    std::vector<std::string> open_;
    void indent();
    void attributes(const SvgAttrs& attrs);
};
