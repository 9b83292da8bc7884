/*
 * Gives a test its own copy of sample inputs, so that it can write beside them and leave the
 * source tree alone. Both copiers make a fresh folder and walk one directory level.
 */
#include "support/sample_files.h"

#include <filesystem>

#include "support/test_support.h"

namespace fs = std::filesystem;

std::string copy_of_examples(const std::string& tag, const std::function<bool(const std::string& name)>& keep) {
    const std::string dir = make_temp_dir(tag);
    for (const auto& f : fs::directory_iterator(source_path("examples"))) {
        const std::string name = f.path().filename().string();
        // Subfolders are passed over, and an empty keep takes all the files.
        if (f.is_regular_file() && (!keep || keep(name))) fs::copy_file(f.path(), dir + "/" + name);
    }
    return dir;
}

std::string copy_of_session(const std::string& name, const std::string& tag) {
    const std::string dir = make_temp_dir(tag);
    for (const auto& f : fs::directory_iterator(source_path("tests/golden/" + name))) {
        const std::string n = f.path().filename().string();
        // Entries are not checked for being regular files here: fs::copy_file throws on a folder,
        // so a session must hold plain files.
        if (n != "expected.txt" && n != "replies.txt") fs::copy_file(f.path(), dir + "/" + n);
    }
    return dir;
}

std::string night_replies() { return read_file(source_path("examples/night-replies.txt")); }
