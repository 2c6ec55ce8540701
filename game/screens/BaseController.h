#pragma once
// The start-up every screen shares. At creation it makes the cross-screen
// services object from `donotDestroyOnLoad` when none exists yet, switches
// the encrypted store's cipher on and counts the visit under
// "numof_enter_scene_" + `sceneName`. When the screen starts it saves the
// settings store, starts the screen's `music` track and tells the screen
// fader that the screen has loaded.

#include <functional>
#include <string>

#include "engine/Behaviour.h"

namespace engine {
class Node;
}

class BaseController : public engine::Behaviour {
public:
    // Name of the object that holds the services living across screens.
    static constexpr const char* kServicesName = "DonotDestroyOnLoad";

    // Builds the services object under the given (persistent) parent.
    std::function<engine::Node*(engine::Node* parent)> donotDestroyOnLoad = DefaultServices;
    std::string sceneName;
    std::string music;
    int numofEnterScene = 0;

    void Awake() override;
    void Start() override;

    // The services every screen needs: the screen fader.
    static engine::Node* DefaultServices(engine::Node* parent);
};
