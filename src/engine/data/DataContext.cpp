#include "engine/data/DataContext.hpp"

#include "engine/core/Log.hpp"

namespace Engine {

std::string DescribeJson(const Json& value) {
    constexpr size_t kMax = 40;
    std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    if (text.size() > kMax) text = text.substr(0, kMax - 3) + "...";
    return text;
}

std::string Quote(std::string_view text) {
    return Json(std::string(text)).dump(-1, ' ', false, Json::error_handler_t::replace);
}

ReadContext::ReadContext(std::string file, std::vector<DataError>* errors, AssetDatabase* database)
    : file_(std::move(file)), errors_(errors), database_(database) {}

void ReadContext::Error(std::string_view message) {
    DataError error{file_, Path(), std::string(message)};
    Log::Error(error.Line());
    if (errors_ != nullptr) errors_->push_back(std::move(error));
    ++errorCount_;
}

ReadContext::PathGuard ReadContext::At(std::string_view key) {
    size_t previous = path_.size();
    path_ += '/';
    // JSON pointer escapes.
    for (char c : key) {
        if (c == '~') {
            path_ += "~0";
        } else if (c == '/') {
            path_ += "~1";
        } else {
            path_ += c;
        }
    }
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
