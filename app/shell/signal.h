#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace ordalis {

// Handle returned by MtSignal::addListener; removal goes by this identity.
using ListenerId = std::uint64_t;

// An observable value. Setting an equal value notifies nobody; a different
// value is stored first and then every listener runs synchronously, in the
// order it was added. Listeners read the value from the signal itself.
template <typename T>
class MtSignal
{
public:
    explicit MtSignal(T initial = T{}) : m_value(std::move(initial)) {}

    MtSignal(const MtSignal &) = delete;
    MtSignal &operator=(const MtSignal &) = delete;

    const T &value() const { return m_value; }

    void set(T value)
    {
        if (value == m_value)
            return;
        m_value = std::move(value);
        notify();
    }

    // Int signals used as pure event counters.
    void bump()
        requires std::is_integral_v<T>
    {
        set(m_value + 1);
    }

    ListenerId addListener(std::function<void()> listener)
    {
        const ListenerId id = ++m_lastId;
        m_listeners.push_back({id, std::move(listener)});
        return id;
    }

    void removeListener(ListenerId id)
    {
        std::erase_if(m_listeners, [id](const Entry &e) { return e.id == id; });
    }

    std::size_t listenerCount() const { return m_listeners.size(); }

private:
    struct Entry
    {
        ListenerId id;
        std::function<void()> call;
    };

    void notify()
    {
        // A listener may add or remove listeners (or dispose its owner) while we
        // iterate: walk a snapshot and skip those removed in the meantime.
        const auto snapshot = m_listeners;
        for (const Entry &entry : snapshot) {
            const bool stillRegistered = std::any_of(m_listeners.begin(), m_listeners.end(),
                                                     [&](const Entry &e) { return e.id == entry.id; });
            if (stillRegistered)
                entry.call();
        }
    }

    T m_value;
    std::vector<Entry> m_listeners;
    ListenerId m_lastId = 0;
};

// Removes its listener when it goes out of scope, so a component cannot
// forget to unsubscribe on disposal.
template <typename T>
class ScopedListener
{
public:
    ScopedListener() = default;
    ScopedListener(MtSignal<T> &signal, std::function<void()> listener)
        : m_signal(&signal), m_id(signal.addListener(std::move(listener)))
    {
    }
    ~ScopedListener() { reset(); }

    ScopedListener(ScopedListener &&other) noexcept
        : m_signal(std::exchange(other.m_signal, nullptr)), m_id(other.m_id)
    {
    }
    ScopedListener &operator=(ScopedListener &&other) noexcept
    {
        if (this != &other) {
            reset();
            m_signal = std::exchange(other.m_signal, nullptr);
            m_id = other.m_id;
        }
        return *this;
    }
    ScopedListener(const ScopedListener &) = delete;
    ScopedListener &operator=(const ScopedListener &) = delete;

    void reset()
    {
        if (m_signal)
            m_signal->removeListener(m_id);
        m_signal = nullptr;
    }

private:
    MtSignal<T> *m_signal = nullptr;
    ListenerId m_id = 0;
};

} // namespace ordalis
