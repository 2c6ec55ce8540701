#pragma once
// VelaGameCenterInstance: the hidden persistent behaviour through which the
// class-wide game-center client receives frame ticks and the app's pause,
// resume and quit. Per frame it picks up finished requests and, while the
// service can be reached, runs the report step and the heartbeat; every
// 10 seconds, and on pause, quit and destruction, it stamps the alive time.

#include "engine/Behaviour.h"

namespace VelaPlugin {

class VelaGameCenterInstance : public engine::Behaviour {
public:
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

private:
    bool Current() const;

    double lastHeartbeat_ = 0;
    double lastSetAlive_ = 0;
};

}  // namespace VelaPlugin
