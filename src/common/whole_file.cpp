// Output files written under a temporary name and renamed into place at the run's end.
#include "common/whole_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "common/output.h"

WholeFileList whole_file_list;

namespace {

// The temporary files that exist, as the signal handler reads them: fixed buffers in a
// list that is changed only while every signal is blocked, so that a handler never
// finds it half changed and never misses a file that exists.
constexpr std::size_t kPathBytes = 4096;
struct Temporary {
    char path[kPathBytes];
    Temporary* next;
};
Temporary* volatile temporaries = nullptr;

std::vector<WholeFile*>& files() { return whole_file_list.files; }

// Every signal held back while it lives.
class SignalsHeld {
public:
    SignalsHeld() {
        sigset_t all;
        sigfillset(&all);
        sigprocmask(SIG_BLOCK, &all, &saved_);
    }
    ~SignalsHeld() { sigprocmask(SIG_SETMASK, &saved_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t saved_;
};

void unlist(Temporary* t) {
    for (Temporary* volatile* p = &temporaries; *p != nullptr; p = &(*p)->next)
        if (*p == t) {
            *p = t->next;
            break;
        }
}

// The folder part of a name ("" for the current folder) and the name within it.
void split(const std::string& name, std::string& folder, std::string& base) {
    const std::size_t slash = name.find_last_of('/');
    if (slash == std::string::npos) {
        folder.clear();
        base = name;
    } else {
        folder = name.substr(0, slash + 1);
        base = name.substr(slash + 1);
    }
}

// Letters for a temporary name: from the time, the process and a counter, mixed.
std::string random_letters() {
    std::uint64_t& counter = whole_file_list.names_made;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::uint64_t x = static_cast<std::uint64_t>(now.tv_nsec) ^ (static_cast<std::uint64_t>(now.tv_sec) << 30) ^
                      (static_cast<std::uint64_t>(getpid()) << 16) ^ (++counter * 0x9E3779B97F4A7C15ull);
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string s;
    for (int i = 0; i < 8; ++i) {
        x ^= x >> 33;
        x *= 0xFF51AFD7ED558CCDull;
        x ^= x >> 29;
        s += letters[x % (sizeof letters - 1)];
    }
    return s;
}

// Creates a new temporary file beside name and lists it; returns its descriptor, or -1
// with errno set.
int create_temporary(const std::string& name, std::string& temporary, Temporary*& listed) {
    std::string folder, base;
    split(name, folder, base);
    // A long name is shortened in the temporary one, which must stay a valid file name.
    if (base.size() > 200) base.resize(200);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = folder + "." + base + ".kestu-" + random_letters();
        if (temporary.size() >= kPathBytes) {
            errno = ENAMETOOLONG;
            return -1;
        }
        auto* t = new Temporary{};
        std::memcpy(t->path, temporary.c_str(), temporary.size() + 1);
        int fd = -1;
        int error = 0;
        {
            SignalsHeld held;
            fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
            error = errno;
            if (fd >= 0) {
                t->next = temporaries;
                temporaries = t;
            }
        }
        if (fd >= 0) {
            listed = t;
            return fd;
        }
        delete t;
        if (error != EEXIST) {
            errno = error;
            return -1;
        }
    }
    errno = EEXIST;
    return -1;
}

}  // namespace

WholeFile* WholeFile::create(const std::string& name, std::string& error, bool& refused) {
    refused = false;
    struct stat link {
    }, target{};
    const bool named = ::lstat(name.c_str(), &link) == 0;
    const bool exists = ::stat(name.c_str(), &target) == 0;
    const bool special = exists && !S_ISREG(target.st_mode) && !S_ISDIR(target.st_mode);
    if (named && S_ISLNK(link.st_mode) && !special) {
        error = exists ? "it is a symbolic link: name the file itself"
                       : "it is a symbolic link to nothing: name the file itself";
        refused = true;
        return nullptr;
    }
    if (exists && S_ISDIR(target.st_mode)) {
        error = std::strerror(EISDIR);
        return nullptr;
    }
    // A file that may not be written is not replaced behind its owner's back.
    if (exists && S_ISREG(target.st_mode) && ::access(name.c_str(), W_OK) != 0) {
        error = std::strerror(errno);
        return nullptr;
    }

    auto* f = new WholeFile;
    f->name_ = name;
    int fd = -1;
    if (special) {
        fd = ::open(name.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    } else {
        Temporary* t = nullptr;
        fd = create_temporary(name, f->temporary_, t);
        f->listed_ = t;
    }
    if (fd < 0 || (f->stream_ = ::fdopen(fd, "w")) == nullptr) {
        error = std::strerror(errno ? errno : EIO);
        if (fd >= 0) ::close(fd);
        f->stream_ = nullptr;
        f->discard();
        return nullptr;
    }
    files().push_back(f);
    return f;
}

bool WholeFile::close(int& error) {
    if (stream_ == nullptr) {
        error = write_error_;
        return write_error_ == 0;
    }
    std::FILE* s = stream_;
    stream_ = nullptr;
    errno = 0;
    bool ok = std::fflush(s) == 0 && !std::ferror(s);
    int e = errno;
    // The bytes reach the disk before the name does: after a crash the name holds the
    // old file or the whole new one.
    if (ok && !in_place() && ::fsync(::fileno(s)) != 0) {
        ok = false;
        e = errno;
    }
    errno = 0;
    if (std::fclose(s) != 0 && ok) {
        ok = false;
        e = errno;
    }
    if (!ok) write_error_ = e ? e : EIO;
    error = write_error_;
    return ok && write_error_ == 0;
}

void WholeFile::discard() {
    if (stream_ != nullptr) std::fclose(stream_);
    stream_ = nullptr;
    if (listed_ != nullptr) {
        auto* t = static_cast<Temporary*>(listed_);
        {
            SignalsHeld held;
            ::unlink(t->path);
            unlist(t);
        }
        delete t;
        listed_ = nullptr;
    }
    auto& list = files();
    for (auto it = list.begin(); it != list.end(); ++it)
        if (*it == this) {
            list.erase(it);
            break;
        }
    delete this;
}

bool whole_files_finish(bool land) {
    bool ok = true;
    const std::vector<WholeFile*> list = files();  // each is deleted below
    // A signal that comes while the files are put in place waits until all of them are.
    SignalsHeld held;
    for (WholeFile* f : list) {
        int error = 0;
        bool landed = !land;
        if (land && f->close(error)) {
            if (f->in_place()) {
                landed = true;
            } else {
                auto* t = static_cast<Temporary*>(f->listed_);
                if (::rename(t->path, f->name_.c_str()) == 0) {
                    unlist(t);
                    delete t;
                    f->listed_ = nullptr;
                    landed = true;
                } else {
                    error = errno;
                }
            }
            if (!landed) warn("cannot put the file %s in place: %s", f->name_.c_str(), std::strerror(error));
        } else if (land) {
            warn("the file %s was not written completely: %s", f->name_.c_str(), std::strerror(error));
        }
        ok = ok && landed;
        f->discard();
    }
    return ok;
}

void whole_files_discard() { whole_files_finish(false); }

void whole_files_remove_temporaries() {
    for (Temporary* t = temporaries; t != nullptr; t = t->next) ::unlink(t->path);
}
