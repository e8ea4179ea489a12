#include "engine/data/JsonText.hpp"

#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include <fmt/format.h>

namespace Engine {

namespace {

constexpr size_t kMaxQuoted = 40;    // characters of a token quoted in a problem
constexpr size_t kMaxMessage = 300;  // characters of a parser message

std::string Shortened(std::string text, size_t max) {
    if (text.size() > max) text = text.substr(0, max - 3) + "...";
    return text;
}

// Builds the value as the parser reads it, keeping a JSON path of where it is, so that problems
// name their place; refuses nesting beyond the limit before it grows.
class Builder final : public Json::json_sax_t {
public:
    Builder(ReadContext& context, Json& root) : context_(context), root_(root) {}

    bool null() override { return Place(Json(nullptr)) != nullptr; }
    bool boolean(bool value) override { return Place(Json(value)) != nullptr; }
    bool number_integer(Json::number_integer_t value) override { return Place(Json(value)) != nullptr; }
    bool number_unsigned(Json::number_unsigned_t value) override { return Place(Json(value)) != nullptr; }
    bool number_float(Json::number_float_t value, const Json::string_t&) override {
        return Place(Json(value)) != nullptr;
    }
    bool string(Json::string_t& value) override { return Place(Json(std::move(value))) != nullptr; }
    bool binary(Json::binary_t& value) override { return Place(Json::binary(std::move(value))) != nullptr; }

    bool start_object(size_t) override { return Open(Json::object()); }
    bool start_array(size_t) override { return Open(Json::array()); }
    bool end_object() override { return Close(); }
    bool end_array() override { return Close(); }

    bool key(Json::string_t& key) override {
        Level& top = levels_.back();
        top.key = std::move(key);
        top.duplicate = !top.keys.insert(top.key).second;
        if (top.duplicate)
            context_.ErrorAt(PendingPath(), "duplicate key " + Quote(top.key) + ": the last value is kept");
        return true;
    }

    bool parse_error(size_t, const std::string& lastToken,
                     const nlohmann::detail::exception& error) override {
        if (dynamic_cast<const nlohmann::detail::out_of_range*>(&error) != nullptr) {
            context_.ErrorAt(PendingPath(),
                             fmt::format("number {} is out of range", Shortened(lastToken, kMaxQuoted)));
            return false;
        }
        // "[json.exception.parse_error.101] parse error at line 3, ..." without the tag.
        std::string what = error.what();
        size_t tagEnd = what.find("] ");
        if (tagEnd != std::string::npos) what = what.substr(tagEnd + 2);
        context_.ErrorAt("/", "malformed JSON: " + Shortened(std::move(what), kMaxMessage));
        return false;
    }

private:
    struct Level {
        Json* value;
        std::string key;                       // of the member being read (objects)
        bool duplicate = false;                // that key was seen before in this object
        std::unordered_set<std::string> keys;  // seen in this object
    };

    // Puts a value where the parser is; the placed value, or nullptr.
    Json* Place(Json&& value) {
        if (levels_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        Level& top = levels_.back();
        if (top.value->is_array()) {
            top.value->push_back(std::move(value));
            return &top.value->back();
        }
        if (top.duplicate) {
            Json& slot = (*top.value)[top.key];
            slot = std::move(value);
            return &slot;
        }
        // A new key: appended without the object's own linear search for it.
        auto& members = top.value->get_ref<Json::object_t&>();
        members.emplace_back(top.key, std::move(value));
        return &members.back().second;
    }

    bool Open(Json&& container) {
        if (levels_.size() >= kMaxJsonDepth) {
            context_.ErrorAt(PendingPath(), fmt::format("nested deeper than {} levels", kMaxJsonDepth));
            return false;
        }
        Json* placed = Place(std::move(container));
        levels_.push_back(Level{placed, {}, false, {}});
        return true;
    }

    bool Close() {
        levels_.pop_back();
        return true;
    }

    // The JSON pointer of the value the parser is about to place.
    std::string PendingPath() const {
        std::string path;
        for (size_t i = 0; i < levels_.size(); ++i) {
            const Level& level = levels_[i];
            if (level.value->is_array()) {
                size_t size = level.value->size();
                bool inner = i + 1 < levels_.size();  // its last element is open
                path += '/';
                path += std::to_string(inner && size > 0 ? size - 1 : size);
            } else {
                AppendPointerKey(path, level.key);
            }
        }
        return path.empty() ? std::string("/") : path;
    }

    ReadContext& context_;
    Json& root_;
    std::vector<Level> levels_;
};

}  // namespace

bool ParseJsonText(std::string_view text, ReadContext& context, Json& json) {
    json = Json();
    Builder builder(context, json);
    bool ok = Json::sax_parse(text.begin(), text.end(), &builder, Json::input_format_t::json, true, true);
    if (!ok) json = Json();
    return ok;
}

}  // namespace Engine
