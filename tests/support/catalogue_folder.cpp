/*
 * Writes catalogue files into a folder made at construction and reads records through getstar,
 * which fills the global fstar while its output is captured.
 */
#include "support/catalogue_folder.h"

#include "common/state.h"
#include "observe/observe.h"
#include "support/test_support.h"

CatalogueFolder::CatalogueFolder(const std::string& tag) : dir_(make_temp_dir(tag)) {}

void CatalogueFolder::open_limits() {
    eminra = 0;
    emaxra = 24;
    emindec = -90;
    emaxdec = 90;
    eminmag = 30;
}

std::string CatalogueFolder::file(const std::string& name, const std::string& text) {
    std::string path = dir_ + "/" + name;
    write_file(path, text);
    return path;
}

std::string CatalogueFolder::next_star(int* result) {
    int r = 0;
    std::string out = capture_stdout([&] { r = getstar(&fstar); });
    if (result) *result = r;
    return out;
}

// For the line "Vega 1" and the name "Vega" this gives ";", ";Vega 1", ";" and "setfilename:Vega",
// each ended by a newline.
std::string header(const std::string& line, const std::string& name) {
    return ";\n;" + line + "\n;\n" + "setfilename:" + name + "\n";
}
