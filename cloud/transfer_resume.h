#pragma once
// A save transfer cut short on the receiving device, finished at its next
// start.
//
// Once every downloaded file waits validated under its temporary name
// ("<file>.dat.transfer"), the transfer writes the marker "SaveTransfer.pending"
// in the save folder (the public id taken over and the files waiting), and
// only then asks the server for the take-over; the marker goes once the files
// are in place and the user info written. An app that ends between the two
// finds the marker at its next start: after the log-in, an account that the
// server re-pointed to the public id in the marker means the transfer is
// complete, and the waiting files are moved into place; an account still of
// its own means the take-over never happened, and the waiting files and the
// marker are removed, leaving the device's own save.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/task.h"

namespace cloud {

inline constexpr const char* kTransferMarkerName = "SaveTransfer.pending";

enum class TransferResume {
    // No transfer was cut short.
    None,
    // The server had completed it: the files are in place, the user info
    // written, the records read again.
    Finished,
    // The take-over never happened: the waiting files are gone, the device
    // keeps its own save.
    Undone,
    // The marker could not be acted on (unreadable, a file that would not
    // move): everything stays for the next start.
    Kept,
};

// Run after a successful log-in. Main thread only.
engine::Task<TransferResume> FinishInterruptedTransfer();

// Test seam: called at each step of the receiving transfer ("file
// downloaded", each file; "marker written", "taken over", "file moved", "logged in", "completed", "user info
// written"); true ends the transfer there at once, leaving everything as an
// app killed at that moment would.
inline std::function<bool(std::string_view step)> TransferStepHookForTesting;

} // namespace cloud
