#pragma once
// Defines: the framework's named constants.

namespace VelaPlugin {

class Defines {
public:
    Defines() = delete;

    // Application id issued by the game-center service for this game.
    static constexpr const char* VELA_GAME_CENTER_APPID = "6F1C2A9D4B7E40A58C3D92E1B0F47A65";
    // Default of the server setting "share_url".
    static constexpr const char* VELA_GAME_SHARE_URL = "";
    // Settings key of the cached device id.
    static constexpr const char* SettingUDID = "UDID";
    // Name of the plug-in's logout event.
    static constexpr const char* LogoutEvent = "User.Logout";
};

}  // namespace VelaPlugin
