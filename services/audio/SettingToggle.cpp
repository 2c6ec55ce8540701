#include "services/audio/SettingToggle.h"

#include "engine/Node.h"
#include "services/audio/TButton.h"

namespace UI {

void SettingToggle::Start() {
    if (!toggle) return;
    // The toggle may outlive this object; the call checks that it is alive.
    toggle->onValueChanged.Add([this, alive = LifeToken()](bool isOn) {
        if (!alive.expired()) Apply(isOn);
    });
    Apply(toggle->isOn);
}

void SettingToggle::Apply(bool isOn) {
    if (onNode) onNode->SetActive(isOn);
    if (offNode) offNode->SetActive(!isOn);
}

}  // namespace UI
