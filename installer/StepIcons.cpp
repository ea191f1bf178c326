#include "installer/StepIcons.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

struct TRgb {
    double R, G, B;
};

// One anti-aliased, softly shaded ball into a premultiplied 32-bit image.
void DrawBullet(uint32_t* aPixels, int aSize, TRgb aBase)
{
    const double centre = aSize / 2.0;
    const double radius = aSize * 0.40;
    const int samples = 4;
    for (int y = 0; y < aSize; ++y) {
        for (int x = 0; x < aSize; ++x) {
            int inside = 0;
            for (int sy = 0; sy < samples; ++sy)
                for (int sx = 0; sx < samples; ++sx) {
                    const double px = x + (sx + 0.5) / samples - centre;
                    const double py = y + (sy + 0.5) / samples - centre;
                    if (px * px + py * py <= radius * radius) ++inside;
                }
            const double alpha = inside / double(samples * samples);
            // Lighter towards the upper left, as if lit from there.
            const double dx = (x + 0.5 - centre) / radius + 0.35;
            const double dy = (y + 0.5 - centre) / radius + 0.35;
            const double light = std::clamp(1.0 - std::sqrt(dx * dx + dy * dy) * 0.55, 0.0, 1.0);
            auto channel = [&](double aBase) {
                const double lit = aBase + (255.0 - aBase) * light * 0.6;
                return static_cast<uint32_t>(std::clamp(lit * alpha, 0.0, 255.0));
            };
            const uint32_t a = static_cast<uint32_t>(alpha * 255.0 + 0.5);
            aPixels[y * aSize + x] = (a << 24) | (channel(aBase.R) << 16) | (channel(aBase.G) << 8) | channel(aBase.B);
        }
    }
}

TBitmapHandle BulletBitmap(int aSize, TRgb aBase)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = aSize;
    info.bmiHeader.biHeight = -aSize;  // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    TBitmapHandle bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (bitmap && bits != nullptr) DrawBullet(static_cast<uint32_t*>(bits), aSize, aBase);
    return bitmap;
}

}  // namespace

TImageListHandle CreateStepImages(int aSize)
{
    TImageListHandle images(ImageList_Create(aSize, aSize, ILC_COLOR32, 2, 0));
    const TBitmapHandle ahead = BulletBitmap(aSize, {150, 156, 163});
    const TBitmapHandle reached = BulletBitmap(aSize, {40, 167, 69});
    ImageList_Add(images.Get(), ahead.Get(), nullptr);
    ImageList_Add(images.Get(), reached.Get(), nullptr);
    return images;
}
