/*
 * Flattens a hierarchy by recursion, adding a child before its own children: A holding A1,
 * followed by B, gives A, A1, B.
 */
#include "racing/progress/RouteNodes.h"

#include "platform/runtime/Transform.h"

namespace Tarvik {

namespace {
void Collect(const Transform& parent, std::vector<Transform*>& out) {
    for (int i = 0; i < parent.childCount(); ++i) {
        Transform* child = parent.GetChild(i);
        out.push_back(child);
        Collect(*child, out);
    }
}
}  // namespace

std::vector<Transform*> RouteNodes::Of(const Transform& container) {
    std::vector<Transform*> out;
    Collect(container, out);
    return out;
}

}  // namespace Tarvik
