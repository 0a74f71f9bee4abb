#pragma once
// The one failure type of the program: a message a user reads, nothing else.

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

} // namespace zelm
