#pragma once
// The praise banner over the board. Its animator rests in "Idle" and plays
// the banner once on the trigger "show"; a request while it plays is
// ignored. `sprites` are the praise words the banner picks from and
// `sRenderer` is the text that shows the chosen one.

#include <string>
#include <vector>

#include "engine/Behaviour.h"

namespace engine {
class Animator;
class Text;
}  // namespace engine

class Compliment : public engine::Behaviour {
public:
    engine::Animator* anim = nullptr;
    engine::Text* sRenderer = nullptr;
    std::vector<std::string> sprites;

    bool IsAvailable2Show() const;
    void ShowRandom();
    void Show(int index);
};
