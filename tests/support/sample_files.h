// The project's sample inputs as the tests use them: fresh copies of examples/ and of a
// golden session's input files, and the replies of the example night.
#pragma once

#include <functional>
#include <string>

// A fresh folder (make_temp_dir(tag)) holding a copy of every file of examples/, or of
// those whose file name keep accepts.
std::string copy_of_examples(const std::string& tag,
                             const std::function<bool(const std::string& name)>& keep = nullptr);

// A fresh folder (make_temp_dir(tag)) holding the input files of the golden session
// tests/golden/NAME: all of its files but the replies and the expected script.
std::string copy_of_session(const std::string& name, const std::string& tag);

// The replies of the example night of the README (examples/night-replies.txt): an
// observing list of 27 tries from 18h UT on 2026 December 16.
std::string night_replies();
