#pragma once
// Palette PNG pictures written row by row, so that a picture of any size is never held whole.

#include "base/colour.h"
#include "picture/outputfile.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace zelm {

struct PngWriterState; // libpng's structures and the output buffer, kept out of this header

// A palette entry: the colours of Zelm's own palette are written as they are.
using PaletteColour = Rgba;

// The zlib settings of the picture data, chosen by measurement on a typical world map
// (bench/png_bench.cpp): run-length matching alone takes about a third of the time of zlib's default
// level there, for a file about a fifth larger, and beats levels 1 and 2 of the default strategy on
// both counts. The level matters only with the other strategies.
struct PngSpeed {
    int level = 1;    // zlib compression level, 0 to 9
    int strategy = 3; // zlib strategy, 0 to 4; 3 is Z_RLE
};

// How a row is stored: as it is, or as its difference from the row above. Either way it reads back the
// same; Up is for a row that repeats the one above, which it turns into zeros that cost next to
// nothing to compress.
enum class RowFilter { None, Up };

class PngWriter {
public:
    // Writes the picture's header into `file`: 8-bit indices into `palette` (1 to 256 colours), with
    // the alphas of the palette up to its last colour that is not opaque. Width and height are 1 to
    // 2^31 - 1. Throws Failure "Cannot write file "<full path>". <description>".
    PngWriter(OutputFile& file, std::uint32_t width, std::uint32_t height, std::span<const PaletteColour> palette,
        PngSpeed speed = {});
    PngWriter(const PngWriter&) = delete;
    PngWriter& operator=(const PngWriter&) = delete;
    ~PngWriter();

    // The next row, top to bottom: exactly `width` indices, each inside the palette.
    void WriteRow(std::span<const std::uint8_t> indices, RowFilter filter = RowFilter::None);
    // Ends the picture once every row is written and hands all of it to the file; commit the file
    // afterwards. Throws Failure on a write error, a missing row, or a writer that failed before.
    void Finish();

private:
    [[noreturn]] void Fail(const std::string& description);
    [[noreturn]] void FailFromLibrary();

    OutputFile& file_;
    std::uint32_t width_;
    std::uint32_t height_;
    std::uint32_t rowsWritten_ = 0;
    std::size_t paletteSize_;
    bool broken_ = false; // a failure left libpng unusable: every later call fails
    bool finished_ = false;
    std::unique_ptr<PngWriterState> state_;
};

} // namespace zelm
