#pragma once
// Moves a player's data, once, from the folder earlier versions kept it in
// to the platform's data folder (SDL's preference path): when the old
// folder holds anything and the new one nothing.
//
// Nothing is lost if the move is interrupted at any moment. The whole old
// folder is renamed onto the new (empty) one in one step when both are on
// one file system; otherwise it is copied beside the new folder, flushed,
// renamed onto it in one step, and only then removed. A run that finds a
// half-made copy discards it and starts again; one that finds the new
// folder filled leaves the old one alone.

#include <filesystem>
#include <string>

namespace app {

class DataDirMove {
public:
    enum class Outcome {
        Nothing,  // no old data (or the same folder)
        Moved,
        Kept,    // the new folder already has data: both left as they are
        Failed,  // the old data stays where it was; `message` says why
    };

    // `rename` false forces the copy (as between file systems).
    static Outcome Run(const std::filesystem::path& from, const std::filesystem::path& to,
                       std::string& message, bool rename = true);
    // The folder a copy is made in before it takes the new folder's place.
    static std::filesystem::path Staging(const std::filesystem::path& to);
};

}  // namespace app
