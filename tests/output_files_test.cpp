// The observer's own files: the script file and the charts appear whole or not at all,
// never take the place of a file the run reads, and are never mixed with the dialogue or
// the warnings when a standard stream is closed.
//
// Every case runs the real program in a folder of its own holding the example files and
// an old script and chart ("last night's"), and looks at the folder afterwards: which
// files changed, and that no temporary file is left.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/sample_files.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

const std::string kOldScript = "; last night's script\ngoto:   2 44.08   N12 30\nexpose:120\ncloses";
const std::string kOldChart = "<svg>last night's chart</svg>\n";

// A tabulation of Jupiter: no observing pass.
const std::string kJupiter = "2026\n12\n16\n21\n30\n0\n0.0104167\n1\n5\n";

// A folder with the example files, the old script night.script and the old chart
// night.svg.
std::string night_folder(const std::string& tag) {
    const std::string dir = copy_of_examples(tag, [](const std::string& name) {
        return fs::path(name).extension() != ".png" && name != "night.script" && name != "night.svg";
    });
    write_file(dir + "/night.script", kOldScript);
    write_file(dir + "/night.svg", kOldChart);
    return dir;
}

// The folder's entries with their kinds and contents ("-> target" for a link, "fifo",
// "device" for the others).
std::map<std::string, std::string> snapshot(const std::string& dir) {
    std::map<std::string, std::string> m;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        const fs::file_status st = fs::symlink_status(e.path());
        if (fs::is_symlink(st))
            m[name] = "-> " + fs::read_symlink(e.path()).string();
        else if (fs::is_fifo(st))
            m[name] = "fifo";
        else if (fs::is_character_file(st))
            m[name] = "device";
        else if (fs::is_regular_file(st))
            m[name] = read_file(e.path().string());
        else
            m[name] = "other";
    }
    return m;
}

// The temporary files left in the folder.
std::vector<std::string> leftovers(const std::string& dir) {
    std::vector<std::string> v;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (name.find(".kestu-") != std::string::npos) v.push_back(name);
    }
    return v;
}

// What changed between two snapshots: names added, removed or rewritten.
std::vector<std::string> changes(const std::map<std::string, std::string>& before,
                                 const std::map<std::string, std::string>& after) {
    std::vector<std::string> v;
    for (const auto& [name, text] : before) {
        auto it = after.find(name);
        if (it == after.end())
            v.push_back("removed " + name);
        else if (it->second != text)
            v.push_back("rewrote " + name);
    }
    for (const auto& [name, text] : after)
        if (!before.count(name)) v.push_back("added " + name);
    return v;
}

std::string joined(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    std::string s;
    for (const std::string& x : v) s += (s.empty() ? "" : ", ") + x;
    return s;
}

// ---- outputs that would overwrite inputs -------------------------------------------

TEST(OutputFiles, NoOutputTakesThePlaceOfAnInputOrOfAnotherOutput) {
    const std::string two_passes = night_replies() + "\n\n\n\n\n\n\n4\n88\n";
    struct Case {
        const char* what;
        const char* setup;    // shell commands run in the folder first ("" for none)
        const char* command;  // the run, in the folder; replies on standard input
        const std::string& replies;
        int status;
        const char* message;               // on standard error ("" for none)
        std::vector<std::string> changed;  // what the run may change in the folder
    };
    const std::vector<std::string> none;
    const Case cases[] = {
        {"the script file is the catalogue named in the replies", "", "timeout 20 \"$KESTU\" --script stars.cat",
         night_replies(), 2, "kestu: --script stars.cat would overwrite stars.cat, which this run reads", none},
        {"the chart file is the site file, in a run without an observing pass", "",
         "timeout 20 \"$KESTU\" --chart kestu.ini", kJupiter, 2,
         "kestu: --chart kestu.ini would overwrite kestu.ini, which this run reads", none},
        {"the script file is the default orbit catalogue by another spelling", "mkdir sub",
         "timeout 20 \"$KESTU\" -o sub/../orbit.cat", kJupiter, 2, "would overwrite orbit.cat, which this run reads",
         none},
        {"the script file is an input that does not exist yet", "mkdir sub",
         "timeout 20 \"$KESTU\" --script sub/../horizon.txt", kJupiter, 2,
         "would overwrite horizon.txt, which this run reads", none},
        {"the script file is the horizon profile that night.ini names",
         "printf '0 5\\n360 5\\n' > dome.txt && printf 'horizon dome.txt\\n' > night.ini",
         "timeout 20 \"$KESTU\" --script dome.txt", night_replies(), 2,
         "kestu: --script dome.txt would overwrite dome.txt, which this run reads", none},
        {"the chart file is a symbolic link to the site file", "ln -s kestu.ini site.svg",
         "timeout 20 \"$KESTU\" --chart site.svg", night_replies(), 2,
         "kestu: --chart site.svg would overwrite kestu.ini", none},
        {"the chart file is a symbolic link to the catalogue", "ln -s stars.cat chart.svg",
         "timeout 20 \"$KESTU\" --chart chart.svg", night_replies(), 2,
         "kestu: cannot open the chart file chart.svg: it is a symbolic link", none},
        {"the chart file is a hard link to the catalogue", "ln stars.cat chart.svg",
         "timeout 20 \"$KESTU\" --chart chart.svg", night_replies(), 2,
         "kestu: --chart chart.svg would overwrite stars.cat, which this run reads", none},
        {"the same file for the script and the chart", "",
         "timeout 20 \"$KESTU\" --script night.svg --chart ./night.svg", night_replies(), 2,
         "kestu: --script night.svg and --chart ./night.svg name the same file", none},
        {"a later chart named like the catalogue",
         "cp stars.cat cat-2.txt",
         "timeout 20 \"$KESTU\" --script night.script --chart cat.txt",
         "2026\n12\n16\n18\n0\n0\n0.0208333\n27\n88\ncat-2.txt\n\n\n\n\n\n\n\n4\n88\n",
         1,
         "kestu: the chart file cat-2.txt would overwrite cat-2.txt, which this run reads",
         {"added cat.txt", "rewrote night.script"}},
        {"a chart run whose catalogue name is mistyped", "",
         "timeout 20 \"$KESTU\" --script night.script --chart night.svg",
         "2026\n12\n16\n18\n0\n0\n0.0208333\n27\n88\nstar.cat\n", 0, "kestu: cannot open catalogue star.cat", none},
        {"a chart named like a FIFO in the folder, in a run without a pass", "mkfifo null",
         "timeout 20 cat null > /dev/null & timeout 20 \"$KESTU\" --chart null; s=$?; wait; exit $s", kJupiter, 0, "",
         none},
        {"a chart named like a FIFO in the folder, in a list", "mkfifo null",
         "timeout 20 cat null > got.svg & timeout 20 \"$KESTU\" --chart null; s=$?; wait\n"
         "grep -q '</svg>' got.svg || s=9; rm got.svg; exit $s",
         night_replies(), 0, "", none},
        {"a chart that is a symbolic link to a device, in a run without a pass", "ln -s /dev/null null",
         "timeout 20 \"$KESTU\" --chart null", kJupiter, 0, "", none},
        {"a chart that is a symbolic link to a device, in two passes",
         "ln -s /dev/null null",
         "timeout 20 \"$KESTU\" --chart null",
         two_passes,
         0,
         "",
         {"added null-2"}},
        {"the plan file is the catalogue named in the replies", "", "timeout 20 \"$KESTU\" --plan stars.cat",
         night_replies(), 2, "kestu: --plan stars.cat would overwrite stars.cat, which this run reads", none},
        {"the same file for the script and the plan", "", "timeout 20 \"$KESTU\" --script night.csv --plan ./night.csv",
         night_replies(), 2, "kestu: --script night.csv and --plan ./night.csv name the same file", none},
        {"the plan file is a symbolic link to the site file", "ln -s kestu.ini plan.csv",
         "timeout 20 \"$KESTU\" --plan plan.csv", night_replies(), 2,
         "kestu: --plan plan.csv would overwrite kestu.ini", none},
        {"a list with a plan file",
         "",
         "timeout 20 \"$KESTU\" --plan night.csv",
         night_replies(),
         0,
         "",
         {"added night.csv"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = night_folder("clobber");
        if (*c.setup) {
            ASSERT_EQ(run_shell(c.setup, "", dir).status, 0) << c.setup;
        }
        const auto before = snapshot(dir);
        const ShellResult r = run_shell(c.command, c.replies, dir);
        EXPECT_EQ(r.status, c.status) << r.err;
        if (*c.message)
            EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        else
            EXPECT_EQ(r.err, "");
        EXPECT_EQ(joined(changes(before, snapshot(dir))), joined(c.changed));
        EXPECT_EQ(joined(leftovers(dir)), "");
    }
}

// A device node in the folder (made where the system allows it: mknod needs privileges).
TEST(OutputFiles, AChartNamedLikeADeviceNodeLeavesIt) {
    const std::string dir = night_folder("device");
    if (::mknod((dir + "/null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        GTEST_SKIP() << "mknod is not permitted here; the link to /dev/null case covers a device";
    for (const std::string& replies : {kJupiter, night_replies()}) {
        const auto before = snapshot(dir);
        const ArgsRun r = run_kestu_args({"--chart", "null"}, replies, dir);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(joined(changes(before, snapshot(dir))), "");
        struct stat st {};
        ASSERT_EQ(::lstat((dir + "/null").c_str(), &st), 0);
        EXPECT_TRUE(S_ISCHR(st.st_mode));
    }
}

// ---- whole or not at all ------------------------------------------------------------

// kestu running with its replies coming through a pipe, so that a case can act on it
// between two of them; standard output and standard error go to files.
class Running {
public:
    // ignored: a signal that kestu is started with ignored (0 for none), as nohup does.
    Running(const std::string& dir, const std::vector<std::string>& args, int ignored = 0) {
        const std::string io = make_temp_dir("running");
        out_ = io + "/out";
        err_ = io + "/err";
        int fds[2];
        if (::pipe(fds) != 0) throw std::runtime_error("pipe");
        pid_ = ::fork();
        if (pid_ == 0) {
            // kestu's own handling of signals is under test, not what this process inherited.
            for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGPIPE}) ::signal(sig, SIG_DFL);
            if (ignored != 0) ::signal(ignored, SIG_IGN);
            ::dup2(fds[0], 0);
            ::close(fds[0]);
            ::close(fds[1]);
            const int out = ::open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int err = ::open(err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (out < 0 || err < 0 || ::chdir(dir.c_str()) != 0) ::_exit(127);
            ::dup2(out, 1);
            ::dup2(err, 2);
            std::vector<char*> argv{const_cast<char*>(KESTU_BIN)};
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(KESTU_BIN, argv.data());
            ::_exit(127);
        }
        ::close(fds[0]);
        in_ = fds[1];
    }
    ~Running() {
        if (in_ >= 0) ::close(in_);
        if (pid_ > 0 && !ended_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

    pid_t pid() const { return pid_; }
    void feed(const std::string& text) {
        // Replies fed to a run that has already ended fail here instead of ending the test;
        // the programs this process starts later must not inherit the ignored signal.
        void (*const saved)(int) = ::signal(SIGPIPE, SIG_IGN);
        std::size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = ::write(in_, text.data() + done, text.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        ::signal(SIGPIPE, saved);
    }
    // Waits (at most 20 s) until standard output holds what `count` times.
    bool wait_for(const std::string& what, int count) {
        for (int i = 0; i < 2000; ++i) {
            const std::string out = read_file(out_);
            int seen = 0;
            for (std::size_t p = out.find(what); p != std::string::npos; p = out.find(what, p + 1)) ++seen;
            if (seen >= count) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    // Ends standard input and waits (at most 20 s) for the end: the raw wait status.
    int end() {
        ::close(in_);
        in_ = -1;
        int status = 0;
        for (int i = 0; i < 2000; ++i) {
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                ended_ = true;
                return status;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }
    std::string err() const { return read_file(err_); }

private:
    pid_t pid_ = -1;
    int in_ = -1;
    bool ended_ = false;
    std::string out_, err_;
};

TEST(OutputFiles, ASignalOrAFailureAfterAPassLeavesTheOldFiles) {
    struct Case {
        const char* what;
        int signal;           // sent once the first pass is done (0: none)
        const char* then;     // a shell command run in the folder next ("" for none)
        const char* replies;  // fed next
        int exit_signal;      // the signal that ends the run, or 0
        int status;           // else its exit status
        const char* message;  // on standard error ("" for none)
    };
    const Case cases[] = {
        {"SIGTERM", SIGTERM, "", "", SIGTERM, 0, ""},
        {"SIGINT", SIGINT, "", "", SIGINT, 0, ""},
        {"SIGHUP", SIGHUP, "", "", SIGHUP, 0, ""},
        {"SIGPIPE, then a reply", SIGPIPE, "", "\n", 0, 2, "kestu: cannot write standard output: Broken pipe\n"},
        {"the second pass's limits.ini unreadable", 0, "rm limits.ini && mkdir limits.ini", "\n\n\n\n\n\n\n4\n88\n", 0,
         1, "kestu: cannot read limits.ini"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = night_folder("signal");
        Running run(dir, {"--script", "night.script", "--chart", "night.svg"});
        run.feed(night_replies());
        // The first pass is over when the next enquiry begins.
        ASSERT_TRUE(run.wait_for("Enter starting date", 2));
        // Its script and chart are being written, beside the old files.
        EXPECT_EQ(leftovers(dir).size(), 2u) << joined(leftovers(dir));
        EXPECT_EQ(read_file(dir + "/night.script"), kOldScript);
        EXPECT_EQ(read_file(dir + "/night.svg"), kOldChart);
        if (c.signal != 0) ::kill(run.pid(), c.signal);
        if (*c.then) {
            ASSERT_EQ(run_shell(c.then, "", dir).status, 0);
        }
        run.feed(c.replies);
        const int st = run.end();
        if (c.exit_signal != 0) {
            EXPECT_TRUE(WIFSIGNALED(st) && WTERMSIG(st) == c.exit_signal) << st;
        } else {
            EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == c.status) << st;
        }
        const std::string err = run.err();
        if (*c.message)
            EXPECT_NE(err.find(c.message), std::string::npos) << err;
        else
            EXPECT_EQ(err, "");
        EXPECT_EQ(read_file(dir + "/night.script"), kOldScript);
        EXPECT_EQ(read_file(dir + "/night.svg"), kOldChart);
        EXPECT_EQ(joined(leftovers(dir)), "");
    }
}

TEST(OutputFiles, ASignalStartedIgnoredStaysIgnored) {
    const std::string dir = night_folder("nohup");
    Running run(dir, {"--script", "night.script"}, SIGHUP);
    run.feed(night_replies());
    ASSERT_TRUE(run.wait_for("Enter starting date", 2));
    ::kill(run.pid(), SIGHUP);
    const int st = run.end();
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << st;
    EXPECT_EQ(read_file(dir + "/night.script"), read_file(source_path("examples/night.script")));
    EXPECT_EQ(joined(leftovers(dir)), "");
}

TEST(OutputFiles, AWriteThatFailsLeavesTheOldFiles) {
    // After the list, a long run of refused replies: far more output than a pipe holds.
    std::string refused;
    for (int i = 0; i < 3000; ++i) refused += "x\n";
    struct Case {
        const char* what;
        const char* command;
        std::string replies;
        int status;
        std::vector<const char*> messages;  // each on standard error
    };
    const Case cases[] = {
        // dash counts ulimit -f in blocks of 512 bytes: 4 KB, less than the script and the
        // chart, while standard output goes through a pipe that has no limit.
        {"a file size limit (a full disk)",
         "( ulimit -f 8; timeout 20 \"$KESTU\" --script night.script --chart night.svg; echo $? > ../status ) | cat > "
         "/dev/null; exit $(cat ../status)",
         night_replies(),
         1,
         {"kestu: the chart file night.svg was not written completely: File too large",
          "kestu: the script file night.script was not written completely: File too large"}},
        {"standard output's reader gone",
         "{ timeout 20 \"$KESTU\" --script night.script --chart night.svg; echo $? > ../status; } | head -c 1 > "
         "/dev/null; exit $(cat ../status)",
         night_replies() + refused,
         2,
         {"kestu: cannot write standard output: Broken pipe"}},
        // The reader goes after the list's 9 KB, in half a million steps of Jupiter with no
        // prompt among them: the run must not compute them all before it notices.
        {"standard output's reader gone during a long tabulation",
         "{ timeout 20 \"$KESTU\" --script night.script --chart night.svg; echo $? > ../status; } | head -c 12000 > "
         "/dev/null; exit $(cat ../status)",
         night_replies() + "\n\n\n\n\n\n\n500000\n5\n",
         2,
         {"kestu: cannot write standard output: Broken pipe"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = night_folder("failure") + "/run";
        fs::create_directory(dir);
        for (const auto& f : fs::directory_iterator(fs::path(dir).parent_path()))
            if (f.is_regular_file()) fs::rename(f.path(), dir + "/" + f.path().filename().string());
        const ShellResult r = run_shell(c.command, c.replies, dir);
        EXPECT_EQ(r.status, c.status) << r.err;
        for (const char* m : c.messages) EXPECT_NE(r.err.find(m), std::string::npos) << m << "\n" << r.err;
        EXPECT_EQ(read_file(dir + "/night.script"), kOldScript);
        EXPECT_EQ(read_file(dir + "/night.svg"), kOldChart);
        EXPECT_EQ(joined(leftovers(dir)), "");
    }
}

// A script sent to a FIFO whose reader goes away: that is the script file's failure, not
// standard output's, and the run is not cut short for it.
TEST(OutputFiles, AScriptPipeWhoseReaderGoesIsTheScriptsFailure) {
    const std::string dir = night_folder("fifo");
    const ShellResult r = run_shell(
        // The replies come a second late, so that the reader has surely gone before the
        // first line of the script is written, however loaded the machine.
        "mkfifo s.fifo; true < s.fifo & { sleep 1; cat; } | timeout 20 \"$KESTU\" --script s.fifo; s=$?; wait; rm "
        "s.fifo; "
        "exit $s",
        night_replies(), dir);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.err, "kestu: the script file s.fifo was not written completely: Broken pipe\n");
    EXPECT_NE(r.out.find("closecommport:"), std::string::npos);
    EXPECT_EQ(joined(leftovers(dir)), "");
}

TEST(OutputFiles, ANormalEndPutsTheNewFilesInPlace) {
    const std::string dir = night_folder("landing");
    // The files are new files: their mode is what the umask leaves.
    const ShellResult r =
        run_shell("umask 027; timeout 20 \"$KESTU\" --script night.script --chart night.svg", night_replies(), dir);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(dir + "/night.script"), read_file(source_path("examples/night.script")));
    const std::string chart = read_file(dir + "/night.svg");
    EXPECT_EQ(chart.rfind("<?xml", 0), 0u);
    EXPECT_NE(chart.find("</svg>"), std::string::npos);
    for (const char* name : {"night.script", "night.svg"}) {
        struct stat st {};
        ASSERT_EQ(::stat((dir + "/" + name).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u) << name;
    }
    EXPECT_EQ(joined(leftovers(dir)), "");
}

TEST(OutputFiles, AScriptThatLandsEndsWithClosecommport) {
    const std::string dir = night_folder("closing");
    // A second pass whose catalogue has gone: its camera lines are sent, then nothing.
    Running run(dir, {"--script", "night.script"});
    run.feed(night_replies());
    ASSERT_TRUE(run.wait_for("Enter starting date", 2));
    fs::rename(dir + "/stars.cat", dir + "/gone.cat");
    run.feed("\n\n\n\n\n\n\n4\n88\n");
    const int st = run.end();
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << st << " " << run.err();
    const std::string script = read_file(dir + "/night.script");
    const std::string first = read_file(source_path("examples/night.script"));
    ASSERT_EQ(script.compare(0, first.size(), first), 0) << script;
    EXPECT_EQ(script.substr(first.size()),
              "opencommport:\nsetcooler:-20\nsetbinning:1\n; site: east longitude 5.7133 deg, latitude 43.9317 deg, "
              "height 650 m\nclosecommport:\n\n");
    EXPECT_EQ(joined(leftovers(dir)), "");
}

// ---- closed standard streams ----------------------------------------------------------

TEST(OutputFiles, AClosedStandardStreamIsNeverTheScriptFile) {
    struct Case {
        const char* what;
        const char* redirection;
        int status;
        const char* message;  // on standard error, when it is open
        bool script_lands;    // else the old script stays
    };
    const Case cases[] = {
        {"standard output closed", ">&-", 2, "kestu: cannot write standard output: Bad file descriptor", false},
        {"standard output and error closed", ">&- 2>&-", 2, "", false},
        {"standard input closed", "<&-", 1, "kestu: cannot read standard input: Bad file descriptor", false},
        {"standard error closed", "2>&-", 0, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = night_folder("closed");
        // Without kestu.ini the run warns on standard error as it starts.
        fs::remove(dir + "/kestu.ini");
        const ShellResult ref = run_shell("timeout 20 \"$KESTU\" --script ref.script", night_replies(), dir);
        ASSERT_EQ(ref.status, 0);
        ASSERT_NE(ref.err.find("no kestu.ini here"), std::string::npos) << ref.err;
        const ShellResult r = run_shell(std::string("timeout 20 \"$KESTU\" --script night.script ") + c.redirection,
                                        night_replies(), dir);
        EXPECT_EQ(r.status, c.status) << r.err;
        if (*c.message) {
            EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        }
        EXPECT_EQ(read_file(dir + "/night.script"), c.script_lands ? read_file(dir + "/ref.script") : kOldScript);
        EXPECT_EQ(joined(leftovers(dir)), "");
    }
}

}  // namespace
