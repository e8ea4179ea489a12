// Transform round trips between local and world placement, and reparenting that keeps either
// the world placement or the local values.
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "engine/core/MathUtil.hpp"
#include "engine/core/World.hpp"

using namespace Engine;

namespace {
// Compares each component with a tolerance of 1e-4. A failure is reported at the line inside this
// helper, so the label is what identifies the check.
void ExpectNear(const glm::vec3& a, const glm::vec3& b, const char* what) {
    EXPECT_TRUE(glm::all(glm::epsilonEqual(a, b, 1e-4f)))
        << what << ": (" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y << ", " << b.z
        << ")";
}
}  // namespace

TEST(Transform, WorldPlacementComposesThroughParents) {
    World world;
    SceneObject* parent = world.CreateObject("P");
    parent->GetTransform().SetLocalPosition({10, 0, 0});
    parent->GetTransform().SetLocalRotation(Math::Euler(0, 90, 0));
    parent->GetTransform().SetLocalScale({2, 2, 2});
    SceneObject* child = world.CreateObject("C", parent);
    child->GetTransform().SetLocalPosition({0, 0, 1});

    // A positive yaw of 90 turns +z toward +x; the parent's scale doubles the offset.
    ExpectNear(child->GetTransform().GetPosition(), {12, 0, 0}, "position");
    ExpectNear(child->GetTransform().Forward(), {1, 0, 0}, "forward");
    // The same turn that takes +z to +x takes +x to -z.
    ExpectNear(child->GetTransform().Right(), {0, 0, -1}, "right");
    ExpectNear(child->GetTransform().GetLossyScale(), {2, 2, 2}, "lossy scale");

    // Moving the parent moves the cached child.
    parent->GetTransform().SetPosition({0, 5, 0});
    // The child's offset of one unit along +z is still doubled and turned to (2, 0, 0), then added
    // to the parent's new position.
    ExpectNear(child->GetTransform().GetPosition(), {2, 5, 0}, "after parent moved");

    // Setting world values and reading them back.
    child->GetTransform().SetPosition({3, 4, 5});
    ExpectNear(child->GetTransform().GetPosition(), {3, 4, 5}, "world set");
    child->GetTransform().SetRotation(Math::Euler(0, 30, 0));
    EXPECT_NEAR(Math::YawDegrees(child->GetTransform().GetRotation()), 30.0f, 1e-3f);
    // The parent is turned by 90, so a world yaw of 30 needs a local yaw of 30 - 90 = -60, which
    // is reported as 300.
    EXPECT_NEAR(Math::YawDegrees(child->GetTransform().GetLocalRotation()), 300.0f, 1e-3f);

    // Three different components make swapped axes visible, which equal ones would hide.
    glm::vec3 p{1, 2, 3};
    ExpectNear(child->GetTransform().InverseTransformPoint(child->GetTransform().TransformPoint(p)), p,
               "point round trip");
    ExpectNear(child->GetTransform().InverseTransformDirection(child->GetTransform().TransformDirection(p)),
               p, "direction round trip");
}

TEST(Transform, KeptWorldRotationFollowsEveryChangeAbove) {
    World world;
    SceneObject* parent = world.CreateObject("P");
    SceneObject* child = world.CreateObject("C", parent);
    SceneObject* grandchild = world.CreateObject("G", child);
    Transform& g = grandchild->GetTransform();
    // Each step reads only the rotation (the matrices stay dirty), then changes one level.
    parent->GetTransform().SetLocalRotation(Math::Euler(0, 10, 0));
    ExpectNear(g.Forward(), Math::Euler(0, 10, 0) * glm::vec3(0, 0, 1), "parent turned");
    // The first read may have left a world rotation stored in the grandchild. Turning the parent
    // again after that read shows whether a change two levels up makes it stale.
    parent->GetTransform().SetLocalRotation(Math::Euler(0, 50, 0));
    ExpectNear(g.Forward(), Math::Euler(0, 50, 0) * glm::vec3(0, 0, 1), "parent turned again");
    child->GetTransform().SetLocalRotation(Math::Euler(0, 40, 0));
    // The yaws add up along the chain: 50 from the parent and 40 from the child make 90, which
    // points forward along +x.
    ExpectNear(g.Forward(), {1, 0, 0}, "child turned");
    // Read through the matrix too, then a new parent.
    ExpectNear(g.TransformDirection({0, 0, 1}), glm::vec3(g.LocalToWorldMatrix() * glm::vec4(0, 0, 1, 0)),
               "rotation and matrix agree");
    // Passing false keeps the local values. The grandchild was never turned itself, so it drops
    // the 90 degrees it got from above and faces +z again.
    grandchild->GetTransform().SetParent(nullptr, false);
    ExpectNear(g.Forward(), {0, 0, 1}, "a root keeps its own rotation");
}

// The object starts at (1, 2, 3) and the new parent sits at (5, 0, 0). Keeping the world place
// makes the local x 1 - 5 = -4; keeping the local values moves the world x to 5 + 1 = 6.
TEST(Transform, ReparentingKeepsWorldOrLocalValues) {
    struct Case {
        bool worldStays;
        glm::vec3 expectedWorld;
        glm::vec3 expectedLocal;
    };
    for (const Case& c : {Case{true, {1, 2, 3}, {-4, 2, 3}}, Case{false, {6, 2, 3}, {1, 2, 3}}}) {
        World world;
        SceneObject* object = world.CreateObject("O");
        object->GetTransform().SetPosition({1, 2, 3});
        SceneObject* target = world.CreateObject("T");
        target->GetTransform().SetPosition({5, 0, 0});
        object->GetTransform().SetParent(&target->GetTransform(), c.worldStays);
        EXPECT_EQ(object->GetParent(), target);
        // The moved object must leave the list of roots, so just the target remains there.
        EXPECT_EQ(world.Roots().size(), 1u);
        ExpectNear(object->GetTransform().GetPosition(), c.expectedWorld, "world");
        ExpectNear(object->GetTransform().GetLocalPosition(), c.expectedLocal, "local");
    }
}

TEST(Transform, ReparentingKeepsRotationAndScaleInTheWorld) {
    World world;
    SceneObject* parent = world.CreateObject("P");
    parent->GetTransform().SetLocalRotation(Math::Euler(0, 45, 0));
    parent->GetTransform().SetLocalScale({2, 2, 2});
    SceneObject* object = world.CreateObject("O");
    object->GetTransform().SetRotation(Math::Euler(0, 90, 0));
    // Without a second argument the world placement is kept: local yaw becomes 90 - 45 = 45, and
    // local scale 1 / 2 = 0.5 to offset the parent's scale of 2.
    object->GetTransform().SetParent(&parent->GetTransform());
    EXPECT_NEAR(Math::YawDegrees(object->GetTransform().GetRotation()), 90.0f, 1e-3f);
    EXPECT_NEAR(Math::YawDegrees(object->GetTransform().GetLocalRotation()), 45.0f, 1e-3f);
    ExpectNear(object->GetTransform().GetLossyScale(), {1, 1, 1}, "lossy");
    ExpectNear(object->GetTransform().GetLocalScale(), {0.5f, 0.5f, 0.5f}, "local scale");

    // Back to the roots.
    object->GetTransform().SetParent(nullptr);
    EXPECT_EQ(object->GetParent(), nullptr);
    EXPECT_EQ(world.Roots().size(), 2u);
    // Leaving the parent folds its 45 degrees back into the local yaw, so a root's local and world
    // yaw agree again.
    EXPECT_NEAR(Math::YawDegrees(object->GetTransform().GetLocalRotation()), 90.0f, 1e-3f);
}

TEST(Transform, ReparentingFollowsActivationAndRefusesCycles) {
    World world;
    SceneObject* off = world.CreateObject("Off");
    off->SetActive(false);
    SceneObject* object = world.CreateObject("O");
    SceneObject* child = world.CreateObject("C", object);
    EXPECT_TRUE(child->IsActiveInHierarchy());
    // Neither the object nor its child is switched off itself. The inactive new parent decides for
    // the whole subtree, down to the grandchild level.
    object->GetTransform().SetParent(&off->GetTransform());
    EXPECT_FALSE(child->IsActiveInHierarchy());

    // Refused: an object under its own descendant.
    object->GetTransform().SetParent(&child->GetTransform());
    // The refused call leaves the earlier parent in place. Accepting it would make a loop, in
    // which a walk up through the parents never reaches a root.
    EXPECT_EQ(object->GetParent(), off);
}

TEST(Transform, SiblingOrderLookAtAndFind) {
    World world;
    SceneObject* p = world.CreateObject("P");
    SceneObject* a = world.CreateObject("A", p);
    SceneObject* b = world.CreateObject("B", p);
    SceneObject* c = world.CreateObject("C", p);
    // The children go from A, B, C to C, A, B, which puts A at index 1. Moving B to index 0 then
    // gives B, C, A.
    c->GetTransform().SetAsFirstSibling();
    EXPECT_EQ(p->GetChild(0), c);
    EXPECT_EQ(a->GetTransform().GetSiblingIndex(), 1u);
    b->GetTransform().SetSiblingIndex(0);
    EXPECT_EQ(p->GetChild(0), b);
    EXPECT_EQ(p->GetTransform().Find("A"), &a->GetTransform());

    // The object is at the origin, so the direction to the point (10, 0, 0) is +x.
    a->GetTransform().LookAt(glm::vec3(10, 0, 0));
    ExpectNear(a->GetTransform().Forward(), {1, 0, 0}, "look at");
}
