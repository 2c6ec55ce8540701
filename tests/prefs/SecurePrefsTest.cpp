// Known answers with the fixture AES record, made with the openssl tool:
// zero-pad the UTF-8 text to 16 bytes, then
//   openssl enc -aes-256-cbc -nopad -base64 -A
//     -K $(printf jSV8P2MT8E0lgmqYhL8gAmOa60AdW4hG | xxd -p)
//     -iv $(printf E4ZKrO1PmtvYcA8H | xxd -p)
// and printf TarnPass_Password | openssl dgst -md5 for the store key.

#include "online/crypto/SecurePrefs.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "online/crypto/AESUtil.h"
#include "tests/prefs/PrefsTestSupport.h"
#include "tests/store/StoreTestSupport.h"
#include "tests/support/ScratchDir.h"

namespace {

// Checks that the encrypted settings layer stores names as digests and values as AES text, and
// that reading turns the text back into a value or gives the caller's default. The tests either
// write through SecurePrefs and look at the store underneath, or write the store directly and read
// through SecurePrefs. The last test binds a store on disk in place of the fixture's own, so it
// has to bind the fixture's store again before it ends.
class SecurePrefsTest : public prefstest::PrefsFixture {};

TEST_F(SecurePrefsTest, KeysAreDigestsAndValuesAesText) {
    SecurePrefs::SetString("TarnPass_Password", "hunter2-secret");
    EXPECT_EQ(SecurePrefs::StoreKey("TarnPass_Password"), "4629eb02a9a11d5b874e33504746fb6f");
    EXPECT_EQ(Raw("4629eb02a9a11d5b874e33504746fb6f"), "jXy5Fk68obmjgpwttiaUgg==");
    EXPECT_EQ(SecurePrefs::GetString("TarnPass_Password"), "hunter2-secret");
    // The name in plain text must not appear as a key; the value is found under its digest alone.
    EXPECT_FALSE(store_.HasKey("TarnPass_Password"));

    SecurePrefs::SetBool("isRemovedAd", true);
    EXPECT_EQ(Raw(SecurePrefs::StoreKey("isRemovedAd")), "nxNvimFHm3xUztAVFOXj2w==");  // "True"
    EXPECT_TRUE(SecurePrefs::GetBool("isRemovedAd", false));
    SecurePrefs::SetBool("isRemovedAd", false);
    // Booleans are kept as the words True and False, so the string getter can read what SetBool
    // wrote.
    EXPECT_EQ(SecurePrefs::GetString("isRemovedAd"), "False");

    SecurePrefs::SetInt("n", -42);
    EXPECT_EQ(SecurePrefs::GetInt("n", 0), -42);
}

TEST_F(SecurePrefsTest, TypedGettersParseTheText) {
    // 1 and 0 are parsed results; -1 marks text that is no boolean, for which the getter returns
    // the default. Case and surrounding spaces are ignored, but "1" and "yes" are not accepted.
    const std::pair<const char*, int> bools[] = {
        {"True", 1}, {"true", 1}, {" FALSE ", 0}, {"yes", -1}, {"1", -1},
    };
    for (auto [text, expected] : bools) {
        SecurePrefs::SetString("b", text);
        // Reading with both defaults tells a parsed value from a fallback: "yes" gives true here
        // and false on the next line, while "True" gives true both times.
        EXPECT_EQ(SecurePrefs::GetBool("b", true), expected != 0) << text;
        EXPECT_EQ(SecurePrefs::GetBool("b", false), expected == 1) << text;
    }
    // -9 is the default passed below, so it marks text that is refused: "x" is no number and
    // 99999999999 does not fit a 32-bit int.
    const std::pair<const char*, int> ints[] = {
        {"17", 17}, {"+3", 3}, {"x", -9}, {"99999999999", -9}};
    for (auto [text, expected] : ints) {
        SecurePrefs::SetString("i", text);
        EXPECT_EQ(SecurePrefs::GetInt("i", -9), expected) << text;
    }
}

TEST_F(SecurePrefsTest, MissingEmptyAndUndecodableGiveTheDefault) {
    EXPECT_EQ(SecurePrefs::GetString("UDID", "none"), "none");
    EXPECT_TRUE(SecurePrefs::GetBool("isFirstInGame", true));

    SecurePrefs::SetString("UDID", "");
    EXPECT_EQ(Raw(SecurePrefs::StoreKey("UDID")), "");  // empty text, empty ciphertext
    EXPECT_EQ(SecurePrefs::GetString("UDID", "none"), "none");

    engine::LogCapture log;
    // Written straight to the store under the digest, because SetString of the layer would encrypt
    // the text and make it readable.
    store_.SetString(SecurePrefs::StoreKey("UDID"), "not base64");
    EXPECT_EQ(SecurePrefs::GetString("UDID", "none"), "none");
    // A value made under another AES key decrypts to bytes that are not UTF-8.
    store_.SetString(SecurePrefs::StoreKey("isShowed_level"), "Ig3tnMVZnYGHoC3t7qxhsg==");
    EXPECT_FALSE(SecurePrefs::GetBool("isShowed_level", false));
    // The message names the setting as the caller wrote it, not by its digest.
    EXPECT_TRUE(log.Contains("\"UDID\" cannot be read"));
    EXPECT_TRUE(log.Contains("\"isShowed_level\" cannot be read"));
    // A failed read leaves the stored text as it was; it is neither deleted nor overwritten with
    // the default.
    EXPECT_EQ(Raw(SecurePrefs::StoreKey("UDID")), "not base64");
}

// Decoded texts are cached; every change of the stored text is seen.
TEST_F(SecurePrefsTest, CachedReadsFollowEveryChangeOfTheStore) {
    testing_support::ScratchDir dir;
    // This assertion comes before the Bind below, so leaving the test here keeps the fixture's
    // store bound.
    ASSERT_FALSE(dir.Path().empty());
    const auto file = dir.Path() / "settings.store";
    engine::SettingsStore disk(file);
    engine::PlayerPrefs::Bind(&disk);
    const std::string storeKey = SecurePrefs::StoreKey("UDID");
    // Makes the text SecurePrefs itself would store, so that a step can change the value without
    // going through the layer.
    auto encrypted = [](const char* text) {
        return VelaPlugin::Security::AESUtil::DefaultEncrypt(text);
    };

    struct Step {
        const char* what;
        std::function<void()> change;
        const char* udid;
    } steps[] = {
        {"first write", [] { SecurePrefs::SetString("UDID", "device-1"); }, "device-1"},
        {"write", [] { SecurePrefs::SetString("UDID", "device-2"); }, "device-2"},
        {"write past the layer", [&] { disk.SetString(storeKey, encrypted("device-3")); },
         "device-3"},
        {"delete", [&] { disk.DeleteKey(storeKey); }, "none"},
        {"write and save",
         [&] {
             SecurePrefs::SetString("UDID", "device-4");
             // A failed ASSERT inside a step returns from the lambda only, so the loop goes on and
             // the Bind at the end still runs.
             ASSERT_TRUE(disk.Save());
         },
         "device-4"},
        {"reload of a file saved elsewhere",
         [&] {
             // A second store on the same file stands for another writer. It needs the file saved
             // by the step before, so these two steps must stay in this order.
             engine::SettingsStore elsewhere(file);
             ASSERT_TRUE(elsewhere.Load());
             elsewhere.SetString(storeKey, encrypted("device-5"));
             ASSERT_TRUE(elsewhere.Save());
             ASSERT_TRUE(disk.Load());
         },
         "device-5"},
        {"delete all", [&] { disk.DeleteAll(); }, "none"},
    };
    for (const Step& step : steps) {
        step.change();
        // The first read has to notice the change, and the second, which may come from the cache,
        // has to give the same text.
        for (int read = 0; read < 2; ++read) {
            EXPECT_EQ(SecurePrefs::GetString("UDID", "none"), step.udid) << step.what;
        }
    }
    // disk is a local and dies with this scope, so PlayerPrefs must stop pointing at it first.
    engine::PlayerPrefs::Bind(&store_);
}

}  // namespace
