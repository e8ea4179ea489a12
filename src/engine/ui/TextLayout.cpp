/*
 * Breaks styled text into lines inside a rectangle and places a quad for each visible glyph and
 * inline sprite. The runs are first flattened into a list of items, one per character or sprite;
 * measuring then computes advances and lines at a given scale, and emitting walks those lines to
 * produce the quads. Auto-sizing repeats the measuring at different scales over the same items.
 * The working lists belong to the caller's scratch object, so one scratch can serve only one
 * layout at a time.
 */
#include "engine/ui/TextLayout.hpp"

#include <algorithm>
#include <cmath>

#include "engine/ui/Font.hpp"
#include "engine/ui/Sprite.hpp"
#include "engine/ui/Utf8.hpp"

namespace Engine {

namespace {

// Inline sprites span this much of the em above and below the baseline.
constexpr float kSpriteAscent = 0.86f;
constexpr float kSpriteDescent = 0.14f;
// Total space around a sprite, as a share of the font size: at size 50 it is 4 pixels, 2 on each
// side.
constexpr float kSpriteGap = 0.08f;
// Pixels of tolerance, so that rounding does not wrap or reject text that exactly fills its box.
constexpr float kFitSlack = 0.01f;

using Item = TextLayoutScratch::Item;
using Line = TextLayoutScratch::Line;

// Sprites without data are dropped here, which lets the later steps use spriteData without a
// check. Carriage returns are dropped too, so "\r\n" makes one line break. Decode moves i forward
// itself.
void Expand(std::span<const RichTextRun> runs, std::vector<Item>& items) {
    items.clear();
    for (uint32_t r = 0; r < runs.size(); ++r) {
        const RichTextRun& run = runs[r];
        if (run.IsSprite()) {
            if (run.spriteData) items.push_back({0, r, true, false, false});
            continue;
        }
        for (size_t i = 0; i < run.text.size();) {
            char32_t cp = Utf8::Decode(run.text, i);
            if (cp == '\r') continue;
            if (cp == '\t') cp = ' ';
            items.push_back({cp, r, false, cp == '\n', cp == ' ' || cp == 0x3000});
        }
    }
}

class Layouter {
public:
    Layouter(std::span<const RichTextRun> runs, Font& font, const Rect& rect,
             const TextLayoutSettings& settings, TextLayoutScratch& scratch)
        : runs_(runs),
          font_(font),
          rect_(rect),
          settings_(settings),
          items_(scratch.items),
          advances_(scratch.advances),
          kerning_(scratch.kerning),
          lines_(scratch.lines) {
        Expand(runs, items_);
    }

    bool Empty() const { return items_.empty(); }

    // Breaks lines at a scale of every run's size; returns the block's size.
    glm::vec2 Measure(float scale) {
        // The order matters: Advances reads scale_, and BreakLines reads the advances and kerning.
        // Each call overwrites the lines of the one before, so Emit draws whatever was measured
        // last.
        scale_ = scale;
        Advances();
        BreakLines();
        float width = 0.0f;
        for (const Line& l : lines_) width = std::max(width, l.width);
        return {width, BlockHeight()};
    }

    bool Fits(glm::vec2 block) const {
        if (block.y > rect_.height + kFitSlack) return false;
        // With wrapping on, width is not tested, since lines are already broken at the limit; a
        // single item wider than the box therefore still counts as fitting.
        return settings_.wrap || block.x <= rect_.width + kFitSlack;
    }
    // What auto-sizing looks for: the block fits and no word had to be split across lines.
    bool FitsWhole(glm::vec2 block) const { return Fits(block) && brokenWords_ == 0; }
    int BrokenWords() const { return brokenWords_; }

    void Emit(TextLayout& out) const {
        // Relies on the anchor values running row by row from the top, left to right: 5 gives
        // column 2 and row 1, which is right-aligned and vertically centred.
        const auto anchor = static_cast<int>(settings_.alignment);
        const int column = anchor % 3;
        const int row = anchor / 3;
        const float blockHeight = BlockHeight();
        float top = rect_.YMax();
        if (row == 1) top = rect_.Center().y + blockHeight * 0.5f;
        if (row == 2) top = rect_.y + blockHeight;

        float baseline = top;
        for (size_t li = 0; li < lines_.size(); ++li) {
            const Line& line = lines_[li];
            // Y grows upwards, so lines step down by subtraction. These steps must match
            // BlockHeight, or centred and bottom-aligned blocks would be misplaced.
            baseline = li == 0 ? top - line.ascent : baseline - line.height * settings_.lineSpacing;
            float x = rect_.x;
            if (column == 1) x = rect_.Center().x - line.width * 0.5f;
            if (column == 2) x = rect_.XMax() - line.width;
            for (size_t i = line.begin; i < line.end; ++i) {
                // The first item's kerning belongs to a pair split by the line break, so it is
                // skipped, just as in CloseLine and BreakLines.
                if (i > line.begin) x += kerning_[i];
                const Item& item = items_[i];
                const RichTextRun& run = runs_[item.run];
                const float size = run.size * scale_;
                if (item.sprite) {
                    glm::vec2 spriteSize = run.spriteData->Size();
                    float h = size * (kSpriteAscent + kSpriteDescent);
                    // Sprites are scaled to the text height with their proportions kept: at size
                    // 48, a 64 by 32 sprite is drawn 96 by 48. One without height becomes a
                    // square.
                    float w = spriteSize.y > 0.0f ? h * spriteSize.x / spriteSize.y : h;
                    out.sprites.push_back(
                        {{x + size * kSpriteGap * 0.5f, baseline - size * kSpriteDescent, w, h},
                         {},
                         run.color,
                         run.spriteData});
                } else if (!item.lineBreak && !item.space) {
                    const Glyph& g = font_.GetGlyph(item.codepoint, run.bold);
                    // A glyph with no area in the atlas makes no quad, but its advance below still
                    // moves the pen.
                    if (g.atlasRect.width > 0.0f) {
                        const float k = size / static_cast<float>(Font::kBaseSize);
                        out.glyphs.push_back({{x + g.offset.x * k, baseline + g.offset.y * k,
                                               g.atlasRect.width * k, g.atlasRect.height * k},
                                              g.atlasRect,
                                              run.color,
                                              {}});
                    }
                }
                x += advances_[i];
            }
        }
    }

    int LineCount() const { return static_cast<int>(lines_.size()); }

private:
    void Advances() {
        advances_.assign(items_.size(), 0.0f);
        kerning_.assign(items_.size(), 0.0f);
        const float k = 1.0f / static_cast<float>(Font::kBaseSize);
        for (size_t i = 0; i < items_.size(); ++i) {
            const Item& item = items_[i];
            const RichTextRun& run = runs_[item.run];
            const float size = run.size * scale_;
            // Line breaks keep the zero advance and kerning assigned above.
            if (item.lineBreak) continue;
            if (item.sprite) {
                glm::vec2 s = run.spriteData->Size();
                float h = size * (kSpriteAscent + kSpriteDescent);
                advances_[i] = (s.y > 0.0f ? h * s.x / s.y : h) + size * kSpriteGap;
                continue;
            }
            advances_[i] = font_.GetGlyph(item.codepoint, run.bold).advance * size * k;
            // Kerning is stored on the second item of a pair. After a sprite or a line break there
            // is no pair, so it stays zero.
            if (i > 0 && !items_[i - 1].sprite && !items_[i - 1].lineBreak) {
                kerning_[i] = font_.Kerning(items_[i - 1].codepoint, item.codepoint) * size * k;
            }
        }
    }

    void Metrics(Line& line, size_t sizeItem) const {
        const float k = 1.0f / static_cast<float>(Font::kBaseSize);
        auto include = [&](const Item& item) {
            const float size = runs_[item.run].size * scale_;
            // Font metrics are given at kBaseSize and scaled to the run. The descender is negated
            // so that descent counts as a positive distance below the baseline. The line keeps the
            // largest value of each, so one big word makes room for itself.
            float ascent = font_.Ascender() * size * k;
            float descent = -font_.Descender() * size * k;
            if (item.sprite) {
                ascent = std::max(ascent, size * kSpriteAscent);
                descent = std::max(descent, size * kSpriteDescent);
            }
            line.ascent = std::max(line.ascent, ascent);
            line.descent = std::max(line.descent, descent);
            line.height = std::max(line.height, font_.LineHeight() * size * k);
        };
        for (size_t i = line.begin; i < line.end; ++i) include(items_[i]);
        // An empty line takes the size of the text where it stands.
        if (line.begin == line.end && sizeItem < items_.size()) include(items_[sizeItem]);
    }

    void CloseLine(size_t begin, size_t end, size_t sizeItem) {
        Line line;
        line.begin = begin;
        line.end = end;
        // Trailing spaces take no width.
        size_t last = end;
        while (last > begin && items_[last - 1].space) --last;
        // Only the width leaves out trailing spaces; line.end still covers them. Centred and
        // right-aligned lines are thus placed by their visible part.
        for (size_t i = begin; i < last; ++i) line.width += advances_[i] + (i > begin ? kerning_[i] : 0.0f);
        Metrics(line, sizeItem);
        lines_.push_back(line);
    }

    void BreakLines() {
        lines_.clear();
        brokenWords_ = 0;
        const float limit = rect_.width + kFitSlack;
        size_t i = 0;
        const size_t n = items_.size();
        while (i < n) {
            const size_t begin = i;
            float pen = 0.0f;
            size_t afterSpace = begin;  // the first item after the latest space, a place to break
            size_t j = begin;
            bool closed = false;
            for (; j < n; ++j) {
                const Item& item = items_[j];
                if (item.lineBreak) {
                    // The break item itself belongs to neither line. It is passed as the size
                    // source, so a blank line between paragraphs gets the height of its own
                    // break's run.
                    CloseLine(begin, j, j);
                    i = j + 1;
                    closed = true;
                    // A text ending in a line break has an empty last line.
                    if (i == n) CloseLine(n, n, j);
                    break;
                }
                float step = advances_[j] + (j > begin ? kerning_[j] : 0.0f);
                // Requiring j > begin puts at least one item on each line, without which a box
                // narrower than a glyph would loop forever. Spaces never cause a break; they hang
                // past the edge.
                if (settings_.wrap && j > begin && !item.space && pen + step > limit) {
                    // With a width of 100 and characters 20 wide, "ab cdef" overflows at "e" and
                    // goes back to the break before "c", giving "ab" and "cdef". "abcdef" has no
                    // such place, so it splits before "f" and counts one broken word.
                    size_t at = afterSpace > begin ? afterSpace : j;
                    // Breaking next to a space or a sprite splits no word, so it is not counted.
                    if (at == j && !items_[j - 1].space && !items_[j - 1].sprite && !item.sprite)
                        ++brokenWords_;
                    CloseLine(begin, at, begin);
                    // Items from the break point on are measured again as part of the next line.
                    i = at;
                    closed = true;
                    break;
                }
                pen += step;
                if (item.space) afterSpace = j + 1;
            }
            // The text ran out before a break or overflow, so the rest forms the last line.
            if (!closed) {
                CloseLine(begin, n, begin);
                i = n;
            }
        }
    }

    float BlockHeight() const {
        if (lines_.empty()) return 0.0f;
        // The first line adds only its ascent and the last its descent: three lines with ascent
        // 40, height 50 and descent 10 at spacing 1 take 40 + 100 + 10 = 150.
        float h = lines_.front().ascent;
        for (size_t i = 1; i < lines_.size(); ++i) h += lines_[i].height * settings_.lineSpacing;
        return h + lines_.back().descent;
    }

    std::span<const RichTextRun> runs_;
    Font& font_;
    Rect rect_;
    const TextLayoutSettings& settings_;
    std::vector<Item>& items_;
    std::vector<float>& advances_;
    std::vector<float>& kerning_;
    std::vector<Line>& lines_;
    float scale_ = 1.0f;
    int brokenWords_ = 0;
};

}  // namespace

// Makes fresh scratch lists at each call; repeated layouts avoid that by passing their own to the
// other overload.
TextLayout LayoutText(std::span<const RichTextRun> runs, Font& font, const Rect& rect, float baseSize,
                      const TextLayoutSettings& settings) {
    TextLayout out;
    TextLayoutScratch scratch;
    LayoutText(out, runs, font, rect, baseSize, settings, scratch);
    return out;
}

void LayoutText(TextLayout& out, std::span<const RichTextRun> runs, Font& font, const Rect& rect,
                float baseSize, const TextLayoutSettings& settings, TextLayoutScratch& scratch) {
    // Clearing keeps the lists' capacity. The values set here are also the full result for empty
    // text, which fits with zero size.
    out.glyphs.clear();
    out.sprites.clear();
    out.fontSize = baseSize;
    out.size = glm::vec2(0.0f);
    out.lineCount = 0;
    out.fits = true;
    out.brokenWords = 0;
    Layouter layouter(runs, font, rect, settings, scratch);
    // A base size of zero or less must stop here, because the scales below divide by it.
    if (layouter.Empty() || baseSize <= 0.0f) return;

    float scale = 1.0f;
    glm::vec2 block = layouter.Measure(scale);
    if (settings.autoSize) {
        // Keeps the range valid for odd settings: a minimum of 80 with a maximum of 40 gives 40 to
        // 40, and nothing goes below 1.
        const float lo = std::max(1.0f, std::min(settings.fontSizeMin, settings.fontSizeMax));
        const float hi = std::max(lo, settings.fontSizeMax);
        block = layouter.Measure(hi / baseSize);
        float best = hi;
        if (!layouter.FitsWhole(block)) {
            // The largest size at which the text fits without splitting a word, to a 4096th of
            // the range; the minimum when none does.
            float low = lo;
            float high = hi;
            bool found = layouter.FitsWhole(layouter.Measure(lo / baseSize));
            for (int step = 0; found && step < 12; ++step) {
                // While searching, low is a size that fits and high one that does not. From 18 to
                // 72 the first try is 45, and twelve halvings narrow the gap to about 0.013.
                float mid = 0.5f * (low + high);
                if (layouter.FitsWhole(layouter.Measure(mid / baseSize))) {
                    low = mid;
                } else {
                    high = mid;
                }
            }
            best = low;
        }
        scale = best / baseSize;
        // The last size tried may be one that failed, so the lines must be rebuilt at the chosen
        // size before they are emitted.
        block = layouter.Measure(scale);
        out.fontSize = best;
    }
    out.size = block;
    out.lineCount = layouter.LineCount();
    out.fits = layouter.Fits(block);
    out.brokenWords = layouter.BrokenWords();
    layouter.Emit(out);
}

}  // namespace Engine
