#pragma once
// An advisory lock on a folder, held by one process at a time: the game holds
// its data folder's for as long as it runs, so that a second game started on
// the same folder stops before it reads or writes a save file. Tools that
// only read the files take no lock.
//
// The lock is flock(2) on the folder itself, so no lock file is left behind
// and the system releases it when the process ends, however it ends. It is
// not handed to programs the process starts.
#include <string>

namespace os {

class FolderLock {
public:
    enum class Status {
        Locked,
        // Another holder has the lock (another game on the same folder).
        Busy,
        // The folder cannot be made, opened, searched or written: a save
        // file there could be neither read nor written.
        Unusable,
    };
    struct Result {
        Status status = Status::Unusable;
        // What is wrong, for the player; empty when Locked.
        std::string problem;
    };

    FolderLock() = default;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock() { Release(); }

    // Makes the folder (and its parents) when missing, checks that it can be
    // searched and written, and takes its lock without waiting. A lock held
    // already is released first. Once locked, the temporary files that saves
    // of earlier holders left behind when they were cut short (see
    // FileSystem::ReplaceFile) are removed from the folder: no save of a
    // holder is running then.
    Result Acquire(const std::string& folder);
    void Release();
    bool IsHeld() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

} // namespace os
