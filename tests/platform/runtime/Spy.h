#pragma once

#include "platform/runtime/GameObject.h"

#include <string>
#include <vector>

namespace spy {

// Every hook call of every spy in the test, as "<object>.<hook>".
inline std::vector<std::string> calls;

// Records the one-off hooks.
class Spy : public Component {
public:
    std::string label;  // defaults to the object's name

    void Awake() override { Record("Awake"); }
    void OnEnable() override { Record("OnEnable"); }
    void Start() override { Record("Start"); }
    void OnDisable() override { Record("OnDisable"); }
    void OnDestroy() override { Record("OnDestroy"); }

protected:
    void Record(const char* hook) { calls.push_back((label.empty() ? name() : label) + "." + hook); }
};

// Also records the per-frame hooks.
class UpdateSpy : public Spy {
public:
    void FixedUpdate() override { Record("FixedUpdate"); }
    void Update() override { Record("Update"); }
    void LateUpdate() override { Record("LateUpdate"); }
};

// Calls with the given prefix only ("a." keeps a's), so a test can look at one object.
inline std::vector<std::string> Of(const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& c : calls)
        if (c.rfind(prefix, 0) == 0) out.push_back(c);
    return out;
}

using List = std::vector<std::string>;

}  // namespace spy
