/*
 * Builds the sentence that a failure about a file or folder is thrown with, resolving the path
 * first, and gives a message its closing period for display.
 */
#include "base/failure.h"

#include "base/filepath.h"

namespace zelm {
namespace {

[[noreturn]] void FailPath(std::string_view verb, std::string_view noun, std::string_view path, std::string_view why)
{
    std::string message(verb);
    message += ' ';
    message += noun;
    message += " \"";
    message += FullPathName(path);
    message += "\". ";
    message += why;
    throw Failure(message);
}

} // namespace

std::string ReportText(std::string_view message)
{
    std::string text(message);
    // Compared as unsigned bytes, so text ending in a multibyte UTF-8 character (0x80 and up) gets
    // its period too, while one ending in ")" (0x29) does not.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.'))
        text += '.';
    return text;
}

void FailFile(std::string_view verb, std::string_view path, std::string_view why)
{
    FailPath(verb, "file", path, why);
}

void FailFolder(std::string_view verb, std::string_view path, std::string_view why)
{
    FailPath(verb, "folder", path, why);
}

} // namespace zelm
