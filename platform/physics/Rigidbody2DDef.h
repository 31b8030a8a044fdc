#pragma once

#include "platform/core/Vec2.h"

namespace Platform
{

// How a Rigidbody2D moves: pushed by forces and collisions (Dynamic), by its velocity alone
// (Kinematic), or not at all (Static).
enum class RigidbodyType2D
{
    Dynamic,
    Kinematic,
    Static,
};

// The settings a Rigidbody2D starts with, given to AddComponent<Rigidbody2D>(Rigidbody2DDef{...});
// the body is built from them at the start of the next physics tick. World units throughout.
struct Rigidbody2DDef
{
    RigidbodyType2D type = RigidbodyType2D::Dynamic;
    float mass = 1.0f;            // kilograms; 0 or less becomes Rigidbody2D::MinMass
    float gravityScale = 1.0f;    // times the world's gravity
    float linearDrag = 0.0f;      // 1/s: each step scales the velocity by 1 / (1 + step * drag)
    float angularDrag = 0.05f;    // 1/s, likewise for the turn
    bool fixedRotation = false;   // never turns (floating boxes would settle tilted)
    Vec2 velocity{};              // world units per second
    float angularVelocity = 0.0f; // degrees per second, counter-clockwise
};

} // namespace Platform
