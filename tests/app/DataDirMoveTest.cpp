// Moving the data of earlier versions to the platform's data folder: once,
// whole, never over data already there, and safely after an interruption.
#include "app/DataDirMove.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/ScratchDir.h"

namespace {

namespace fs = std::filesystem;
using app::DataDirMove;
using Outcome = DataDirMove::Outcome;
using testing_support::ReadFile;
using testing_support::WriteFile;

// Each table row builds an old and a new data folder inside its own scratch folder, runs the move
// once, and compares the returned outcome, the files on disk and the message. The outcome also
// selects which file checks apply. A second run over the result must then not move again.
TEST(DataDirMoveTest, MovesOnceAndNeverOverData) {
    enum class To { Missing, Empty, HasData };
    const struct {
        const char* name;
        bool oldData;
        To to;
        // Handed to Run as its last argument; false makes a row take the copying path although
        // both folders share one scratch folder.
        bool rename;
        bool staleCopy;  // an interrupted copy left beside the new folder
        Outcome outcome;
    } cases[] = {
        {"renamed into a missing folder", true, To::Missing, true, false, Outcome::Moved},
        {"renamed onto SDL's empty folder", true, To::Empty, true, false, Outcome::Moved},
        {"copied between file systems", true, To::Empty, false, false, Outcome::Moved},
        {"copied again after an interrupted copy", true, To::Empty, false, true, Outcome::Moved},
        {"the new folder has data", true, To::HasData, true, false, Outcome::Kept},
        {"nothing to move", false, To::Empty, true, true, Outcome::Nothing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const testing_support::ScratchDir scratch("wc-datadir-move");
        const fs::path& base = scratch.Path();
        const fs::path from = base / "share/wordconnect", to = base / "share/lumora/wordconnect";
        if (c.oldData) {
            WriteFile(from / "settings.store", "progress");
            // A nested file, so that a move handling only the top level fails the check.
            WriteFile(from / "Update/UI_!_Shop", "patch");
        }
        if (c.to != To::Missing) fs::create_directories(to);
        if (c.to == To::HasData) WriteFile(to / "settings.store", "newer");
        // The leftover holds "half" while the source holds "progress", so reusing it instead of
        // copying afresh shows up in the content check.
        if (c.staleCopy) WriteFile(DataDirMove::Staging(to) / "settings.store", "half");

        std::string message;
        // SDL's preference path ends in a slash.
        EXPECT_EQ(DataDirMove::Run(from, to.string() + "/", message, c.rename), c.outcome)
            << message;
        // Holds for every outcome: the "nothing to move" row also starts with a leftover copy, and
        // it must be gone.
        EXPECT_FALSE(fs::exists(DataDirMove::Staging(to)));
        switch (c.outcome) {
            case Outcome::Moved:
                EXPECT_EQ(ReadFile(to / "settings.store"), "progress");
                EXPECT_EQ(ReadFile(to / "Update/UI_!_Shop"), "patch");
                EXPECT_FALSE(fs::exists(from));
                EXPECT_NE(message.find(to.string()), std::string::npos) << message;
                break;
            case Outcome::Kept:
                EXPECT_EQ(ReadFile(to / "settings.store"), "newer");
                EXPECT_EQ(ReadFile(from / "settings.store"), "progress");
                EXPECT_NE(message.find(from.string()), std::string::npos) << message;
                break;
            // Reached for Nothing, whose row creates the new folder; fs::is_empty would throw on a
            // missing one.
            default: EXPECT_TRUE(fs::is_empty(to)); break;
        }
        // A second start finds nothing more to do.
        EXPECT_NE(DataDirMove::Run(from, to, message, c.rename), Outcome::Moved);
    }
}

}  // namespace
