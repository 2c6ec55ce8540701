#pragma once
// Draws a QR code's modules as engine shapes: black modules under the node
// "Code" of `plate` (whose white is the light modules), one rectangle per
// horizontal run of dark modules, row 0 at the top. Each module is a whole
// number of reference units, chosen so that the code and a quiet zone of
// `quietModules` modules fit in `codeSize`; module edges fall on whole
// units (the plate's centre is on one), so neighbouring runs leave no
// seams.

class QRCode;

namespace engine {
class Node;
}

struct QRCodeNodes {
    engine::Node* code = nullptr;
    float moduleSize = 0;

    static QRCodeNodes Draw(engine::Node* plate, const QRCode& qr, float codeSize,
                            int quietModules);
};
