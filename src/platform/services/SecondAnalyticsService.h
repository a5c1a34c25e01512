#pragma once

/// A second analytics service that the game only starts; it collects on its own.
class SecondAnalyticsService {
public:
    virtual ~SecondAnalyticsService() = default;
    /// Starts the service; calling it again does nothing more.
    virtual void Initialize() = 0;
    /// True once Initialize ran.
    virtual bool initialized() const = 0;
};
