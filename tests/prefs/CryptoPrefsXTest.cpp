/*
 * Checks how an array of strings is packed into one text record: a Base64 header with a type code
 * and one length byte per entry, a bar, then the entries run together. CryptoPrefsX stores that
 * record through CPrefs, so the tests read the decrypted record with CPrefs::GetString and the
 * encrypted text with Raw. A refused write keeps the old entry, a damaged record reads as an empty
 * array, and the caller's default is for absent keys.
 */
#include "services/prefs/CryptoPrefsX.h"

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "online/crypto/Base64.h"
#include "services/prefs/CPrefs.h"
#include "services/prefs/Prefs.h"
#include "tests/prefs/PrefsTestSupport.h"

namespace {

using Strings = std::vector<std::string>;

class CryptoPrefsXTest : public prefstest::PrefsFixture {};

// The header AwMC decodes to the bytes 3, 3, 2: type code 3, then the lengths 3 and 2, which cut
// DOGGO into DOG and GO.
TEST_F(CryptoPrefsXTest, RecordFormat) {
    // The record is encrypted as a whole; the stored text was made with
    // cprefs: key "extra_words_0_2_9", value "AwMC|DOGGO" (see CPrefsTest).
    ASSERT_TRUE(Prefs::SetExtraWords(0, 2, 9, {"DOG", "GO"}));
    // Ten characters make 20 bytes of UTF-16, padded to two AES blocks (32 bytes), hence 44 Base64
    // characters.
    EXPECT_EQ(Raw("extra_words_0_2_9"), "IvN4aS0qwg0rAXupHGldpPmvYkVtcNK0iGj0jtJd40A=");
    EXPECT_EQ(CPrefs::GetString("extra_words_0_2_9"), "AwMC|DOGGO");
    EXPECT_EQ(Prefs::GetExtraWords(0, 2, 9), (Strings{"DOG", "GO"}));

    // One empty string is a valid array and differs from an empty one: the header holds the bytes
    // 3 and 0, with no text after the bar.
    ASSERT_TRUE(CryptoPrefsX::SetStringArray("one", Strings{""}));
    EXPECT_EQ(CPrefs::GetString("one"), "AwA=|");
    EXPECT_EQ(CryptoPrefsX::GetStringArray("one"), Strings{""});

    // Lengths count UTF-16 code units: 1 for é, 2 for an emoji; bars inside
    // entries are data.
    const Strings mixed = {"\xC3\xA9", "\xF0\x9F\x98\x80", "a|b", ""};
    ASSERT_TRUE(CryptoPrefsX::SetStringArray("mixed", mixed));
    std::string record = CPrefs::GetString("mixed");
    // Base64 has no bar in its alphabet, so the first bar ends the header even though "a|b"
    // follows. The explicit size 5 keeps the final zero byte, the length of the empty entry.
    EXPECT_EQ(record.substr(0, record.find('|')),
              VelaPlugin::Security::Base64::Encode(std::string("\x03\x01\x02\x03\x00", 5)));
    EXPECT_EQ(CryptoPrefsX::GetStringArray("mixed"), mixed);
}

TEST_F(CryptoPrefsXTest, RefusedWritesLeaveTheOldEntry) {
    const std::string e255 = [] {
        std::string s;
        for (int i = 0; i < 255; ++i)
            s += "\xC3\xA9";  // 510 bytes, 255 code units
        return s;
    }();
    // The longest entry allowed: the limit counts code units, so 510 bytes of UTF-8 still pass.
    ASSERT_TRUE(CryptoPrefsX::SetStringArray("k", Strings{"x", e255}));
    EXPECT_EQ(CryptoPrefsX::GetStringArray("k"), (Strings{"x", e255}));
    const std::string before = Raw("k");

    const std::optional<std::string> withNull[] = {"a", std::nullopt};
    struct Case {
        std::function<bool()> write;
        const char* message;
    } cases[] = {
        {[] { return CryptoPrefsX::SetStringArray("k", Strings{}); },
         "The string array cannot have 0 entries when setting k"},
        {[&] { return CryptoPrefsX::SetStringArray("k", withNull); },
         "Can't save null entries in the string array when setting k"},
        {[] {
             // One unit over the limit refuses the whole array, including the entry that would
             // fit.
             return CryptoPrefsX::SetStringArray("k", Strings{"ok", std::string(256, 'a')});
         },
         "Strings cannot be longer than 255 characters when setting k"},
    };
    for (const Case& c : cases) {
        engine::LogCapture log;
        EXPECT_FALSE(c.write());
        // Comparing the whole log also proves that each refusal is reported once.
        EXPECT_EQ(log.Text(), std::string(c.message) + "\n");
        EXPECT_EQ(Raw("k"), before);
    }
}

TEST_F(CryptoPrefsXTest, UnreadableRecordsReadAsEmpty) {
    const std::pair<const char*, const char*> cases[] = {
        {"Aw|x", "Corrupt preference file for k"},        // header shorter than 4
        {"AwMC", "Corrupt preference file for k"},        // no bar
        {"A$MC|DOGGO", "Corrupt preference file for k"},  // header not Base64
        {"AwMD|DOGGO", "Corrupt preference file for k"},  // 3 + 3 > 5 characters
        {"AgMC|DOGGO", "k is not a string array"},        // type code 2
    };
    for (auto [record, message] : cases) {
        // Written through CPrefs, so decryption succeeds and the fault lies in the record itself.
        CPrefs::SetString("k", record);
        engine::LogCapture log;
        EXPECT_EQ(CryptoPrefsX::GetStringArray("k"), Strings{}) << record;
        EXPECT_EQ(log.Text(), std::string(message) + "\n") << record;
    }
    // An entry that CPrefs cannot decrypt is an empty record as well.
    store_.SetString("k", "QUJD");
    // The key exists, so the three "x" defaults are not used even though its text is unreadable.
    EXPECT_EQ(CryptoPrefsX::GetStringArray("k", "x", 3), Strings{});
    EXPECT_EQ(Raw("k"), "QUJD");
}

TEST_F(CryptoPrefsXTest, DefaultsApplyOnlyToAbsentKeys) {
    EXPECT_EQ(CryptoPrefsX::GetStringArray("absent"), Strings{});
    EXPECT_EQ(CryptoPrefsX::GetStringArray("absent", "0", 3), (Strings{"0", "0", "0"}));
    EXPECT_TRUE(store_.Entries().empty());
    CryptoPrefsX::SetStringArray("present", Strings{"A"});
    // A stored array keeps its own length; it is not filled up to the requested 3.
    EXPECT_EQ(CryptoPrefsX::GetStringArray("present", "0", 3), Strings{"A"});
}

}  // namespace
