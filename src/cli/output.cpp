#include "cli/output.h"

#include <ostream>

namespace zelm {

OutputBuffer::OutputBuffer(std::ostream& out) : out_(out)
{
    text_.reserve(2 * Piece);
}

void OutputBuffer::Write()
{
    out_.write(text_.data(), static_cast<std::streamsize>(text_.size()));
    text_.clear();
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

} // namespace zelm
