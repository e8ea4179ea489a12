// The GPU side of a texture or mesh: made and owned by the rendering backend, kept on the asset so
// it lives as long as the asset does. Assets without a backend never get one.
#pragma once

#include <cstdint>
#include <memory>

namespace Engine {

struct GpuObject {
    virtual ~GpuObject() = default;
    uint64_t uploadedVersion = 0;  // the asset version the GPU copy holds
};

// A slot for an asset's GPU side; copying an asset never copies its GPU side.
class GpuSlot {
public:
    GpuSlot() = default;
    GpuSlot(const GpuSlot&) {}
    GpuSlot& operator=(const GpuSlot&) { return *this; }
    GpuObject* Get() const { return object_.get(); }
    void Set(std::unique_ptr<GpuObject> object) const { object_ = std::move(object); }
    void Reset() const { object_.reset(); }

private:
    mutable std::unique_ptr<GpuObject> object_;
};

}  // namespace Engine
