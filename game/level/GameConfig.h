#pragma once
// The game's authored configuration. Font sizes are in the local units of
// the objects that show the letters: the wheel centre (Pan), an 80-unit
// board cell, and a level button's wheel centre.

#include <string>

namespace VelaPlugin::Data::Json {
class JObject;
}

struct GameConfig {
    struct Admob {
        std::string androidBanner;
        std::string iosBanner;
        std::string androidInterstitial;
        std::string iosInterstitial;
        std::string androidRewarded;
        std::string iosRewarded;
    };

    Admob admob;
    int adPeriod = 0;
    int rewardedVideoPeriod = 0;
    int rewardedVideoAmount = 0;
    std::string androidPackageID;
    std::string iosAppID;
    std::string macAppID;
    std::string facebookPageID;
    int fontSizeInDiskSelectLevel = 0;
    int fontSizeInDiskMainScene = 0;
    int fontSizeInCellMainScene = 0;
    bool isWordRightToLeft = false;

    // The values the game ships with.
    static GameConfig Authored();
    // Overwrites the fields that `json` holds (member names are the field
    // names); members of the wrong type keep the current value.
    void Apply(const VelaPlugin::Data::Json::JObject& json);
};
