#include "engine/ui/RichTextMarkup.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "engine/ui/Sprite.hpp"

namespace Engine {

namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::string_view Unquote(std::string_view v) {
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
    if (ec != std::errc() || end != v.data() + v.size()) return std::nullopt;
    return value;
}

class Parser {
public:
    Parser(float fontSize, const SpriteLookup& findSprite) : findSprite_(findSprite) {
        sizes_.push_back(fontSize);
        colors_.push_back(std::nullopt);
    }

    std::vector<RichTextRun> Run(std::string_view markup) {
        size_t i = 0;
        while (i < markup.size()) {
            if (markup[i] == '<') {
                size_t close = markup.find('>', i + 1);
                if (close != std::string_view::npos && Tag(markup.substr(i + 1, close - i - 1))) {
                    i = close + 1;
                    continue;
                }
            }
            pending_.push_back(markup[i]);
            ++i;
        }
        Flush();
        return std::move(runs_);
    }

private:
    // Handles one tag (the text between < and >); false leaves it as text.
    bool Tag(std::string_view tag) {
        std::string lower = Lower(tag);
        if (lower == "b") return Style([&] { ++bold_; });
        if (lower == "/b") return Style([&] { bold_ = std::max(0, bold_ - 1); });
        if (lower == "br") {
            pending_.push_back('\n');
            return true;
        }
        if (lower == "/color") return Style([&] { Pop(colors_); });
        if (lower == "/size") return Style([&] { Pop(sizes_); });
        if (lower.starts_with("color=")) {
            auto color = ParseHtmlColor(Unquote(tag.substr(6)));
            return color && Style([&] { colors_.push_back(color); });
        }
        if (lower.starts_with("size=")) {
            std::string_view value = Unquote(tag.substr(5));
            bool percent = !value.empty() && value.back() == '%';
            auto number = ParseNumber(percent ? value.substr(0, value.size() - 1) : value);
            if (!number || *number <= 0.0f) return false;
            float size = percent ? sizes_.front() * *number / 100.0f : *number;
            return Style([&] { sizes_.push_back(size); });
        }
        if (lower.starts_with("sprite name=")) {
            std::string name(Unquote(tag.substr(12)));
            Sprite* sprite = findSprite_ ? findSprite_(name) : nullptr;
            if (sprite == nullptr) return false;
            Flush();
            RichTextRun run = Current();
            run.sprite = std::move(name);
            run.spriteData = sprite;
            runs_.push_back(std::move(run));
            return true;
        }
        return false;
    }

    template <typename Fn>
    bool Style(Fn&& change) {
        Flush();
        change();
        return true;
    }

    template <typename T>
    static void Pop(std::vector<T>& stack) {
        if (stack.size() > 1) stack.pop_back();
    }

    RichTextRun Current() const {
        RichTextRun run;
        run.color = colors_.back();
        run.size = sizes_.back();
        run.bold = bold_ > 0;
        return run;
    }

    void Flush() {
        if (pending_.empty()) return;
        RichTextRun run = Current();
        if (!runs_.empty()) {
            RichTextRun& last = runs_.back();
            if (!last.IsSprite() && last.color == run.color && last.size == run.size &&
                last.bold == run.bold) {
                last.text += pending_;
                pending_.clear();
                return;
            }
        }
        run.text = std::move(pending_);
        pending_.clear();
        runs_.push_back(std::move(run));
    }

    const SpriteLookup& findSprite_;
    std::vector<RichTextRun> runs_;
    std::string pending_;
    std::vector<std::optional<Color>> colors_;
    std::vector<float> sizes_;
    int bold_ = 0;
};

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
        std::string lower = Lower(value);
        for (const Named& n : kNames) {
            if (lower == n.name) return n.color;
        }
        return std::nullopt;
    }
    std::string_view hex = value.substr(1);
    for (char c : hex) {
        if (HexDigit(c) < 0) return std::nullopt;
    }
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
        default:
            return std::nullopt;
    }
}

std::vector<RichTextRun> ParseRichText(std::string_view markup, float fontSize,
                                       const SpriteLookup& findSprite) {
    return Parser(fontSize, findSprite).Run(markup);
}

}  // namespace Engine
