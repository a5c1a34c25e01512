#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <typeindex>
#include <utility>
#include <vector>

/// A handle for a listener added as a free function or lambda.
struct EventToken {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

/// A multicast event. Listeners run synchronously in subscription order. The list is
/// copied on change, so a listener may subscribe or unsubscribe anything while the event
/// is raised; a listener removed during a raise is not called afterwards in that raise.
template <typename... Args>
class Event {
public:
    using Function = std::function<void(Args...)>;

    /// Adds `handler` on `object`; the pair is also the key for Unsubscribe.
    template <typename T>
    void Subscribe(T* object, void (T::*handler)(Args...)) {
        Add(Key::Of(object, handler), [object, handler](Args... args) { (object->*handler)(args...); });
    }

    /// Removes the first listener added with the same object and handler, if any.
    template <typename T>
    void Unsubscribe(T* object, void (T::*handler)(Args...)) {
        Remove([key = Key::Of(object, handler)](const Listener& l) { return l.key == key; });
    }

    /// Adds a function listener; keep the token to remove it.
    EventToken Subscribe(Function function) {
        Key key;
        key.token = ++nextToken_;
        Add(key, std::move(function));
        return EventToken{key.token};
    }

    void Unsubscribe(EventToken token) {
        if (!token) return;
        Remove([token](const Listener& l) { return l.key.token == token.id; });
    }

    /// Calls every listener with `args`; nothing happens when there is none.
    void Raise(Args... args) const {
        auto snapshot = listeners_;  // shares the list: no allocation per raise
        if (!snapshot) return;
        for (const auto& listener : *snapshot) {
            if (*listener.alive) listener.function(args...);
        }
    }

    void operator()(Args... args) const { Raise(args...); }

    std::size_t ListenerCount() const { return listeners_ ? listeners_->size() : 0; }

    /// Drops every listener (used by static-state resets).
    void Clear() {
        if (listeners_)
            for (auto& l : *listeners_) *l.alive = false;
        listeners_.reset();
    }

private:
    struct Key {
        const void* object = nullptr;
        std::type_index type = typeid(void);
        unsigned char handler[2 * sizeof(void*)] = {};
        std::uint64_t token = 0;

        template <typename T, typename M>
        static Key Of(T* object, M member) {
            static_assert(sizeof(M) <= sizeof(Key::handler));
            Key key;
            key.object = object;
            key.type = typeid(M);
            std::memcpy(key.handler, &member, sizeof(M));
            return key;
        }
        bool operator==(const Key& other) const {
            return object == other.object && type == other.type && token == other.token &&
                   std::memcmp(handler, other.handler, sizeof(handler)) == 0;
        }
    };

    struct Listener {
        Key key;
        Function function;
        std::shared_ptr<bool> alive;
    };

    using List = std::vector<Listener>;

    void Add(const Key& key, Function function) {
        auto next = listeners_ ? std::make_shared<List>(*listeners_) : std::make_shared<List>();
        next->push_back(Listener{key, std::move(function), std::make_shared<bool>(true)});
        listeners_ = std::move(next);
    }

    template <typename Match>
    void Remove(Match match) {
        if (!listeners_) return;
        for (std::size_t i = 0; i < listeners_->size(); ++i) {
            if (!match((*listeners_)[i])) continue;
            *(*listeners_)[i].alive = false;
            auto next = std::make_shared<List>(*listeners_);
            next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
            listeners_ = next->empty() ? nullptr : std::move(next);
            return;
        }
    }

    std::shared_ptr<const List> listeners_;
    std::uint64_t nextToken_ = 0;
};

/// The game's argument-less event type.
using EventHandler = Event<>;
