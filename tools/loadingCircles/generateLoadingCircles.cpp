// Draws the busy indicator of the calculation buttons: eight dots on a ring, one bright dot
// running round with a fading tail, as an endlessly looping GIF of eight frames.
//
// Usage: generateLoadingCircles <output.gif>
//
// The encoder is deliberately small: a 16-colour palette, and the image data as plain LZW codes
// of a fixed width (a clear code before the code table would make the decoder widen its codes),
// which every GIF reader decodes.

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr int kSize = 24;
constexpr int kDots = 8;
constexpr int kFrames = 8;
constexpr int kFrameDelayCentiseconds = 10;
constexpr int kMinCodeSize = 4;  // 16 colours
constexpr int kClearCode = 1 << kMinCodeSize;
constexpr int kEndCode = kClearCode + 1;
constexpr int kCodeWidth = kMinCodeSize + 1;
// After a clear code the decoder adds one table entry per code from the second on; it widens its
// codes when the table reaches 1 << kCodeWidth entries. Restarting well before that keeps the
// width fixed.
constexpr int kCodesPerClear = 12;
constexpr int kTransparent = 0;

class BitWriter {
public:
    void put(int code, int width) {
        for (int bit = 0; bit < width; ++bit) {
            current |= static_cast<std::uint8_t>(((code >> bit) & 1) << filled);
            if (++filled == 8) {
                bytes.push_back(current);
                current = 0;
                filled = 0;
            }
        }
    }
    std::vector<std::uint8_t> finish() {
        if (filled > 0) bytes.push_back(current);
        return bytes;
    }

private:
    std::vector<std::uint8_t> bytes;
    std::uint8_t current = 0;
    int filled = 0;
};

void putWord(std::vector<std::uint8_t>& out, int value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

// Palette index of each pixel of one frame: 0 transparent, 1 to 15 the dot shades (15 brightest).
std::vector<std::uint8_t> drawFrame(int frame) {
    std::vector<std::uint8_t> pixels(kSize * kSize, kTransparent);
    const double centre = (kSize - 1) / 2.0;
    const double ringRadius = kSize * 0.36;
    const double dotRadius = kSize * 0.1;
    for (int dot = 0; dot < kDots; ++dot) {
        const double angle = 2.0 * M_PI * dot / kDots - M_PI / 2.0;
        const double x = centre + ringRadius * std::cos(angle);
        const double y = centre + ringRadius * std::sin(angle);
        // The leading dot is brightest; the ones behind it fade.
        const int behind = (frame - dot + kDots) % kDots;
        const int shade = 15 - behind * 2 < 1 ? 1 : 15 - behind * 2;
        for (int py = 0; py < kSize; ++py) {
            for (int px = 0; px < kSize; ++px) {
                const double dx = px - x;
                const double dy = py - y;
                if (dx * dx + dy * dy <= dotRadius * dotRadius) {
                    pixels[static_cast<std::size_t>(py * kSize + px)] =
                        static_cast<std::uint8_t>(shade);
                }
            }
        }
    }
    return pixels;
}

std::vector<std::uint8_t> encodeImageData(const std::vector<std::uint8_t>& pixels) {
    BitWriter writer;
    int sinceClear = kCodesPerClear;
    for (const std::uint8_t pixel : pixels) {
        if (sinceClear == kCodesPerClear) {
            writer.put(kClearCode, kCodeWidth);
            sinceClear = 0;
        }
        writer.put(pixel, kCodeWidth);
        ++sinceClear;
    }
    writer.put(kEndCode, kCodeWidth);
    return writer.finish();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: generateLoadingCircles <output.gif>\n";
        return 2;
    }
    std::vector<std::uint8_t> out;
    const std::string header = "GIF89a";
    out.insert(out.end(), header.begin(), header.end());
    putWord(out, kSize);
    putWord(out, kSize);
    out.push_back(0xF3);  // global colour table of 16 entries
    out.push_back(0);     // background colour index
    out.push_back(0);     // pixel aspect ratio
    // Palette: entry 0 (transparent) white, then a blue-grey from light to dark.
    for (int entry = 0; entry < 16; ++entry) {
        if (entry == 0) {
            out.insert(out.end(), {0xFF, 0xFF, 0xFF});
            continue;
        }
        const double t = entry / 15.0;
        out.push_back(static_cast<std::uint8_t>(std::lround(220 - t * 180)));
        out.push_back(static_cast<std::uint8_t>(std::lround(225 - t * 150)));
        out.push_back(static_cast<std::uint8_t>(std::lround(235 - t * 90)));
    }
    // Loop for ever.
    out.insert(out.end(), {0x21, 0xFF, 0x0B});
    const std::string loop = "NETSCAPE2.0";
    out.insert(out.end(), loop.begin(), loop.end());
    out.insert(out.end(), {0x03, 0x01, 0x00, 0x00, 0x00});

    for (int frame = 0; frame < kFrames; ++frame) {
        // Graphic control: restore to background, transparent index 0, delay.
        out.insert(out.end(), {0x21, 0xF9, 0x04, 0x09});
        putWord(out, kFrameDelayCentiseconds);
        out.push_back(kTransparent);
        out.push_back(0);
        // Image descriptor covering the whole canvas.
        out.push_back(0x2C);
        putWord(out, 0);
        putWord(out, 0);
        putWord(out, kSize);
        putWord(out, kSize);
        out.push_back(0);
        out.push_back(kMinCodeSize);
        const std::vector<std::uint8_t> data = encodeImageData(drawFrame(frame));
        for (std::size_t at = 0; at < data.size(); at += 255) {
            const std::size_t length = std::min<std::size_t>(255, data.size() - at);
            out.push_back(static_cast<std::uint8_t>(length));
            out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
                       data.begin() + static_cast<std::ptrdiff_t>(at + length));
        }
        out.push_back(0);
    }
    out.push_back(0x3B);

    std::ofstream file(argv[1], std::ios::binary);
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    if (!file) {
        std::cerr << "cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
