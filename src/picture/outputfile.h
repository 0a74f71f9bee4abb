#pragma once
// A file written beside its final place and renamed into place only once it is complete, so that
// nothing half-written ever carries the file's name.

#include "base/failure.h"
#include "base/filedescriptor.h"

#include <string>

namespace zelm {

// The failure of an output whose name is taken: "The file "<full path>" already exists". A program
// words its own advice after it (the command line names its --force).
class FileExists : public Failure {
public:
    using Failure::Failure;
};

class OutputFile {
public:
    // Checks `path` and creates the temporary file in its folder. Throws Failure:
    //   "Cannot write file "<full path>". Is a directory"          whatever `replace` says
    //   FileExists "The file "<full path>" already exists"         without `replace`; any kind of file,
    //                                                              a dangling link too
    //   "Cannot write file "<full path>". <system description>"    missing folder, no rights, ...
    // Nothing is created when it throws. Which names a program refuses to write is its callers' rule.
    OutputFile(std::string path, bool replace);
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    // Removes the temporary file unless Commit succeeded.
    ~OutputFile();

    // The temporary file, open for writing, for the writers; closed by Commit.
    int Descriptor() const { return file_; }
    // The final name, as given.
    const std::string& Path() const { return path_; }

    // Syncs the file to disk, renames it into place and syncs the folder, as careful atomic writers do:
    // without `replace` a file that appeared meanwhile is never replaced. The file has the permissions
    // of any new file (0666 less the umask). Throws Failure "Cannot write file "<full path>".
    // <description>" or FileExists as above; the temporary file is gone then. Call it once,
    // after the writer has put out everything.
    void Commit();

private:
    void Discard() noexcept;
    void SyncFolder() const noexcept;
    void Forget() noexcept;

    std::string path_;
    bool replace_;
    FileDescriptor folder_; // the folder of path_: the temporary file is found through it later
    std::string base_;      // the last step of path_
    std::string temporary_; // the temporary file's name in folder_; empty when there is none
    int file_ = -1;         // the temporary file, open until Commit checks its closing
    int slot_ = -1;         // where a signal handler finds the temporary file; -1 when it cannot
};

// Removes the temporary files of every OutputFile alive now. Safe to call from a signal handler: a
// program that is interrupted calls it before it ends, so that it leaves nothing half-written behind.
void RemoveTemporaryFilesNow() noexcept;

} // namespace zelm
