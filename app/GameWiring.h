#pragma once
// The game's own objects and platform hooks, installed once per run by the
// program (and by tests that run the game as the program does):
//  - the audio rig (Sound, Music, the framework players; the dialogs'
//    click) and the cross-screen game services (ads policy, return
//    notifications, the rate dialog's review);
//  - the letters the return notifications promise, from the level records
//    (NotificationController::answerLetter);
//  - the puzzle's jingles (GameSounds::player, played by Sound);
//  - the social button's page opener (SocialRegion::openPage) and the
//    updater's URL opener for an offered full package
//    (UpdateManager::UrlOpener): both open the page in the device's web
//    view through the native bridge, which shows it as a QR code in TV
//    mode.
// The start screen (UI::ModMenu) installs its own hooks when it is made:
// the QR code dialog and the settings dialog's framework information.
// Uninstall clears the hooks installed here.

namespace engine {
class Engine;
}

namespace app {

class GameWiring {
public:
    GameWiring() = delete;

    static void Install(engine::Engine& engine);
    static void Uninstall();
};

}  // namespace app
