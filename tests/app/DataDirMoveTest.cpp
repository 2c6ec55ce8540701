// Moving the data of earlier versions to the platform's data folder: once,
// whole, never over data already there, and safely after an interruption.
#include "app/DataDirMove.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;
using app::DataDirMove;
using Outcome = DataDirMove::Outcome;

std::string Slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Put(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

TEST(DataDirMoveTest, MovesOnceAndNeverOverData) {
    enum class To { Missing, Empty, HasData };
    const struct {
        const char* name;
        bool oldData;
        To to;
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
        const fs::path base = fs::temp_directory_path() / "wc_datadir_move";
        fs::remove_all(base);
        const fs::path from = base / "share/wordconnect", to = base / "share/lumora/wordconnect";
        if (c.oldData) {
            Put(from / "settings.store", "progress");
            Put(from / "Update/UI_!_Shop", "patch");
        }
        if (c.to != To::Missing) fs::create_directories(to);
        if (c.to == To::HasData) Put(to / "settings.store", "newer");
        if (c.staleCopy) Put(DataDirMove::Staging(to) / "settings.store", "half");

        std::string message;
        // SDL's preference path ends in a slash.
        EXPECT_EQ(DataDirMove::Run(from, to.string() + "/", message, c.rename), c.outcome)
            << message;
        EXPECT_FALSE(fs::exists(DataDirMove::Staging(to)));
        switch (c.outcome) {
            case Outcome::Moved:
                EXPECT_EQ(Slurp(to / "settings.store"), "progress");
                EXPECT_EQ(Slurp(to / "Update/UI_!_Shop"), "patch");
                EXPECT_FALSE(fs::exists(from));
                EXPECT_NE(message.find(to.string()), std::string::npos) << message;
                break;
            case Outcome::Kept:
                EXPECT_EQ(Slurp(to / "settings.store"), "newer");
                EXPECT_EQ(Slurp(from / "settings.store"), "progress");
                EXPECT_NE(message.find(from.string()), std::string::npos) << message;
                break;
            default:
                EXPECT_TRUE(fs::is_empty(to));
                break;
        }
        // A second start finds nothing more to do.
        EXPECT_NE(DataDirMove::Run(from, to, message, c.rename), Outcome::Moved);
        fs::remove_all(base);
    }
}

}  // namespace
