#pragma once
// The single full-screen fade layer that covers every screen change. It
// lives on the cross-screen services object, so it survives scene loads.
// GotoScene fades out (trigger "fade_out"), blocks input, and loads the
// screen kSeconds later; when a screen has finished loading while the
// animator rests in "ScreenFader_Out", it fades back in ("fade_in") and
// unblocks input kSeconds later. It registers itself as the scene loader
// of CUtils::LoadScene(index, true).
//
// At start it may fetch a remote text of key/value pairs whose members
// "ba", "ia", "ra", "bi", "ii", "ri" are copied into the plain settings
// store. The address is the plain setting "FADER_TEXT_URL" (kTextUrlKey),
// empty by default; an empty address sends nothing. The transfer is a GET
// through engine::WebClient::Current(), polled each frame; a failed
// transfer changes nothing.

#include <functional>
#include <optional>
#include <string>

#include "engine/Behaviour.h"
#include "engine/Context.h"
#include "engine/WebRequest.h"

namespace engine {
class Animator;
class Node;
class Shape;
}  // namespace engine

class ScreenFader : public engine::Behaviour {
public:
    static constexpr double kSeconds = 0.37;
    static constexpr const char* kOutState = "ScreenFader_Out";
    static constexpr const char* kInState = "ScreenFader_In";
    static constexpr const char* kRemoteKeys[] = {"ba", "ia", "ra", "bi", "ii", "ri"};

    // Plain setting holding the remote text's address ("" = none).
    static constexpr const char* kTextUrlKey = "FADER_TEXT_URL";

    static constexpr engine::InstancePtr<ScreenFader> instance{};

    engine::Animator* animator = nullptr;
    // Covers the screen; blocks input while enabled.
    engine::Shape* blockingImage = nullptr;

    void Awake() override;
    void Start() override;
    void Update() override;
    // 0 while fading.
    double IdleTime() const override;
    void OnDestroy() override;

    void GotoScene(int sceneIndex);
    void FadeOut(std::function<void()> onComplete = nullptr);
    void FadeIn(std::function<void()> onComplete = nullptr);
    // Called by every screen once it has loaded.
    void OnSceneLoaded();
    bool blocking() const;
    // The cover's current opacity (0 clear, 1 covered).
    float coverAlpha() const { return alpha_; }

    // Copies the known members of a remote text into the plain settings
    // store; texts that are empty or not a JSON object change nothing.
    static void ApplyRemoteText(const std::string& text);
    // The remote text's transfer while it runs (null otherwise).
    const engine::WebRequestPtr& remoteTextRequest() const { return textRequest_; }

    // The fader's object (full screen, above every screen) under `parent`.
    static ScreenFader* Create(engine::Node* parent);

private:
    void SetBlocking(bool on);
    void PollRemoteText();
    float alpha_ = 0;
    engine::WebRequestPtr textRequest_;
};
