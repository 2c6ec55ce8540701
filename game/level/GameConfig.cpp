/*
 * Supplies the built-in configuration and lays a JSON object over it. Apply passes each member to
 * the Read overload that fits the field's type, and each overload leaves the field alone when the
 * member is missing or unusable. A partial object is therefore enough to change a few settings.
 */
#include "game/level/GameConfig.h"

#include "json/JObject.h"

using VelaPlugin::Data::Json::JObject;

// The admob identifiers are not set here and stay empty until Apply fills them.
GameConfig GameConfig::Authored() {
    GameConfig c;
    c.adPeriod = 120;
    c.rewardedVideoPeriod = 30;
    c.rewardedVideoAmount = 10;
    c.androidPackageID = "org.wordconnect.game";
    c.iosAppID = "";
    c.macAppID = "";
    c.facebookPageID = "wordconnectgame";
    c.fontSizeInDiskSelectLevel = 24;
    c.fontSizeInDiskMainScene = 44;
    c.fontSizeInCellMainScene = 54;
    c.isWordRightToLeft = false;
    return c;
}

namespace {

void Read(const JObject& o, const char* name, std::string& field) {
    auto t = o[name];
    if (t->IsString()) field = t->OptString();
}

// The current value doubles as the fallback, so a member that does not yield a number changes
// nothing.
void Read(const JObject& o, const char* name, int& field) {
    auto t = o[name];
    if (t->IsValid()) field = t->OptInt(field);
}

void Read(const JObject& o, const char* name, bool& field) {
    auto t = o[name];
    if (t->IsValid()) field = t->OptBool(field);
}

}  // namespace

void GameConfig::Apply(const JObject& o) {
    // Without an "admob" object the whole group keeps its values; with one, its members are still
    // overwritten one by one.
    if (auto ad = o["admob"]->GetObject()) {
        Read(*ad, "androidBanner", admob.androidBanner);
        Read(*ad, "iosBanner", admob.iosBanner);
        Read(*ad, "androidInterstitial", admob.androidInterstitial);
        Read(*ad, "iosInterstitial", admob.iosInterstitial);
        Read(*ad, "androidRewarded", admob.androidRewarded);
        Read(*ad, "iosRewarded", admob.iosRewarded);
    }
    Read(o, "adPeriod", adPeriod);
    Read(o, "rewardedVideoPeriod", rewardedVideoPeriod);
    Read(o, "rewardedVideoAmount", rewardedVideoAmount);
    Read(o, "androidPackageID", androidPackageID);
    Read(o, "iosAppID", iosAppID);
    Read(o, "macAppID", macAppID);
    Read(o, "facebookPageID", facebookPageID);
    Read(o, "fontSizeInDiskSelectLevel", fontSizeInDiskSelectLevel);
    Read(o, "fontSizeInDiskMainScene", fontSizeInDiskMainScene);
    Read(o, "fontSizeInCellMainScene", fontSizeInCellMainScene);
    Read(o, "isWordRightToLeft", isWordRightToLeft);
}
