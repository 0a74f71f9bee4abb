#pragma once
// The one failure type of the program, the one builder of the messages about files and folders, and
// the rule for how a message is shown.

#include <stdexcept>
#include <string>
#include <string_view>

namespace zelm {

// Thrown by every command on bad input or an unusable file. The message is shown as it stands
// (after ReportText) in the error box and on the command line's stderr.
class Failure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The text a failure is reported with: a message whose last byte sorts after "." gets a "." appended;
// one ending in ".", a blank, a character from "!" to "-", or an empty one is left as it is.
std::string ReportText(std::string_view message);

// Throws Failure "<verb> file "<full path>". <why>", the path as FullPathName shows `path`:
// FailFile("Cannot read", "a.dat", "Input/output error").
[[noreturn]] void FailFile(std::string_view verb, std::string_view path, std::string_view why);

// The same for a folder: "<verb> folder "<full path>". <why>".
[[noreturn]] void FailFolder(std::string_view verb, std::string_view path, std::string_view why);

} // namespace zelm
