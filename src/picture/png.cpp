#include "picture/png.h"

#include "base/failure.h"
#include "base/filedescriptor.h"

#include <png.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>

namespace zelm {

static_assert(PngSpeed{}.strategy == Z_RLE, "png.h names zlib's strategy by its number");

// What libpng's callbacks reach through its io and error pointers. Lives on the heap; the functions
// that libpng can leave by longjmp hold no objects with destructors.
struct PngWriterState {
    static constexpr std::size_t BufferSize = std::size_t{256} << 10;

    PngWriterState() = default;
    PngWriterState(const PngWriterState&) = delete;
    PngWriterState& operator=(const PngWriterState&) = delete;
    ~PngWriterState() { png_destroy_write_struct(&png, &info); }

    png_structp png = nullptr;
    png_infop info = nullptr;
    int fd = -1;
    std::unique_ptr<unsigned char[]> buffer = std::make_unique_for_overwrite<unsigned char[]>(BufferSize);
    std::size_t filled = 0;
    int writeError = 0;     // errno of the write that failed; 0 when libpng itself gave up
    char message[256] = {}; // libpng's own message
};

namespace {

// The header's settings, gathered so that the function holding setjmp takes a single pointer.
struct PictureHeader {
    png_uint_32 width;
    png_uint_32 height;
    png_color colours[256];
    png_byte alphas[256];
    int colourCount;
    int alphaCount; // tRNS entries: up to the last colour that is not opaque
    int level;
    int strategy;
};

// Hands the buffered bytes to the file; false with writeError set when a write fails.
bool Drain(PngWriterState* state)
{
    const unsigned char* from = state->buffer.get();
    std::size_t left = state->filled;
    while (left > 0) {
        const ssize_t wrote = ::write(state->fd, from, left);
        if (wrote < 0) {
            if (errno == EINTR)
                continue;
            state->writeError = errno;
            return false;
        }
        if (wrote == 0) {
            state->writeError = EIO;
            return false;
        }
        from += wrote;
        left -= static_cast<std::size_t>(wrote);
    }
    state->filled = 0;
    return true;
}

void OnError(png_structp png, png_const_charp message)
{
    auto* state = static_cast<PngWriterState*>(png_get_error_ptr(png));
    static_cast<void>(std::snprintf(state->message, sizeof state->message, "%s", message));
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp)
{
}

void OnWrite(png_structp png, png_bytep data, std::size_t length)
{
    auto* state = static_cast<PngWriterState*>(png_get_io_ptr(png));
    while (length > 0) {
        if (state->filled == PngWriterState::BufferSize && !Drain(state))
            png_error(png, "write failed");
        const std::size_t part = std::min(length, PngWriterState::BufferSize - state->filled);
        std::memcpy(state->buffer.get() + state->filled, data, part);
        state->filled += part;
        data += part;
        length -= part;
    }
}

void OnFlush(png_structp png)
{
    auto* state = static_cast<PngWriterState*>(png_get_io_ptr(png));
    if (!Drain(state))
        png_error(png, "write failed");
}

// The three calls into libpng that can fail, each behind its own setjmp; false when libpng gave up.
bool StartPicture(PngWriterState* state, const PictureHeader* header)
{
    if (setjmp(png_jmpbuf(state->png))) // NOLINT(cert-err52-cpp): libpng reports errors by longjmp only
        return false;
    png_structp png = state->png;
    png_infop info = state->info;
    // libpng's default limit is a million pixels a side; the picture's own size is the limit here.
    png_set_user_limits(png, header->width, header->height);
    png_set_IHDR(png, info, header->width, header->height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
        PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, header->colours, header->colourCount);
    if (header->alphaCount > 0)
        png_set_tRNS(png, info, header->alphas, header->alphaCount, nullptr);
    // WriteRow checks the indices already.
    png_set_check_for_invalid_index(png, 0);
    // Filters do not pay for palette indices: neighbouring numbers are not neighbouring colours. But a
    // row that repeats the one above (a picture drawn at a scale) is all zeros under the Up filter and
    // costs next to nothing to compress; libpng must know of Up from the start to switch to it per row.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, header->height > 1 ? PNG_FILTER_NONE | PNG_FILTER_UP : PNG_FILTER_NONE);
    png_set_compression_level(png, header->level);
    png_set_compression_strategy(png, header->strategy);
    png_set_compression_buffer_size(png, PngWriterState::BufferSize);
    png_write_info(png, info);
    return true;
}

bool WriteRowData(PngWriterState* state, const png_byte* row, int filter)
{
    if (setjmp(png_jmpbuf(state->png))) // NOLINT(cert-err52-cpp): libpng reports errors by longjmp only
        return false;
    // The first row sets libpng up with the filters it was told of at the start; the choice per row
    // comes after.
    if (filter != 0)
        png_set_filter(state->png, PNG_FILTER_TYPE_BASE, filter);
    png_write_row(state->png, row);
    return true;
}

bool EndPicture(PngWriterState* state)
{
    if (setjmp(png_jmpbuf(state->png))) // NOLINT(cert-err52-cpp): libpng reports errors by longjmp only
        return false;
    png_write_end(state->png, nullptr);
    return true;
}

// The largest value in `bytes`, in blocks of a fixed length that the compiler turns into vector code.
std::uint8_t LargestIndex(std::span<const std::uint8_t> bytes)
{
    constexpr std::size_t Block = 64;
    std::uint8_t largest = 0;
    std::size_t at = 0;
    for (; at + Block <= bytes.size(); at += Block) {
        std::uint8_t blockLargest = 0;
        for (std::size_t i = 0; i < Block; ++i)
            blockLargest = std::max(blockLargest, bytes[at + i]);
        largest = std::max(largest, blockLargest);
    }
    for (; at < bytes.size(); ++at)
        largest = std::max(largest, bytes[at]);
    return largest;
}

} // namespace

PngWriter::PngWriter(
    OutputFile& file, std::uint32_t width, std::uint32_t height, std::span<const PaletteColour> palette, PngSpeed speed)
    : file_(file), width_(width), height_(height), paletteSize_(palette.size())
{
    if (width == 0 || height == 0 || width > PNG_UINT_31_MAX || height > PNG_UINT_31_MAX)
        Fail("A picture of " + std::to_string(width) + " x " + std::to_string(height) +
            " pixels does not fit in a PNG file");
    if (palette.empty() || palette.size() > 256)
        Fail("A palette of " + std::to_string(palette.size()) + " colours does not fit in a PNG file");
    if (speed.level < 0 || speed.level > 9)
        Fail("There is no compression level " + std::to_string(speed.level));
    if (speed.strategy < Z_DEFAULT_STRATEGY || speed.strategy > Z_FIXED)
        Fail("There is no compression strategy " + std::to_string(speed.strategy));

    PictureHeader header{};
    header.width = width;
    header.height = height;
    header.colourCount = static_cast<int>(palette.size());
    header.level = speed.level;
    header.strategy = speed.strategy;
    for (std::size_t i = 0; i < palette.size(); ++i) {
        header.colours[i] = {palette[i].r, palette[i].g, palette[i].b};
        header.alphas[i] = palette[i].a;
        if (palette[i].a != 255)
            header.alphaCount = static_cast<int>(i) + 1;
    }

    state_ = std::make_unique<PngWriterState>();
    state_->fd = file.Descriptor();
    state_->png = png_create_write_struct(PNG_LIBPNG_VER_STRING, state_.get(), OnError, OnWarning);
    if (state_->png != nullptr)
        state_->info = png_create_info_struct(state_->png);
    if (state_->png == nullptr || state_->info == nullptr)
        Fail("Not enough memory");
    png_set_write_fn(state_->png, state_.get(), OnWrite, OnFlush);
    if (!StartPicture(state_.get(), &header))
        FailFromLibrary();
}

PngWriter::~PngWriter() = default;

void PngWriter::WriteRow(std::span<const std::uint8_t> indices, RowFilter filter)
{
    if (broken_ || finished_)
        Fail(broken_ ? "The picture failed before" : "The picture was finished before");
    if (indices.size() != width_)
        Fail("A row of " + std::to_string(indices.size()) + " pixels in a picture " + std::to_string(width_) +
            " pixels wide");
    if (rowsWritten_ == height_)
        Fail("More than " + std::to_string(height_) + " rows in a picture " + std::to_string(height_) + " pixels high");
    if (paletteSize_ < 256) {
        const std::uint8_t largest = LargestIndex(indices);
        if (largest >= paletteSize_)
            Fail("Colour " + std::to_string(largest) + " is outside the palette of " + std::to_string(paletteSize_) +
                " colours");
    }
    int pngFilter = 0;
    if (rowsWritten_ > 0)
        pngFilter = filter == RowFilter::Up ? PNG_FILTER_UP : PNG_FILTER_NONE;
    if (!WriteRowData(state_.get(), indices.data(), pngFilter))
        FailFromLibrary();
    ++rowsWritten_;
}

void PngWriter::Finish()
{
    if (broken_ || finished_)
        Fail(broken_ ? "The picture failed before" : "The picture was finished before");
    if (rowsWritten_ != height_)
        Fail(
            "The picture ended after " + std::to_string(rowsWritten_) + " of its " + std::to_string(height_) + " rows");
    if (!EndPicture(state_.get()) || !Drain(state_.get()))
        FailFromLibrary();
    finished_ = true;
}

void PngWriter::Fail(const std::string& description)
{
    broken_ = true;
    FailFile("Cannot write", file_.Path(), description);
}

void PngWriter::FailFromLibrary()
{
    Fail(state_->writeError != 0 ? SystemErrorText(state_->writeError) : std::string(state_->message));
}

} // namespace zelm
