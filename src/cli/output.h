#pragma once
// Output of the command line: text gathered in a buffer and handed to the stream in large pieces.

#include <iosfwd>
#include <stdexcept>
#include <string>
#include <string_view>

namespace zelm {

// Thrown when the output stream refuses what it is given (a closed or full stdout).
class OutputFailed : public std::runtime_error {
public:
    OutputFailed() : std::runtime_error("Cannot write the result") { }
};

class OutputBuffer {
public:
    explicit OutputBuffer(std::ostream& out);

    // Append to this; Pass() hands it on once it has grown large.
    std::string& Text() { return text_; }
    // Writes the text when it holds more than a piece. Throws OutputFailed when the stream failed.
    void Pass()
    {
        if (text_.size() >= Piece)
            Write();
    }
    // Writes all that is left and flushes the stream. Throws OutputFailed when the stream failed.
    void Flush();

private:
    static constexpr std::size_t Piece = std::size_t{1} << 16;
    void Write();

    std::ostream& out_;
    std::string text_;
};

} // namespace zelm
