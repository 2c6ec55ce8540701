// prefs-tool dump: layers and decoded values of a store written by the real
// layers, with credentials masked; the binary on a saved fixture store.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "online/crypto/SecurePrefs.h"
#include "services/prefs/CPrefs.h"
#include "services/prefs/CryptoPrefsX.h"
#include "services/prefs/Prefs.h"
#include "tests/prefs/PrefsTestSupport.h"
#include "tests/support/ScratchDir.h"
#include "tools/prefs-tool/PrefsDump.h"

namespace {

namespace fs = std::filesystem;
using prefstool::PrefsDump;

// A distinctive text, so that searching a whole listing for it shows whether a credential leaked.
constexpr const char* kPassword = "hunter2-secret";

// Fills the store through the real layers, so that the dump has to undo what the game itself
// writes: encrypted, plain and secure entries, a damaged one, and keys missing from the key table.
class PrefsToolTest : public prefstest::PrefsFixture {
protected:
    void SetUp() override {
        // Must come first: it binds the store and turns encryption on, and the writes below rely
        // on both.
        PrefsFixture::SetUp();
        CPrefs::SetInt("coins", 35);
        CPrefs::SetBool("sound_enabled", false);
        Prefs::levelProgress({"CAT", "", "DOG"});
        Prefs::SetExtraWords(0, 0, 1, {"ACT"});
        Prefs::SetPanWordIndexes(0, 0, 1, {2, 0, 1});
        Prefs::AddToNumHint(0, 0, 1);
        SecurePrefs::SetString("TarnPass_Password", kPassword);
        SecurePrefs::SetString("TarnPass_Username", "ann");
        SecurePrefs::SetBool("isRemovedAd", true);
        // SecurePrefs files entries under a digest of the name. For a name the tool does not know,
        // the listing can show just "?" in its place.
        SecurePrefs::SetString("some_new_secure_key", kPassword);
        CPrefs::SetString("numof_enter_scene_Play", "3");
        CPrefs::SetString("unlisted_encrypted", "hello");
        // Encryption is off for this one entry, which is kept as plain JSON; it has to be on again
        // before anything else is written through CPrefs.
        CPrefs::useRijndael(false);
        CPrefs::SetString("game_config", "{\"adPeriod\":3,\"auth\":{\"token\":\"tok-123\"}}");
        CPrefs::useRijndael(true);
        // Goes straight to the store, past the encryption, so the entry cannot be decrypted and
        // must be listed as unreadable.
        store_.SetString("extra_progress", "garbage");
        store_.SetFloat("Vol", 0.5f);
        store_.SetString("VELA_SESSION_NOW", "abc,1700000000");
    }

    // The line of the listing that shows `name`.
    static std::string LineOf(const std::string& listing, const std::string& name) {
        std::istringstream lines(listing);
        for (std::string line; std::getline(lines, line);) {
            std::istringstream fields(line);
            std::string layer, key;
            fields >> layer >> key;
            // A line normally starts with layer and key. For unencrypted CPrefs entries the layer
            // is two words, so the key is the third field.
            if (layer == "CPrefs" && key == "(unencrypted)") fields >> key;
            if (key == name) return line;
        }
        return "(no line for " + name + ")";
    }
};

TEST_F(PrefsToolTest, ShowsLayersAndDecodedValues) {
    std::string listing = PrefsDump::Format(PrefsDump::Decode(store_.Entries()));
    // Names repeat because each pair checks one fragment of that key's line, which leaves the
    // column widths free to change. The space in " 35" keeps a longer number such as 135 from
    // matching.
    const std::pair<std::string, std::string> expected[] = {
        {"coins", "CPrefs "},
        {"coins", "int"},
        {"coins", " 35"},
        {"sound_enabled", "false"},
        {"level_progress", "[\"CAT\", \"\", \"DOG\"]"},
        {"extra_words_0_0_1", "string[]"},
        {"numof_enter_scene_Play", " 3"},
        {"unlisted_encrypted", "\"hello\""},
        {"extra_progress", "<unreadable"},
        {"TarnPass_Username", "SecurePrefs"},
        {"TarnPass_Username", "(" + SecurePrefs::StoreKey("TarnPass_Username") + ")"},
        {"TarnPass_Username", "\"ann\""},
        {"isRemovedAd", "\"True\""},
        {"pan_word_indexes_v2_0_0_1", "[2, 0, 1]"},
        {"numhint_used_0_0_1", "int"},
        {"Vol", "0.5"},
        {"VELA_SESSION_NOW", "\"abc,1700000000\""},
        {"game_config", "\"adPeriod\":3"},
    };
    for (const auto& [name, fragment] : expected)
        EXPECT_NE(LineOf(listing, name).find(fragment), std::string::npos)
            << name << ": " << fragment << "\n"
            << listing;
}

TEST_F(PrefsToolTest, CredentialsAndTokensAreMasked) {
    std::string listing = PrefsDump::Format(PrefsDump::Decode(store_.Entries()));
    // Searches the whole listing, so it covers both the known password key and the unlisted one.
    EXPECT_EQ(listing.find(kPassword), std::string::npos) << listing;
    EXPECT_EQ(listing.find("tok-123"), std::string::npos) << listing;
    EXPECT_NE(LineOf(listing, "TarnPass_Password").find(PrefsDump::MASK), std::string::npos);
    EXPECT_NE(LineOf(listing, "?").find(PrefsDump::MASK), std::string::npos);  // unknown digest
    // Masking works inside the JSON: the nested token is replaced while the rest of the text, such
    // as adPeriod, stays visible.
    EXPECT_NE(LineOf(listing, "game_config").find("\"token\":\"********\""), std::string::npos);
}

// The binary reads the saved store file and never changes it.
TEST_F(PrefsToolTest, BinaryDumpsASavedStoreReadOnly) {
    const testing_support::ScratchDir scratch("wc-prefs-tool");
    const fs::path& dir = scratch.Path();
    engine::SettingsStore saved(dir / "settings.store");
    for (const auto& [key, value] : store_.Entries()) {
        // Copies each entry with the setter of its own type, so the file holds the same integers,
        // floats and texts as the memory store. The init-capture is there because structured
        // bindings could not be captured directly before C++20.
        std::visit(
            [&, k = key](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, int32_t>)
                    saved.SetInt(k, v);
                else if constexpr (std::is_same_v<V, float>)
                    saved.SetFloat(k, v);
                else
                    saved.SetString(k, v);
            },
            value);
    }
    ASSERT_TRUE(saved.Save());
    struct stat before {};
    ASSERT_EQ(::stat((dir / "settings.store").c_str(), &before), 0);
    const std::string bytes = testing_support::ReadFile(dir / "settings.store");

    // Runs the tool through the shell, appends its standard output to `out` and returns its exit
    // code, or -1 when it did not exit normally. `out` is not cleared between runs; its text is
    // checked after the first run only.
    auto run = [&](const std::string& args, std::string& out) {
        std::string command = std::string(PREFS_TOOL_BIN) + " " + args + " 2>/dev/null";
        FILE* pipe = ::popen(command.c_str(), "r");
        char buffer[4096];
        // Reads until end of file before pclose, so the tool cannot block on a full pipe while the
        // test waits for it.
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            out.append(buffer, n);
        int status = ::pclose(pipe);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    std::string out;
    // The tool is a separate process and does not share the assets folder set by the fixture; it
    // needs the same salts to decrypt the entries.
    std::string assets = std::string(" --assets ") + PREFS_FIXTURE_ASSETS;
    EXPECT_EQ(run("dump --data-dir " + dir.string() + assets, out), 0);
    EXPECT_NE(out.find(std::to_string(store_.Entries().size()) + " entries in "),
              std::string::npos);
    EXPECT_NE(out.find("TarnPass_Password"), std::string::npos);
    EXPECT_EQ(out.find(kPassword), std::string::npos) << out;

    struct stat after {};
    ASSERT_EQ(::stat((dir / "settings.store").c_str(), &after), 0);
    // Equal bytes alone would not reveal a rewrite with the same content, so the modification time
    // is compared too, down to nanoseconds.
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(testing_support::ReadFile(dir / "settings.store"), bytes);

    // A corrupt store is reported and left where it is; bad usage is code 2.
    std::ofstream(dir / "settings.store", std::ios::app) << "x";
    EXPECT_EQ(run("dump --data-dir " + dir.string() + assets, out), 1);
    // Exactly one file in the folder: the damaged store was neither renamed nor joined by a backup
    // copy.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    // A folder that does not exist is a failed read (1), whereas a missing option or an unknown
    // command, as in the two runs after it, is bad usage (2).
    EXPECT_EQ(run("dump --data-dir " + (dir / "none").string() + assets, out), 1);
    EXPECT_EQ(run("dump", out), 2);
    EXPECT_EQ(run("list --data-dir " + dir.string(), out), 2);
}

}  // namespace
