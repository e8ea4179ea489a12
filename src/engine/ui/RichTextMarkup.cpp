/*
 * Splits markup into runs of one style in a single pass. Plain characters gather in a pending
 * string, and a recognised tag either adds to it, changes the style stacks or opens a sprite run.
 * Pending text takes the style in force when it is flushed, so a flush has to come before every
 * style change and every sprite. The run storage outlives a parse, and a counter tells how many of
 * its entries belong to the current text.
 */
#include "engine/ui/RichTextMarkup.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "engine/ui/Sprite.hpp"

namespace Engine {

namespace {

// Room for tags nested a few deep, so that a label's later texts do not grow the stacks.
constexpr size_t kStackRoom = 8;

char LowerChar(char c) {
    // The cast matters for UTF-8 bytes above 127: where char is signed they are negative, which
    // tolower does not accept.
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// Case-insensitive comparisons; tags and colour names are matched without a lowered copy.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    // The size test must come first, since std::equal reads as many characters of b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return LowerChar(x) == LowerChar(y); });
}

bool StartsNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && EqualsNoCase(s.substr(0, prefix.size()), prefix);
}

std::string_view Unquote(std::string_view v) {
    // At least two characters are required, or a lone quote would count as both opening and
    // closing. Mismatched quotes stay and make the value fail later.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<float> ParseNumber(std::string_view v) {
    float value = 0.0f;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), value);
    // The whole value has to be consumed: "12px" stops at the p and gives none, as does an empty
    // value.
    if (ec != std::errc() || end != v.data() + v.size()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<Color> ParseHtmlColor(std::string_view value) {
    struct Named {
        const char* name;
        Color color;
    };
    static const Named kNames[] = {
        {"white", {1, 1, 1, 1}},         {"black", {0, 0, 0, 1}},
        {"red", {1, 0, 0, 1}},           {"green", {0, 1, 0, 1}},
        {"blue", {0, 0, 1, 1}},          {"yellow", {1, 0.92f, 0.016f, 1}},
        {"orange", {1, 0.5f, 0, 1}},     {"purple", {0.63f, 0.13f, 0.94f, 1}},
        {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"gray", {0.5f, 0.5f, 0.5f, 1}},
    };
    if (value.empty()) return std::nullopt;
    if (value.front() != '#') {
        for (const Named& n : kNames) {
            if (EqualsNoCase(value, n.name)) return n.color;
        }
        return std::nullopt;
    }
    std::string_view hex = value.substr(1);
    // Checking every digit up front lets channel use HexDigit without meeting its -1.
    for (char c : hex) {
        if (HexDigit(c) < 0) return std::nullopt;
    }
    // Index counts characters, not channels. A single digit times 17 equals the digit doubled: 8
    // gives 136, the same as 88. Two digits 80 give 8 * 16 + 0 = 128, about 0.5.
    auto channel = [&](size_t index, size_t width) {
        if (width == 1) return static_cast<float>(HexDigit(hex[index]) * 17) / 255.0f;
        return static_cast<float>(HexDigit(hex[index]) * 16 + HexDigit(hex[index + 1])) / 255.0f;
    };
    switch (hex.size()) {
        case 3:
            return Color(channel(0, 1), channel(1, 1), channel(2, 1), 1.0f);
        case 4:
            return Color(channel(0, 1), channel(1, 1), channel(2, 1), channel(3, 1));
        case 6:
            return Color(channel(0, 2), channel(2, 2), channel(4, 2), 1.0f);
        case 8:
            return Color(channel(0, 2), channel(2, 2), channel(4, 2), channel(6, 2));
        // Covers a bare "#" and lengths such as 5 or 7.
        default:
            return std::nullopt;
    }
}

void RichTextParser::Reserve(size_t chars, size_t runs) {
    colors_.reserve(kStackRoom);
    sizes_.reserve(kStackRoom);
    pending_.reserve(chars);
    // Only ever grows, so runs that already hold buffers are not dropped.
    if (runs_.size() < runs) runs_.resize(runs);
    for (RichTextRun& run : runs_) run.text.reserve(chars);
}

std::span<const RichTextRun> RichTextParser::Parse(std::string_view markup, float fontSize,
                                                   const SpriteLookup& findSprite) {
    if (colors_.capacity() < kStackRoom) colors_.reserve(kStackRoom);
    if (sizes_.capacity() < kStackRoom) sizes_.reserve(kStackRoom);
    count_ = 0;
    markupSize_ = markup.size();
    pending_.clear();
    // The bottom entry of each stack is the label's own style. It is never popped, so back() is
    // valid for every run and sizes_.front() stays the label's size.
    colors_.assign(1, std::nullopt);
    sizes_.assign(1, fontSize);
    bold_ = 0;
    size_t i = 0;
    while (i < markup.size()) {
        if (markup[i] == '<') {
            // When the span up to the next > is no tag, only the < becomes text and scanning
            // resumes right after it. In "a < b <b>c" the first try reads " b <b" and fails, yet
            // the real <b> is still found.
            size_t close = markup.find('>', i + 1);
            if (close != std::string_view::npos && Tag(markup.substr(i + 1, close - i - 1), findSprite)) {
                i = close + 1;
                continue;
            }
        }
        pending_.push_back(markup[i]);
        ++i;
    }
    // Text after the last tag has no style change to flush it.
    Flush();
    // Entries past count_ may hold runs of an earlier, longer text, so the span stops before them.
    return {runs_.data(), count_};
}

// Handles one tag (the text between < and >); false leaves it as text.
bool RichTextParser::Tag(std::string_view tag, const SpriteLookup& findSprite) {
    // Flushes first so that the text before the tag keeps the old style.
    auto style = [&](auto&& change) {
        Flush();
        change();
        return true;
    };
    auto pop = [](auto& stack) {
        // A stray closing tag is swallowed without effect, leaving the bottom entry in place.
        if (stack.size() > 1) stack.pop_back();
    };
    if (EqualsNoCase(tag, "b")) return style([&] { ++bold_; });
    // A counter lets bold tags nest: in <b><b>x</b>y</b> the y is still bold. Stopping at 0 keeps
    // a stray closing tag from cancelling a later opening one.
    if (EqualsNoCase(tag, "/b")) return style([&] { bold_ = std::max(0, bold_ - 1); });
    if (EqualsNoCase(tag, "br")) {
        // No flush is needed, as the line break is just another character of the current style.
        pending_.push_back('\n');
        return true;
    }
    if (EqualsNoCase(tag, "/color")) return style([&] { pop(colors_); });
    if (EqualsNoCase(tag, "/size")) return style([&] { pop(sizes_); });
    if (StartsNoCase(tag, "color=")) {
        auto color = ParseHtmlColor(Unquote(tag.substr(6)));
        // A bad colour returns before style runs, so nothing is flushed and the tag's characters
        // join the pending text.
        return color && style([&] { colors_.push_back(color); });
    }
    if (StartsNoCase(tag, "size=")) {
        std::string_view value = Unquote(tag.substr(5));
        bool percent = !value.empty() && value.back() == '%';
        auto number = ParseNumber(percent ? value.substr(0, value.size() - 1) : value);
        if (!number || *number <= 0.0f) return false;
        // A percentage refers to the label's size, not the enclosing tag's: with a label of 20,
        // <size=50%> inside <size=40> gives 10.
        float size = percent ? sizes_.front() * *number / 100.0f : *number;
        return style([&] { sizes_.push_back(size); });
    }
    if (StartsNoCase(tag, "sprite name=")) {
        std::string_view name = Unquote(tag.substr(12));
        Sprite* sprite = findSprite ? findSprite(name) : nullptr;
        if (sprite == nullptr) return false;
        // Puts the text before the sprite into its run first, which keeps the runs in reading
        // order.
        Flush();
        RichTextRun& run = Open();
        run.sprite.assign(name);
        run.spriteData = sprite;
        return true;
    }
    return false;
}

// The next run in the kept storage, in the current style with no text.
RichTextRun& RichTextParser::Open() {
    if (count_ == runs_.size()) {
        // A new run takes room for the whole text (to a point), so that a later text of no more
        // glyphs fits whichever run its characters fall into.
        constexpr size_t kRunRoom = 256;
        runs_.emplace_back().text.reserve(std::min(markupSize_, kRunRoom));
    }
    RichTextRun& run = runs_[count_++];
    // A reused entry still holds its previous content; a leftover sprite name would turn a text
    // run into a sprite. Clearing a string keeps its buffer for reuse.
    run.text.clear();
    run.sprite.clear();
    run.spriteData = nullptr;
    run.color = colors_.back();
    run.size = sizes_.back();
    run.bold = bold_ > 0;
    return run;
}

void RichTextParser::Flush() {
    if (pending_.empty()) return;
    if (count_ > 0) {
        RichTextRun& last = runs_[count_ - 1];
        // Joins text whose style ended up unchanged: "a<b></b>c" yields one run "ac". A sprite run
        // never takes text, so what follows it starts a new run.
        if (!last.IsSprite() && last.color == colors_.back() && last.size == sizes_.back() &&
            last.bold == (bold_ > 0)) {
            last.text += pending_;
            pending_.clear();
            return;
        }
    }
    // Copies instead of moving, so that pending_ and the run both keep their own buffers for the
    // next text.
    Open().text.assign(pending_);
    pending_.clear();
}

std::vector<RichTextRun> ParseRichText(std::string_view markup, float fontSize,
                                       const SpriteLookup& findSprite) {
    RichTextParser parser;
    std::span<const RichTextRun> runs = parser.Parse(markup, fontSize, findSprite);
    // The runs are copied out because the span points into the local parser, which is gone after
    // the return.
    return {runs.begin(), runs.end()};
}

}  // namespace Engine
