#pragma once
// QRCode: the module matrix of a QR code for a text (byte mode, error
// correction level M, the smallest version that fits), made by libqrencode.
// Row 0 is the top row; the quiet zone is not part of the matrix.

#include <optional>
#include <string>
#include <vector>

class QRCode {
public:
    // Null when the text cannot be encoded (empty, or too long for any version).
    static std::optional<QRCode> Encode(const std::string& text);

    int Width() const { return width_; }
    bool Dark(int x, int y) const { return modules_[static_cast<size_t>(y * width_ + x)]; }
    int DarkCount() const;

private:
    QRCode(int width, std::vector<bool> modules) : width_(width), modules_(std::move(modules)) {}
    int width_;
    std::vector<bool> modules_;
};
