#pragma once
// Holds the game configuration of the screen. At creation the authored
// record is replaced by the one stored under "game_config" (plain JSON text
// read with the encrypted layer's cipher switched off) when that text
// parses as an object; otherwise the authored record stays.

#include "engine/Behaviour.h"
#include "engine/Context.h"
#include "game/level/GameConfig.h"

class ConfigController : public engine::Behaviour {
public:
    static constexpr engine::InstancePtr<ConfigController> instance{};

    GameConfig config = GameConfig::Authored();

    // The live controller's record, or the authored one when there is none.
    static const GameConfig& Config();

    void Awake() override;
    void OnDestroy() override;
};
