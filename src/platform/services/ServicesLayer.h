#pragma once

/// The mobile-services layer that ads, store, consent, game services and notifications sit
/// on. It must be initialized once before they are used.
class ServicesLayer {
public:
    virtual ~ServicesLayer() = default;
    /// True once the layer is up.
    virtual bool IsInitialized() const = 0;
    /// Brings the layer up.
    virtual void Initialize() = 0;
};
