#pragma once

// A caption's width read straight from a font file with FreeType, independent of how Qt
// picks and lays out fonts: what the width must be when the font drawn has these metrics.

#include <QString>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>
#include <optional>

namespace formrun::test {

class FontFileMetrics {
public:
    static std::unique_ptr<FontFileMetrics> Open(const QString &path) {
        auto metrics = std::unique_ptr<FontFileMetrics>(new FontFileMetrics);
        if (FT_Init_FreeType(&metrics->library_) != 0 ||
            FT_New_Face(metrics->library_, path.toLocal8Bit().constData(), 0, &metrics->face_) != 0)
            return nullptr;
        return metrics;
    }
    ~FontFileMetrics() {
        if (face_)
            FT_Done_Face(face_);
        if (library_)
            FT_Done_FreeType(library_);
    }

    // TEXT's width at PIXELS pixels per em from the outlines' unhinted advances; for a font
    // of bitmaps only, from its bitmap of PIXELS pixels. Empty when there is no such size.
    std::optional<double> Width(const QString &text, int pixels) const {
        const bool scalable = FT_IS_SCALABLE(face_);
        if (scalable) {
            if (FT_Set_Pixel_Sizes(face_, 0, FT_UInt(pixels)) != 0)
                return std::nullopt;
        } else {
            int strike = -1;
            for (int i = 0; i < face_->num_fixed_sizes; ++i) {
                if (face_->available_sizes[i].height == pixels)
                    strike = i;
            }
            if (strike < 0 || FT_Select_Size(face_, strike) != 0)
                return std::nullopt;
        }
        double width = 0;
        for (QChar c : text) {
            const FT_Int32 flags = scalable ? FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP : FT_LOAD_DEFAULT;
            if (FT_Load_Char(face_, c.unicode(), flags) != 0)
                return std::nullopt;
            width += scalable ? face_->glyph->linearHoriAdvance / 65536.0 : face_->glyph->advance.x / 64.0;
        }
        return width;
    }

private:
    FontFileMetrics() = default;
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
};

} // namespace formrun::test
