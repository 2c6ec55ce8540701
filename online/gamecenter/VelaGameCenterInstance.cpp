#include "online/gamecenter/VelaGameCenterInstance.h"

#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/PlayerPrefs.h"
#include "online/gamecenter/VelaGameCenter.h"

namespace VelaPlugin {

// Hooks of an instance that is no longer the registered one (one that a
// reset has replaced but whose destruction is still pending) do nothing.
bool VelaGameCenterInstance::Current() const {
    return VelaGameCenter::state().instance == this;
}

void VelaGameCenterInstance::Update() {
    if (!Current()) return;
    double dt = node()->engine().time().unscaledDeltaTime;
    VelaGameCenter::PollRequests();
    // Reports and heartbeats only while the service can be reached.
    if (VelaGameCenter::CanSend()) {
        VelaGameCenter::ReportStep();
        int hb = VelaGameCenter::HeartbeatInterval();
        if (hb > 0) {
            lastHeartbeat_ += dt;
            if (lastHeartbeat_ >= hb) {
                lastHeartbeat_ = 0;
                VelaGameCenter::SendHeartbeat();
            }
        }
    }
    // The alive stamp runs offline too.
    lastSetAlive_ += dt;
    if (lastSetAlive_ > VelaGameCenter::ALIVE_INTERVAL) {
        lastSetAlive_ = 0;
        VelaGameCenter::StampAlive();
    }
}

void VelaGameCenterInstance::OnApplicationPause(bool paused) {
    if (!Current()) return;
    if (paused) {
        VelaGameCenter::StampAlive();
        // The process may be ended while in the background.
        engine::PlayerPrefs::Save();
    } else {
        VelaGameCenter::Init(VelaGameCenter::AppConfig());
    }
}

void VelaGameCenterInstance::OnApplicationQuit() {
    if (Current()) VelaGameCenter::StampAlive();
}

void VelaGameCenterInstance::OnDestroy() {
    if (!Current()) return;
    VelaGameCenter::StampAlive();
    VelaGameCenter::state().instance = nullptr;
}

}  // namespace VelaPlugin
