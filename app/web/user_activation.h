#pragma once

#include <QElapsedTimer>

#include <chrono>

namespace ordalis {

// What a user's press or key on a view allows its pages, like a browser's
// transient activation: for a few seconds after the input, one action that
// only a user may start (opening something outside the app).
class UserActivation
{
public:
    static constexpr std::chrono::milliseconds kDefaultLifetime{5000};

    explicit UserActivation(std::chrono::milliseconds lifetime = kDefaultLifetime) : m_lifetime(lifetime) {}

    // The user pressed a key or a button on the view: a fresh activation.
    void grant();
    bool isActive() const;
    // Uses the activation up; true if there was one.
    bool consume();

private:
    std::chrono::milliseconds m_lifetime;
    QElapsedTimer m_sinceInput; // invalid: no input, or used up
};

} // namespace ordalis
