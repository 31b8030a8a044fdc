#include "platform/physics/BuoyancyEffector2D.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/PhysicsWorldImpl.h"

#include <algorithm>
#include <array>
#include <vector>

namespace Platform
{

namespace
{

class CollectFixtures : public b2QueryCallback
{
public:
    explicit CollectFixtures(std::vector<b2Fixture*>& found) : _found(found) {}
    bool ReportFixture(b2Fixture* fixture) override
    {
        _found.push_back(fixture);
        return true;
    }

private:
    std::vector<b2Fixture*>& _found;
};

struct Piece
{
    float area = 0.0f;
    b2Vec2 centroid{0.0f, 0.0f};
};

// Area and centroid of a convex polygon given counter-clockwise.
Piece AreaOf(const b2Vec2* points, int count)
{
    Piece piece;
    if (count < 3)
    {
        return piece;
    }
    // Relative to the first point, for precision far from the origin.
    const b2Vec2 base = points[0];
    float twiceArea = 0.0f;
    b2Vec2 weighted(0.0f, 0.0f);
    for (int i = 1; i + 1 < count; ++i)
    {
        const b2Vec2 a = points[i] - base;
        const b2Vec2 b = points[i + 1] - base;
        const float cross = b2Cross(a, b);
        twiceArea += cross;
        weighted += cross * (a + b);
    }
    if (twiceArea <= 0.0f)
    {
        return piece;
    }
    piece.area = 0.5f * twiceArea;
    piece.centroid = base + (1.0f / (3.0f * twiceArea)) * weighted;
    return piece;
}

// The part of a convex polygon below the line y = surface (Sutherland-Hodgman with one edge), and
// the length of the water line across it.
int ClipBelow(const b2Vec2* points, int count, float surface, b2Vec2* out, float& waterLine)
{
    int n = 0;
    int crossings = 0;
    b2Vec2 crossing[2];
    for (int i = 0; i < count; ++i)
    {
        const b2Vec2 a = points[i];
        const b2Vec2 b = points[(i + 1) % count];
        const bool aIn = a.y <= surface;
        const bool bIn = b.y <= surface;
        if (aIn)
        {
            out[n++] = a;
        }
        if (aIn != bIn)
        {
            const float t = (surface - a.y) / (b.y - a.y);
            out[n++] = a + t * (b - a);
            if (crossings < 2)
            {
                crossing[crossings] = out[n - 1];
            }
            ++crossings;
        }
    }
    waterLine = crossings == 2 ? b2Distance(crossing[0], crossing[1]) : 0.0f;
    return n;
}

// The bodies welded to this one, directly or through others (a card on its slot): they rise and
// sink as one. Few in practice; a larger set is cut off, which only weakens the damping.
int WeldedSet(b2Body* body, std::array<b2Body*, 16>& members)
{
    int count = 0;
    members[static_cast<std::size_t>(count++)] = body;
    for (int i = 0; i < count; ++i)
    {
        for (b2JointEdge* edge = members[static_cast<std::size_t>(i)]->GetJointList(); edge != nullptr;
             edge = edge->next)
        {
            b2Body* other = edge->other;
            if (edge->joint->GetType() != e_weldJoint || other->GetType() != b2_dynamicBody ||
                std::find(members.begin(), members.begin() + count, other) != members.begin() + count ||
                count == static_cast<int>(members.size()))
            {
                continue;
            }
            members[static_cast<std::size_t>(count++)] = other;
        }
    }
    return count;
}

} // namespace

float BuoyancyEffector2D::SurfaceY() const
{
    const BoxCollider2D* collider = GetComponent<BoxCollider2D>();
    const Vec2 centre = collider != nullptr ? collider->Offset() : Vec2{};
    return Object()->TransformPoint({centre.x, centre.y + _surfaceLevel, 0.0f}).y;
}

BuoyancyEffector2D::BuoyancyEffector2D(const BuoyancyEffector2DDef& def)
    : _surfaceLevel(def.surfaceLevel), _density(def.density), _linearDrag(def.linearDrag),
      _angularDrag(def.angularDrag)
{
}

void BuoyancyEffector2D::Awake()
{
    _world = &GetEngine().GetService<PhysicsWorld>();
    // The collider may have its fixture already: it turns into a sensor at the next tick.
    _world->ColliderRoleChanged(*Object());
}

void BuoyancyEffector2D::OnEnable()
{
    _world->EffectorLive(*this);
}

void BuoyancyEffector2D::OnDisable()
{
    _world->EffectorGone(*this);
}

void BuoyancyEffector2D::Apply(float seconds)
{
    const BoxCollider2D* collider = GetComponent<BoxCollider2D>();
    const PhysicsWorld::ColliderRecord* record =
        collider != nullptr ? PhysicsWorld::RecordOf(*collider) : nullptr;
    b2Fixture* fluid = record != nullptr ? record->fixture : nullptr;
    if (fluid == nullptr)
    {
        return;
    }
    const float surface = SurfaceY();
    const b2Vec2 gravity = _world->_impl->world.GetGravity();
    const float g = gravity.Length();
    std::vector<PhysicsWorld::Lift>& lifts = _world->_impl->lifts;
    lifts.clear();

    // The candidates come from the broad phase; each is tested exactly against the fluid's box.
    std::vector<b2Fixture*>& candidates = _world->_impl->candidates;
    candidates.clear();
    CollectFixtures collect(candidates);
    _world->_impl->world.QueryAABB(&collect, fluid->GetAABB(0));
    const b2Transform& fluidTransform = fluid->GetBody()->GetTransform();

    for (b2Fixture* fixture : candidates)
    {
        b2Body* body = fixture->GetBody();
        if (fixture == fluid || fixture->IsSensor() || body->GetType() != b2_dynamicBody ||
            !body->IsEnabled() || fixture->GetType() != b2Shape::e_polygon)
        {
            continue;
        }
        const b2Transform& transform = body->GetTransform();
        if (!b2TestOverlap(fluid->GetShape(), 0, fixture->GetShape(), 0, fluidTransform, transform))
        {
            continue;
        }
        const auto* polygon = static_cast<const b2PolygonShape*>(fixture->GetShape());
        std::array<b2Vec2, b2_maxPolygonVertices> corners;
        for (int i = 0; i < polygon->m_count; ++i)
        {
            corners[static_cast<std::size_t>(i)] = b2Mul(transform, polygon->m_vertices[i]);
        }
        std::array<b2Vec2, b2_maxPolygonVertices * 2> below;
        float waterLine = 0.0f;
        const int belowCount = ClipBelow(corners.data(), polygon->m_count, surface, below.data(), waterLine);
        const Piece submerged = AreaOf(below.data(), belowCount);
        if (submerged.area <= 0.0f)
        {
            continue;
        }
        const Piece whole = AreaOf(corners.data(), polygon->m_count);

        // Archimedes: the weight of the displaced fluid, against gravity, at the displaced
        // centroid (so a tilted box turns unless its rotation is fixed). It wakes a sleeping
        // body: one that fell asleep while the fluid was off must still be lifted.
        body->ApplyForce(-(_density * submerged.area) * gravity, submerged.centroid, true);

        std::array<b2Body*, 16> members;
        const int memberCount = WeldedSet(body, members);
        b2Body* key = *std::min_element(members.begin(), members.begin() + memberCount);
        auto lift = std::find_if(lifts.begin(), lifts.end(),
                                 [key](const PhysicsWorld::Lift& l) { return l.key == key; });
        if (lift == lifts.end())
        {
            lift = lifts.insert(lifts.end(), PhysicsWorld::Lift{key, body, 0.0f, 0.0f});
        }
        lift->force += _density * submerged.area * g;
        lift->stiffness += _density * g * waterLine;

        // The drags damp like Box2D's own (unconditionally stable, even for a very light body),
        // by the submerged share of the box.
        const float share = whole.area > 0.0f ? std::min(1.0f, submerged.area / whole.area) : 1.0f;
        body->SetLinearVelocity((1.0f / (1.0f + seconds * _linearDrag * share)) * body->GetLinearVelocity());
        body->SetAngularVelocity(body->GetAngularVelocity() / (1.0f + seconds * _angularDrag * share));
    }
    if (g > 0.0f)
    {
        for (const PhysicsWorld::Lift& lift : lifts)
        {
            Settle(lift, seconds, g);
        }
    }
}

void BuoyancyEffector2D::Settle(const PhysicsWorld::Lift& lift, float seconds, float gravity) const
{
    if (lift.stiffness <= 0.0f)
    {
        return; // wholly under water: the lift does not change with depth
    }
    // The welded set moves as one mass m under its weight W and the lift F with stiffness k.
    // Backward Euler on the vertical: v' = (v + h (F - W) / m) / (1 + k h^2 / m). Box2D will
    // integrate v + h (F + dF - W) / m explicitly, so dF is the difference.
    std::array<b2Body*, 16> members;
    const int memberCount = WeldedSet(lift.body, members);
    float mass = 0.0f;
    float weight = 0.0f;
    for (int i = 0; i < memberCount; ++i)
    {
        const b2Body* member = members[static_cast<std::size_t>(i)];
        mass += member->GetMass();
        weight += member->GetMass() * member->GetGravityScale() * gravity;
    }
    const b2Vec2 up = (-1.0f / gravity) * _world->_impl->world.GetGravity();
    const float velocity = b2Dot(lift.body->GetLinearVelocity(), up);
    const float beta = lift.stiffness * seconds * seconds / mass;
    const float correction = beta / (1.0f + beta) * (weight - lift.force - mass * velocity / seconds);
    lift.body->ApplyForceToCenter(correction * up, true);
}

} // namespace Platform
