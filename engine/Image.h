#pragma once
// An image file stretched over the node's rectangle and tinted by `color`.

#include <string>

#include "engine/Graphic.h"
#include "engine/Renderer.h"

namespace engine {

class Image : public Graphic {
public:
    std::string path;  // loaded by the renderer on first draw
    bool preserveAspect = false;

    void Draw(Renderer& renderer, const Affine& xf, float alpha) const override;

private:
    mutable ImageId id_ = 0;
    mutable std::string loaded_;
};

}  // namespace engine
