/*
 * After Start the in-memory `isOn` leads: a click flips it, updates the images and stores it
 * before listeners are told, so storage is written by the time they run.
 */
#include "services/audio/TButton.h"

#include "engine/Button.h"
#include "engine/Node.h"
#include "services/audio/Sound.h"

void TButton::Start() {
    isOn = ReadSwitch();
    ShowState();
    if (auto* button = node()->GetComponent<engine::Button>())
        button->AddOnClick([this] { OnClick(); });
    onValueChanged(isOn);
}

void TButton::OnClick() {
    if (Sound::instance) Sound::instance->PlayButton();
    isOn = !isOn;
    ShowState();
    WriteSwitch(isOn);
    onValueChanged(isOn);
}

void TButton::ShowState() {
    if (on) on->SetActive(isOn);
    if (off) off->SetActive(!isOn);
}
