// The placement of a scene object: local position, rotation and scale relative to the parent,
// world placement derived through a cached matrix, and the hierarchy seen as transforms.
// Conventions: +z forward, +x right, +y up; a positive yaw turns +z toward +x.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.hpp"

namespace Engine {

enum class Space { Self, World };

class Transform final : public Component {
public:
    static constexpr ComponentKind kKind = ComponentKind::Transform;
    Transform() : Component(kKind) {}

    glm::vec3 GetLocalPosition() const { return localPosition_; }
    void SetLocalPosition(const glm::vec3& position);
    glm::quat GetLocalRotation() const { return localRotation_; }
    void SetLocalRotation(const glm::quat& rotation);
    glm::vec3 GetLocalScale() const { return localScale_; }
    void SetLocalScale(const glm::vec3& scale);
    // Euler angles in degrees, each in [0, 360).
    glm::vec3 GetLocalEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);
    void SetLocalPositionAndRotation(const glm::vec3& position, const glm::quat& rotation);

    glm::vec3 GetPosition() const;
    void SetPosition(const glm::vec3& position);
    glm::quat GetRotation() const;
    void SetRotation(const glm::quat& rotation);
    glm::vec3 GetEulerAngles() const;
    void SetEulerAngles(const glm::vec3& degrees);
    void SetPositionAndRotation(const glm::vec3& position, const glm::quat& rotation);
    // World scale as the product of the scales up the hierarchy (exact without rotated
    // non-uniform parents).
    glm::vec3 GetLossyScale() const;

    glm::vec3 Forward() const { return GetRotation() * glm::vec3(0, 0, 1); }
    glm::vec3 Right() const { return GetRotation() * glm::vec3(1, 0, 0); }
    glm::vec3 Up() const { return GetRotation() * glm::vec3(0, 1, 0); }
    // Turns the object so that its forward axis points along the direction.
    void SetForward(const glm::vec3& direction);

    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    // Rotation only.
    glm::vec3 TransformDirection(const glm::vec3& local) const { return GetRotation() * local; }
    glm::vec3 InverseTransformDirection(const glm::vec3& world) const {
        return glm::inverse(GetRotation()) * world;
    }
    // Rotation and scale.
    glm::vec3 TransformVector(const glm::vec3& local) const;
    glm::vec3 InverseTransformVector(const glm::vec3& world) const;

    void Translate(const glm::vec3& delta, Space relativeTo = Space::Self);
    void Rotate(const glm::vec3& eulerDegrees, Space relativeTo = Space::Self);
    void RotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees);
    void LookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp = glm::vec3(0, 1, 0));
    void LookAt(const Transform& target, const glm::vec3& worldUp = glm::vec3(0, 1, 0)) {
        LookAt(target.GetPosition(), worldUp);
    }

    const glm::mat4& LocalToWorldMatrix() const;
    // Grows whenever the world placement may have changed (this transform's or a parent's), so
    // that what is derived from it (a renderer's bounds) is recomputed only then.
    uint64_t ChangeStamp() const { return changeStamp_; }
    glm::mat4 WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }

    // Hierarchy.
    Transform* GetParent() const;
    // Moves the object under a new parent (nullptr: to the scene's roots). With
    // worldPositionStays the world placement is kept, otherwise the local values are.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    size_t ChildCount() const;
    Transform* GetChild(size_t index) const;
    // Finds a descendant by a path of child names separated by '/'.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& ancestor) const;
    Transform& Root();
    size_t GetSiblingIndex() const;
    void SetSiblingIndex(size_t index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // Counts changes of parents and sibling order in every world, so that orders derived from
    // the hierarchy (the canvases') are rebuilt only when it changes.
    static uint64_t HierarchyGeneration();
    static void NoteHierarchyChange();

private:
    friend class SceneObject;
    friend class World;
    void MarkDirty();
    std::vector<std::unique_ptr<SceneObject>>* SiblingList() const;

    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    mutable glm::mat4 worldMatrix_{1.0f};
    mutable bool dirty_ = true;
    // The world rotation, kept like the matrix and marked dirty with it.
    mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable bool rotationDirty_ = true;
    uint64_t changeStamp_ = 1;
};

}  // namespace Engine
