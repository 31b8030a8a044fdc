#pragma once

#include <functional>

namespace Platform
{

class SceneObject;

// An object template: a function that builds an object tree into the fresh root it is given
// (name, transform, components with their tuned values, children). Scene::Instantiate runs it
// and only then wakes the components, so a template may set fields after AddComponent.
using ObjectTemplate = std::function<void(SceneObject& root)>;

} // namespace Platform
