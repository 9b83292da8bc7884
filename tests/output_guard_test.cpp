// When two names are one file, for the check that an output never overwrites an input:
// the same file reached by another spelling or through links, or, for a file that does
// not exist yet, the same name in the same folder.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/output_guard.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

TEST(OutputGuard, SameFileByIdentityOrPlace) {
    const std::string d = make_temp_dir("guard");
    fs::create_directory(d + "/sub");
    write_file(d + "/x", "x\n");
    write_file(d + "/y", "x\n");  // the same bytes, another file
    fs::create_hard_link(d + "/x", d + "/hard");
    fs::create_symlink("x", d + "/soft");           // relative to its folder
    fs::create_symlink("../x", d + "/sub/up");      // relative, in another folder
    fs::create_symlink("soft", d + "/chain");       // a link to a link
    fs::create_symlink("absent", d + "/dangling");  // to a name that does not exist
    fs::create_symlink("sub", d + "/subdir");       // a link to a folder
    struct Case {
        std::string a, b;
        bool same;
    };
    const Case cases[] = {
        {d + "/x", d + "/x", true},
        {d + "/x", d + "/./x", true},
        {d + "/x", d + "/sub/../x", true},
        {d + "/x", d + "/y", false},
        {d + "/x", d + "/hard", true},
        {d + "/x", d + "/soft", true},
        {d + "/x", d + "/sub/up", true},
        {d + "/x", d + "/chain", true},
        {d + "/y", d + "/soft", false},
        // Names that do not exist: the same name in the same folder, resolved.
        {d + "/new", d + "/sub/../new", true},
        {d + "/sub/new", d + "/subdir/new", true},
        {d + "/new", d + "/sub/new", false},
        {d + "/dangling", d + "/absent", true},
        {d + "/dangling", d + "/x", false},
        {d + "/new", d + "/x", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(same_file(c.a, c.b), c.same) << c.a << " | " << c.b;
        EXPECT_EQ(same_file(c.b, c.a), c.same) << c.b << " | " << c.a;
    }
    // A relative name is taken in the current folder.
    const fs::path here = fs::current_path();
    fs::current_path(d);
    EXPECT_TRUE(same_file("x", d + "/x"));
    EXPECT_TRUE(same_file("kestu.ini", "./sub/../kestu.ini"));
    EXPECT_FALSE(same_file("x", "sub/x"));
    fs::current_path(here);
}

}  // namespace
