// The star catalogue as the reader meets it in the tests: catalogue files written into a
// scratch folder of the test's own, limits that let every star through, the reading of
// the next record, and the header block that announces a record read.
#pragma once

#include <string>

#include <gtest/gtest.h>

// A test of the catalogue readers with a fresh folder of its own (make_temp_dir(tag)).
class CatalogueFolder : public ::testing::Test {
protected:
    explicit CatalogueFolder(const std::string& tag);
    // Position and magnitude limits that let through every star of magnitude 30 or
    // brighter, anywhere in the sky; the class filter is left as it is.
    static void open_limits();
    // Writes a file of the folder; returns its path.
    std::string file(const std::string& name, const std::string& text);
    // Reads the next record of the star catalogue (starnam) into fstar; returns what was
    // printed, and getstar's result in *result when result is given.
    std::string next_star(int* result = nullptr);
    std::string dir_;
};

// The header block printed for a star record read from the catalogue line `line`: the
// line as a comment between two empty comments, then the record's file name command.
std::string header(const std::string& line, const std::string& name);
