/*
 * Draws the dark modules of a QR code as black rectangles centred on a plate, scanning each row
 * from left to right and merging neighbours into one node.
 */
#include "ui/tips/QRCodeNodes.h"

#include <cmath>

#include "engine/Node.h"
#include "engine/Shape.h"
#include "ui/tips/QRCode.h"

QRCodeNodes QRCodeNodes::Draw(engine::Node* plate, const QRCode& qr, float codeSize,
                              int quietModules) {
    QRCodeNodes out;
    const int width = qr.Width();
    // Rounded down to whole units: a width of 25 with 4 quiet modules gives 640 / 33, so 19, and a
    // side of 475.
    const float module = std::floor(codeSize / static_cast<float>(width + 2 * quietModules));
    const float side = module * static_cast<float>(width);
    // An odd side such as 475 has its edges at 237.5 from the centre; half a unit of shift puts
    // them on whole units.
    const float snap = std::fmod(side, 2.0f) != 0 ? 0.5f : 0;
    engine::Node* code = plate->AddChild("Code");
    code->SetSize({side, side});
    code->SetAnchoredPosition({snap, snap});
    const float half = side / 2;
    for (int y = 0; y < width; ++y) {
        for (int x = 0; x < width;) {
            if (!qr.Dark(x, y)) {
                ++x;
                continue;
            }
            int end = x;
            while (end < width && qr.Dark(end, y))
                ++end;
            engine::Node* run = code->AddChild("Run");
            run->SetSize({module * static_cast<float>(end - x), module});
            run->SetAnchoredPosition({module * (static_cast<float>(x + end) / 2) - half,
                                      half - module * (static_cast<float>(y) + 0.5f)});
            run->AddComponent<engine::Shape>()->color = {0, 0, 0, 1};
            x = end;
        }
    }
    out.code = code;
    out.moduleSize = module;
    return out;
}
