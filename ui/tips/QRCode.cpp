/*
 * Turns a text into a square matrix of dark and light modules with libqrencode and copies it, so
 * the library's own result need not outlive Encode.
 */
#include "ui/tips/QRCode.h"

#include <qrencode.h>

#include <algorithm>
#include <memory>

std::optional<QRCode> QRCode::Encode(const std::string& text) {
    if (text.empty()) return std::nullopt;
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString8bit(text.c_str(), 0, QR_ECLEVEL_M), &QRcode_free);
    if (!code) return std::nullopt;
    const int width = code->width;
    // Modules are stored row by row: with a width of 21, x 2 in row 1 is index 23.
    std::vector<bool> modules(static_cast<size_t>(width * width));
    // The lowest bit of each byte is the module's colour (1 = dark).
    for (size_t i = 0; i < modules.size(); ++i)
        modules[i] = (code->data[i] & 1) != 0;
    return QRCode(width, std::move(modules));
}

int QRCode::DarkCount() const {
    return static_cast<int>(std::count(modules_.begin(), modules_.end(), true));
}
