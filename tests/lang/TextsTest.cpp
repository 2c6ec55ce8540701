// Texts: the language choice, lookups with their gaps, formatting, the
// shipped tables and the per-language template lookup.
#include <gtest/gtest.h>

#include <set>

#include "engine/Node.h"
#include "engine/PlayerPrefs.h"
#include "engine/PreferredLanguages.h"
#include "tests/support/Harness.h"
#include "ui/lang/Texts.h"
#include "ui/stack/UIMod.h"
#include "ui/stack/UIResources.h"

namespace {

// Stands in for the platform's language list: Get returns whatever the test last put in list, so a
// test can change the device's preference between two calls of Start.
struct FakeDevice : engine::PreferredLanguages {
    std::vector<std::string> list;
    std::vector<std::string> Get() const override { return list; }
};

struct TextsTest : ::testing::Test {
    FakeDevice device;
    // The preferences, the installed device and the Texts state are all static and outlive a
    // single test, so each test begins by resetting them. ClearMissing comes last, so a key
    // recorded earlier cannot show up in a test's Missing list.
    void SetUp() override {
        testing_support::UseProjectAssets();
        engine::PlayerPrefs::DeleteAll();
        engine::PreferredLanguages::Install(&device);
        Texts::Use(Texts::ENGLISH);
        Texts::ClearMissing();
    }
    void TearDown() override {
        // device is a member of the fixture and is destroyed soon after TearDown, so the installed
        // pointer must be dropped here or it would dangle.
        engine::PreferredLanguages::Install(nullptr);
        engine::PlayerPrefs::DeleteAll();
        Texts::Use(Texts::ENGLISH);
    }
};

// Case, region, script and encoding are ignored, and both - and _ end the language part. That part
// must match as a whole: "english" begins with "en" but still gives the empty string, the result
// for any language the game lacks.
TEST_F(TextsTest, NormalisesLocalesToTheGamesLanguages) {
    for (auto [locale, code] :
         std::vector<std::pair<std::string, std::string>>{{"en", "en"},
                                                          {"en-GB", "en"},
                                                          {"en_US.UTF-8", "en"},
                                                          {"EN", "en"},
                                                          {"zh", "zh"},
                                                          {"zh-CN", "zh"},
                                                          {"zh_TW", "zh"},
                                                          {"zh-Hans-CN", "zh"},
                                                          {"fr-FR", ""},
                                                          {"", ""},
                                                          {"C", ""},
                                                          {"english", ""}}) {
        EXPECT_EQ(Texts::Normalise(locale), code) << locale;
    }
}

TEST_F(TextsTest, ChoosesForcedThenStoredThenDeviceThenEnglish) {
    struct Case {
        std::vector<std::string> device;
        std::string stored, forced, want;
    };
    // The fields are device list, stored, forced, want. An unusable code passes the choice on to
    // the next source, and the device list is searched in order: fr-FR, zh-CN, en gives zh,
    // because fr is unsupported and zh-CN comes before en.
    for (const Case& c : std::vector<Case>{
             {{}, "", "", "en"},
             {{"fr-FR", "de"}, "", "", "en"},
             {{"fr-FR", "zh-CN", "en"}, "", "", "zh"},
             {{"en-US", "zh-CN"}, "", "", "en"},
             {{"en-US"}, "zh", "", "zh"},
             {{"zh-CN"}, "en", "", "en"},
             {{"zh-CN"}, "zh", "en", "en"},
             {{"en"}, "en", "zh", "zh"},
             {{"zh"}, "klingon", "", "zh"},  // a stored code the game lacks is ignored
             {{"zh"}, "", "fr", "zh"},
         }) {
        EXPECT_EQ(Texts::Choose(c.device, c.stored, c.forced), c.want)
            << c.stored << "/" << c.forced;
    }
}

TEST_F(TextsTest, StartFollowsTheDeviceAndOnlyThePlayersPickIsStored) {
    device.list = {"zh-CN"};
    Texts::Start();
    EXPECT_EQ(Texts::Language(), "zh");
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(Texts::PREF_LANGUAGE));

    Texts::Start("en");  // --lang for one run
    EXPECT_EQ(Texts::Language(), "en");
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(Texts::PREF_LANGUAGE));

    ASSERT_TRUE(Texts::Pick("en"));  // the settings switch
    EXPECT_EQ(engine::PlayerPrefs::GetString(Texts::PREF_LANGUAGE), "en");
    Texts::Start();  // the device still prefers Chinese; the pick wins
    EXPECT_EQ(Texts::Language(), "en");
    // A forced language beats the stored pick for this run but leaves it alone: the language
    // becomes zh while the preference still reads en.
    Texts::Start("zh");
    EXPECT_EQ(Texts::Language(), "zh");
    EXPECT_EQ(engine::PlayerPrefs::GetString(Texts::PREF_LANGUAGE), "en");

    // A refused pick must not overwrite the earlier valid one.
    EXPECT_FALSE(Texts::Pick("fr"));
    EXPECT_EQ(engine::PlayerPrefs::GetString(Texts::PREF_LANGUAGE), "en");
}

TEST_F(TextsTest, AMissingKeyShowsItselfAndIsRecordedOnce) {
    ASSERT_TRUE(Texts::UseTable("zh", R"({"a":"甲","n":5,"greet":"{0} 和 {1}，{0}"})"));
    EXPECT_EQ(Texts::Language(), "zh");
    EXPECT_EQ(Texts::PathPrefix(), "zh/");
    EXPECT_EQ(Texts::Get("a"), "甲");
    EXPECT_FALSE(Texts::Has("n"));  // not a text: skipped
    EXPECT_EQ(Texts::Get("nope"), "nope");
    EXPECT_EQ(Texts::Get("nope"), "nope");
    EXPECT_EQ(Texts::Get("n"), "n");
    // Keys appear in the order of their first failed Get. Has("n") ran before Get("nope"), yet n
    // comes second, so asking with Has records nothing.
    EXPECT_EQ(Texts::Missing(), (std::vector<std::string>{"nope", "n"}));
    // An argument that looks like a placeholder comes out literally, and {0} is filled in both
    // places.
    EXPECT_EQ(Texts::Format("greet", {"A", "{1}"}), "A 和 {1}，A");
    // With no argument for {1}, the placeholder stays in the text.
    EXPECT_EQ(Texts::Format("greet", {"x"}), "x 和 {1}，x");

    // A broken table changes nothing.
    EXPECT_FALSE(Texts::UseTable("en", "[1]"));
    EXPECT_FALSE(Texts::Use("fr"));
    EXPECT_EQ(Texts::Language(), "zh");
    EXPECT_EQ(Texts::Get("a"), "甲");
}

TEST_F(TextsTest, ShippedTablesHoldTheSameKeysWithTexts) {
    ASSERT_TRUE(Texts::Use("en"));
    EXPECT_EQ(Texts::PathPrefix(), "");
    std::vector<std::string> en = Texts::Keys();
    // Guards against a nearly empty table, with which the loops below would pass without checking
    // much.
    ASSERT_GT(en.size(), 20u);
    for (const auto& k : en)
        EXPECT_FALSE(Texts::Get(k).empty()) << k;
    ASSERT_TRUE(Texts::Use("zh"));
    std::vector<std::string> zh = Texts::Keys();
    // Compares whole vectors, so both tables must yield their keys in the same order as well as
    // the same set.
    EXPECT_EQ(zh, en);
    for (const auto& k : zh)
        EXPECT_FALSE(Texts::Get(k).empty()) << k;
    EXPECT_TRUE(Texts::Missing().empty());
}

TEST_F(TextsTest, TemplatesAreLookedUpUnderTheLanguagesFolderFirst) {
    // Both templates share one builder, so only the pointers returned by Register tell them apart.
    auto build = [](engine::Node* parent) { return parent->AddChild("T"); };
    const UITemplate* shared = UIResources::Register("UI/LangProbe", build);
    const UITemplate* chinese = UIResources::Register("zh/UI/LangProbe", build);
    UIMod mod;
    EXPECT_EQ(mod.GetPrefab("UI/LangProbe"), shared);
    // An empty table is enough to switch the language, and with it the zh/ prefix that the lookup
    // tries first.
    ASSERT_TRUE(Texts::UseTable("zh", "{}"));
    EXPECT_EQ(mod.GetPrefab("UI/LangProbe"), chinese);
    UIResources::Unregister("zh/UI/LangProbe");
    EXPECT_EQ(mod.GetPrefab("UI/LangProbe"), shared);  // no own copy: the shared one
    EXPECT_EQ(mod.GetPrefab("UI/Nothing"), nullptr);
    // Registrations are static too, so the probe is removed before other tests run.
    UIResources::Unregister("UI/LangProbe");
}

}  // namespace
