#pragma once

#include <functional>
#include <string>
#include <utility>

class GameObject;

/// An object template: a named function that builds a game-object tree and returns its
/// root. Object::Instantiate builds one; PrefabRegistry finds one by path.
class Prefab {
public:
    using Builder = std::function<GameObject*()>;

    /// A template named `name` made by `builder`.
    Prefab(std::string name, Builder builder) : name_(std::move(name)), builder_(std::move(builder)) {}

    /// The template's name (the last part of its path).
    const std::string& name() const { return name_; }
    /// Runs the builder; null when it builds nothing. Use Instantiate, which also names and
    /// places the root and awakens the tree.
    GameObject* Build() const { return builder_ ? builder_() : nullptr; }

private:
    std::string name_;
    Builder builder_;
};
