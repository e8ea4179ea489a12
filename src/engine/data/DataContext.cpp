/*
 * Turns JSON values and keys into message text and tracks where in a file the reader stands. Each
 * At call lengthens one shared path string and its guard cuts it back, so an error reported in
 * between carries the right pointer. Fix-ups queued with Defer keep a copy of that path, and
 * RunDeferred puts it back around each one. CopyContext answers separately, from a map it does not
 * own.
 */
#include "engine/data/DataContext.hpp"

#include "engine/core/Log.hpp"

namespace Engine {

namespace {
std::string Dumped(const Json& value) {
    // The replace handler substitutes invalid UTF-8; the default one would throw while a problem
    // is being reported.
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// The compact JSON text of value appended to out, stopping soon after out passes budget: every
// level writes a character before it goes deeper, so this recurses at most budget levels.
void AppendStart(const Json& value, std::string& out, size_t budget) {
    if (value.is_array()) {
        out += '[';
        bool first = true;
        for (const Json& element : value) {
            // Leaving the bracket open does no harm: the text is already over budget, so
            // DescribeJson cuts its end off.
            if (out.size() > budget) return;
            if (!first) out += ',';
            first = false;
            AppendStart(element, out, budget);
        }
        out += ']';
    } else if (value.is_object()) {
        out += '{';
        bool first = true;
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (out.size() > budget) return;
            if (!first) out += ',';
            first = false;
            AppendStart(Json(it.key().substr(0, budget + 1)), out, budget);
            out += ':';
            AppendStart(it.value(), out, budget);
        }
        out += '}';
    } else if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        // One byte more than the budget is kept so that a cut string still passes it and gets its
        // dots.
        out += Dumped(text.size() > budget ? Json(text.substr(0, budget + 1)) : value);
    } else {
        out += Dumped(value);
    }
}
}  // namespace

std::string DescribeJson(const Json& value) {
    constexpr size_t kMax = 40;
    std::string text;
    AppendStart(value, text, kMax);
    // A text of 41 bytes becomes 37 plus the dots, so the result never exceeds 40.
    if (text.size() > kMax) text = text.substr(0, kMax - 3) + "...";
    return text;
}

// The key "a/b~c" is appended as "/a~1b~0c", so a slash in a key can't pass for a step.
void AppendPointerKey(std::string& path, std::string_view key) {
    path += '/';
    for (char c : key) {
        if (c == '~') {
            path += "~0";
        } else if (c == '/') {
            path += "~1";
        } else {
            path += c;
        }
    }
}

std::string Quote(std::string_view text) {
    return Json(std::string(text)).dump(-1, ' ', false, Json::error_handler_t::replace);
}

ReadContext::ReadContext(std::string file, std::vector<DataError>* errors, AssetDatabase* database)
    : file_(std::move(file)), errors_(errors), database_(database) {}

void ReadContext::Error(std::string_view message) {
    ErrorAt(Path(), message);
}

void ReadContext::ErrorAt(std::string path, std::string_view message) {
    DataError error{file_, std::move(path), std::string(message)};
    Log::Error(error.Line());
    // Without a list the problem is still logged and counted.
    if (errors_ != nullptr) errors_->push_back(std::move(error));
    ++errorCount_;
}

ReadContext::PathGuard ReadContext::At(std::string_view key) {
    size_t previous = path_.size();
    AppendPointerKey(path_, key);
    // The guard restores a length, not a copy, so nested guards must end in reverse order.
    return {*this, previous};
}

ReadContext::PathGuard ReadContext::At(size_t index) {
    size_t previous = path_.size();
    path_ += '/';
    path_ += std::to_string(index);
    return {*this, previous};
}

void ReadContext::Defer(std::function<void(ReadContext&)> work) {
    deferred_.push_back({path_, std::move(work)});
}

void ReadContext::RunDeferred() {
    // Work may defer more; it runs in the same pass.
    std::string saved = path_;
    for (size_t i = 0; i < deferred_.size(); ++i) {
        path_ = deferred_[i].path;
        // Moved out first, because a Defer call inside the work can reallocate the vector and
        // would destroy the function while it runs.
        auto work = std::move(deferred_[i].work);
        work(*this);
    }
    deferred_.clear();
    path_ = std::move(saved);
}

Object* CopyContext::Map(const Object* original) const {
    if (map_ == nullptr || original == nullptr) return nullptr;
    auto it = map_->find(original);
    return it == map_->end() ? nullptr : it->second;
}

}  // namespace Engine
