/*
 * Does the work common to screens in two steps: Awake sets up services and counts the visit, Start
 * saves settings and starts the music.
 */
#include "game/screens/BaseController.h"

#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/PlayerPrefs.h"
#include "game/screens/ScreenFader.h"
#include "services/audio/Music.h"
#include "services/prefs/CPrefs.h"
#include "services/utils/CUtils.h"

engine::Node* BaseController::DefaultServices(engine::Node* parent) {
    engine::Node* n = parent->AddChild(kServicesName);
    n->StretchToParent();
    ScreenFader::Create(n);
    return n;
}

void BaseController::Awake() {
    engine::Node* persistent = engine().persistentRoot();
    // The check goes by name, so a custom builder must name its node kServicesName or the next
    // screen adds another.
    if (donotDestroyOnLoad && !persistent->Find(kServicesName)) donotDestroyOnLoad(persistent);
    CPrefs::useRijndael(true);
    numofEnterScene = CUtils::IncreaseNumofEnterScene(sceneName);
}

void BaseController::Start() {
    engine::PlayerPrefs::Save();
    // An empty track name leaves the music as it is.
    if (Music::instance && !music.empty()) Music::instance->Play(Music::TypeFromName(music));
    if (ScreenFader::instance) ScreenFader::instance->OnSceneLoaded();
}
