/*
 * Decodes a PNG file into RGBA pixels with libpng's simplified API; on failure the Picture carries
 * libpng's message and no pixels.
 */
#include "support/png_read.h"

#include <png.h>

namespace zelm::fixtures {

Picture ReadPng(const std::filesystem::path& path)
{
    Picture picture;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        picture.error = image.message;
        return picture;
    }
    // Must be read before the next line, which replaces the file's own format with the one wanted
    // for decoding.
    picture.hasAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    image.format = PNG_FORMAT_RGBA;
    picture.width = image.width;
    picture.height = image.height;
    picture.pixels.resize(std::size_t{image.width} * image.height);
    if (png_image_finish_read(&image, nullptr, picture.pixels.data(), 0, nullptr) == 0) {
        picture.error = image.message;
        picture.pixels.clear();
    }
    png_image_free(&image);
    return picture;
}

} // namespace zelm::fixtures
