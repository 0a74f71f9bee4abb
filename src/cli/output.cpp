/*
 * Gathers result text into blocks of at least 64 KiB before writing, and redraws one progress line
 * in place on the error stream. Callers must end with Flush, because destroying the buffer writes
 * nothing.
 */
#include "cli/output.h"

#include "base/failure.h"

#include <cstdio>
#include <ostream>

namespace zelm {

OutputBuffer::OutputBuffer(std::ostream& out) : out_(out)
{
    // Under 65536 bytes gathered plus a piece under 65536 stays below 131072, so Append never has
    // to regrow the text.
    text_.reserve(2 * Piece);
}

void OutputBuffer::Write()
{
    out_.write(text_.data(), static_cast<std::streamsize>(text_.size()));
    text_.clear();
    if (!out_)
        throw OutputFailed();
}

void OutputBuffer::Append(std::string_view piece)
{
    if (piece.size() < Piece) {
        text_ += piece;
        Pass();
        return;
    }
    // Text gathered earlier goes out first, however short, to keep the output in order.
    Write();
    out_.write(piece.data(), static_cast<std::streamsize>(piece.size()));
    if (!out_)
        throw OutputFailed();
}

void OutputBuffer::Flush()
{
    Write();
    out_.flush();
    if (!out_)
        throw OutputFailed();
}

void PrintWarning(std::ostream& err, std::string_view message)
{
    err << "warning: " << ReportText(message) << '\n';
}

RegionProgress::RegionProgress(std::ostream& err, bool shown, std::string_view command)
    : err_(err), shown_(shown), command_(command)
{
}

void RegionProgress::Show(std::size_t done, std::size_t total)
{
    if (!shown_)
        return;
    const auto now = Clock::now();
    // The end is shown at once, and once.
    if ((done != total && now - last_ < std::chrono::milliseconds(100)) || (done == total && shownEnd_))
        return;
    shownEnd_ = done == total;
    last_ = now;
    const double seconds = std::chrono::duration<double>(now - start_).count();
    char line[160];
    // 50 regions after 2 seconds show as 25 regions/s; with no time elapsed the rate is 0,
    // avoiding a division by zero.
    static_cast<void>(std::snprintf(line, sizeof line, "\r%s: %zu of %zu regions, %.0f regions/s", command_.c_str(),
        done, total, seconds > 0 ? static_cast<double>(done) / seconds : 0.0));
    err_ << line << std::flush;
    visible_ = true;
}

void RegionProgress::Clear()
{
    // Nothing is erased unless a line is showing, so repeated calls are harmless.
    if (visible_)
        err_ << "\r\033[K" << std::flush;
    visible_ = false;
}

} // namespace zelm
