#pragma once

#include <memory>

class AnalyticsService;
class GameServicesFacility;
class SecondAnalyticsService;
class ServicesLayer;
class UrlOpener;

/// Which implementation of each mobile service the game talks to. Each starts as its
/// desktop form on first use; tests install scripted ones. A fresh world goes back to the
/// desktop forms.
class Services {
public:
    static AnalyticsService& analytics();
    static SecondAnalyticsService& secondAnalytics();
    static ServicesLayer& layer();
    static GameServicesFacility& gameServices();
    static UrlOpener& urlOpener();

    /// Installs `service` and returns it (for a test to keep); null goes back to the desktop form.
    template <typename T> static T* setAnalytics(std::unique_ptr<T> service) { return Keep(service, analytics_); }
    template <typename T> static T* setSecondAnalytics(std::unique_ptr<T> service) { return Keep(service, second_); }
    template <typename T> static T* setLayer(std::unique_ptr<T> service) { return Keep(service, layer_); }
    template <typename T> static T* setGameServices(std::unique_ptr<T> service) { return Keep(service, games_); }
    template <typename T> static T* setUrlOpener(std::unique_ptr<T> service) { return Keep(service, url_); }

    /// Drops every installed service.
    static void Reset();

private:
    template <typename T, typename Base>
    static T* Keep(std::unique_ptr<T>& service, std::unique_ptr<Base>& slot) {
        T* raw = service.get();
        slot = std::move(service);
        return raw;
    }

    static std::unique_ptr<AnalyticsService> analytics_;
    static std::unique_ptr<SecondAnalyticsService> second_;
    static std::unique_ptr<ServicesLayer> layer_;
    static std::unique_ptr<GameServicesFacility> games_;
    static std::unique_ptr<UrlOpener> url_;
};
