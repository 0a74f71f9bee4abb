/*
 * Checks that FullPathName joins a name to a directory and then resolves the dot components and
 * doubled slashes, with one table row for each case.
 */
#include "base/filepath.h"

#include <gtest/gtest.h>

#include <string>

namespace zelm {
namespace {

TEST(FullPathName, ResolvesDotsInTheTextAlone)
{
    // An absolute name discards the directory, and an empty directory leaves the name relative.
    // Climbing stops at the root: four ".." against the three parts of /home/u/maps still give
    // /x_conv.dat. Only whole "." and ".." components are special, so "...._conv.dat" and names
    // with blanks pass unchanged.
    const struct {
        const char* directory;
        const char* name;
        const char* path;
    } rows[] = {
        {"/home/u/maps", "20_18_conv.dat", "/home/u/maps/20_18_conv.dat"},
        {"/home/u/maps", "_conv.dat", "/home/u/maps/_conv.dat"},
        {"/home/u/maps", "./20_18_conv.dat", "/home/u/maps/20_18_conv.dat"},
        {"/home/u/maps", "../other/20_18_conv.dat", "/home/u/other/20_18_conv.dat"},
        {"/home/u/maps", "a/./b/../c_conv.dat", "/home/u/maps/a/c_conv.dat"},
        {"/home/u/maps", "a//b_conv.dat", "/home/u/maps/a/b_conv.dat"},
        {"/home/u/maps", "../../../../x_conv.dat", "/x_conv.dat"},
        {"/home/u/maps", "/tmp/20_18_conv.dat", "/tmp/20_18_conv.dat"},
        {"/home/u/maps", "/tmp/../etc/x_conv.dat", "/etc/x_conv.dat"},
        {"/", "20_18_conv.dat", "/20_18_conv.dat"},
        {"/home/u/maps", " 20 18_conv.dat", "/home/u/maps/ 20 18_conv.dat"},
        {"/home/u/maps", "...._conv.dat", "/home/u/maps/...._conv.dat"},
        {"", "20_18_conv.dat", "20_18_conv.dat"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.directory) + " + " + row.name);
        EXPECT_EQ(FullPathName(row.directory, row.name), row.path);
    }
}

} // namespace
} // namespace zelm
