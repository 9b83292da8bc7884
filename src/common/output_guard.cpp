/*
 * Accepted outputs and named inputs are collected in one global object, and each new name is
 * compared with them by the file it leads to, not by its spelling. A clashing output makes
 * guard_output return false and leaves the decision to the caller, while a clashing input ends the
 * session through finish. Each check sees just the names registered before it, which is why both
 * directions are tested.
 */
#include "common/output_guard.h"

#include <sys/stat.h>

#include <filesystem>
#include <vector>

#include "common/output.h"

// guard_output walks this table up to the nullptr, which must stay last.
const char* const start_inputs[] = {"kestu.ini", "limits.ini", "camera.ini",  "exposure.ini", "mosaic.ini",
                                    "wait.ini",  "night.ini",  "horizon.txt", "orbit.cat",    nullptr};

OutputGuardState output_guard_state;

namespace {

namespace fs = std::filesystem;

using Output = OutputGuardState::Output;
// These references stay valid after output_guard_reset, which assigns into the same object.
std::vector<Output>& outputs = output_guard_state.outputs;
std::vector<std::string>& named_inputs = output_guard_state.named_inputs;

// What a name leads to: the file at the end of its symbolic links, if it exists, and the
// place of that end (its folder resolved, its name).
struct Identity {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    std::string place;
};

// Follows at most 40 links, so that a ring of links ends too.
Identity identify(const std::string& path) {
    std::error_code ec;
    fs::path p = path.empty() ? fs::path(".") : fs::path(path);
    // A link that leads nowhere still counts as the name it leads to.
    for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(p, ec)); ++hops) {
        const fs::path target = fs::read_symlink(p, ec);
        if (ec) break;
        // A relative target counts from the link's own folder: charts/a leading to ../b becomes
        // charts/../b.
        p = target.is_absolute() ? target : p.parent_path() / target;
    }
    Identity id;
    struct stat st {};
    if (::stat(p.c_str(), &st) == 0) {
        id.exists = true;
        id.dev = st.st_dev;
        id.ino = st.st_ino;
    }
    const fs::path absolute = fs::absolute(p, ec);
    // Resolving the folder alone also works for a file not yet created; on an error the folder is
    // just normalised as text.
    const fs::path resolved = fs::weakly_canonical(absolute.parent_path(), ec);
    id.place = ((ec ? absolute.parent_path().lexically_normal() : resolved) / absolute.filename()).string();
    return id;
}

}  // namespace

bool same_file(const std::string& a, const std::string& b) {
    const Identity x = identify(a), y = identify(b);
    if (x.exists && y.exists) return x.dev == y.dev && x.ino == y.ino;
    return x.place == y.place;
}

bool guard_output(const std::string& what, const std::string& path) {
    for (const char* const* name = start_inputs; *name != nullptr; ++name)
        if (same_file(path, *name)) {
            warn("%s %s would overwrite %s, which this run reads", what.c_str(), path.c_str(), *name);
            return false;
        }
    for (const std::string& input : named_inputs)
        if (same_file(path, input)) {
            warn("%s %s would overwrite %s, which this run reads", what.c_str(), path.c_str(), input.c_str());
            return false;
        }
    for (const Output& o : outputs)
        if (same_file(path, o.path)) {
            warn("%s %s and %s %s name the same file", o.what.c_str(), o.path.c_str(), what.c_str(), path.c_str());
            return false;
        }
    // Recorded after all checks have passed, so a refused name does not block later ones.
    outputs.push_back({what, path});
    return true;
}

void guard_input(const std::string& path) {
    for (const Output& o : outputs)
        if (same_file(path, o.path)) {
            warn("%s %s would overwrite %s, which this run reads", o.what.c_str(), o.path.c_str(), path.c_str());
            finish(exit_refused);
        }
    // Comparing strings is enough: another spelling of a listed input merely adds an entry.
    for (const std::string& input : named_inputs)
        if (input == path) return;
    named_inputs.push_back(path);
}

void output_guard_reset() { output_guard_state = OutputGuardState{}; }
