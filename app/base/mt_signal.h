#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace ordalis {

// Handle returned by MtSignal::addListener; removal goes by this identity.
using ListenerId = std::uint64_t;

namespace detail {

// The listeners of one signal. Shared, so that a ScopedListener may outlive
// its signal: whichever goes first, nothing dangles.
class ListenerList
{
public:
    struct Entry
    {
        ListenerId id;
        std::function<void()> call;
    };

    ListenerId add(std::function<void()> listener)
    {
        const ListenerId id = ++m_lastId;
        m_entries.push_back({id, std::move(listener)});
        return id;
    }
    void remove(ListenerId id)
    {
        std::erase_if(m_entries, [id](const Entry &e) { return e.id == id; });
    }
    bool contains(ListenerId id) const
    {
        return std::any_of(m_entries.begin(), m_entries.end(), [id](const Entry &e) { return e.id == id; });
    }
    const std::vector<Entry> &entries() const { return m_entries; }

private:
    std::vector<Entry> m_entries;
    ListenerId m_lastId = 0;
};

} // namespace detail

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
    void bump() requires std::is_integral_v<T> { set(m_value + 1); }

    ListenerId addListener(std::function<void()> listener) { return m_listeners->add(std::move(listener)); }
    void removeListener(ListenerId id) { m_listeners->remove(id); }
    std::size_t listenerCount() const { return m_listeners->entries().size(); }

    // For ScopedListener, which may outlive the signal.
    std::weak_ptr<detail::ListenerList> listenerList() const { return m_listeners; }

private:
    void notify()
    {
        // A listener may add or remove listeners, dispose its owner or even
        // this signal while we iterate: walk a snapshot, keep the list alive
        // and skip those removed in the meantime.
        const std::shared_ptr<detail::ListenerList> list = m_listeners;
        const auto snapshot = list->entries();
        for (const detail::ListenerList::Entry &entry : snapshot) {
            if (list->contains(entry.id))
                entry.call();
        }
    }

    T m_value;
    std::shared_ptr<detail::ListenerList> m_listeners = std::make_shared<detail::ListenerList>();
};

// Removes its listener when it goes out of scope, so a component cannot
// forget to unsubscribe on disposal. It may outlive the signal (QML does not
// promise an order of destruction between siblings).
template <typename T>
class ScopedListener
{
public:
    ScopedListener() = default;
    ScopedListener(MtSignal<T> &signal, std::function<void()> listener)
        : m_list(signal.listenerList()), m_id(signal.addListener(std::move(listener)))
    {}
    ~ScopedListener() { reset(); }

    ScopedListener(ScopedListener &&other) noexcept : m_list(std::move(other.m_list)), m_id(other.m_id)
    {
        other.m_list.reset();
    }
    ScopedListener &operator=(ScopedListener &&other) noexcept
    {
        if (this != &other) {
            reset();
            m_list = std::move(other.m_list);
            other.m_list.reset();
            m_id = other.m_id;
        }
        return *this;
    }
    ScopedListener(const ScopedListener &) = delete;
    ScopedListener &operator=(const ScopedListener &) = delete;

    void reset()
    {
        if (const std::shared_ptr<detail::ListenerList> list = m_list.lock())
            list->remove(m_id);
        m_list.reset();
    }

private:
    std::weak_ptr<detail::ListenerList> m_list;
    ListenerId m_id = 0;
};

} // namespace ordalis
