#pragma once
// A settings or content file read whole as text at start, with the reason it
// could not be, naming the file: nothing at the path, a folder or another
// non-file there, a file above the cap, a read the system refused. Never
// throws, so a folder put where a settings file belongs stops the program
// with its message instead of aborting it.
#include <cstddef>
#include <optional>
#include <string>

namespace os {

// The file's text (a leading UTF-8 byte-order mark dropped), or nullopt with
// `problem` set to a sentence that names `path`.
std::optional<std::string> ReadTextFile(const std::string& path, std::size_t maxBytes, std::string& problem);

} // namespace os
