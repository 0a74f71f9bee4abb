#pragma once
// Output of the command line: text gathered in a buffer and handed to the stream in large pieces.

#include <chrono>
#include <cstddef>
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
    // Appends `piece`; a large one is handed on as it is, without a copy. Throws OutputFailed when the
    // stream failed.
    void Append(std::string_view piece);
    // Writes all that is left and flushes the stream. Throws OutputFailed when the stream failed.
    void Flush();

private:
    static constexpr std::size_t Piece = std::size_t{1} << 16;
    void Write();

    std::ostream& out_;
    std::string text_;
};

// A warning on the error stream: "warning: " and the message with the "." rule.
void PrintWarning(std::ostream& err, std::string_view message);

// The progress line of a command over the regions of a folder, on a terminal only: regions done of
// all, and the rate. Taken away before a warning and at the end.
class RegionProgress {
public:
    RegionProgress(std::ostream& err, bool shown, std::string_view command);
    RegionProgress(const RegionProgress&) = delete;
    RegionProgress& operator=(const RegionProgress&) = delete;
    ~RegionProgress() { Clear(); }

    void Show(std::size_t done, std::size_t total);
    void Clear();

private:
    using Clock = std::chrono::steady_clock;
    std::ostream& err_;
    bool shown_;
    std::string command_;
    bool visible_ = false;
    bool shownEnd_ = false;
    Clock::time_point start_ = Clock::now();
    Clock::time_point last_{};
};

} // namespace zelm
