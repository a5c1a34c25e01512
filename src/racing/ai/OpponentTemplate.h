#pragma once

class GameObject;

namespace Tarvik {

class OpponentControl;

/// The opponent driver's template settings for this game's bikes: what a designer would
/// set on the driver of an opponent template, where the driver's own defaults do not fit.
class OpponentTemplate {
public:
    /// Sets `driver`'s template values for the bike `racer`.
    static void ApplyTo(OpponentControl& driver, const GameObject& racer);
};

}  // namespace Tarvik
